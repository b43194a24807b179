/*
 * Runs child programs with posix_spawn. RunProcess ties the parts together: StartProcess yields
 * the pid, an AbortCleanup holds the child's group while its output is read to the end, and
 * WaitProcess then collects the exit code. Callers that need the child to run alongside them use
 * StartProcess and WaitProcess themselves, and must wait for each pid they get.
 */
#include "tools/capture/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/capture/interrupts.h"

extern char** environ;

namespace capture {

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t colon = folders.find(':', start);
        // An empty entry, as between the colons of "/bin::/usr/bin", stands for the current
        // folder.
        const std::string folder = folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return {};
}

pid_t StartProcess(const std::vector<std::string>& arguments, int stdinFd, int stdoutFd, std::string& error) {
    // The pointers lead into `arguments`, which must hold at least the program's path and stay
    // unchanged until the spawn returns.
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    // The copy made by dup2 loses close-on-exec, so a descriptor opened with O_CLOEXEC reaches the
    // child as its standard output alone.
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's pid, so a signal to -pid reaches the
    // child and what it starts.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int result = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number itself; errno is not consulted.
    if (result != 0) {
        error = "cannot start " + arguments[0] + ": " + std::strerror(result);
        return -1;
    }
    return pid;
}

int WaitProcess(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by SIGINT (2) gives 130.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

int RunProcess(const std::vector<std::string>& arguments, std::string* output, std::string& error) {
    int ends[2] = {-1, -1};
    if (output != nullptr && pipe2(ends, O_CLOEXEC) != 0) {
        error = std::string("no pipe: ") + std::strerror(errno);
        return -1;
    }
    const pid_t pid = StartProcess(arguments, -1, ends[1], error);
    // This process's copy of the writing end has to go before the reading starts, or the read
    // would never see the end of the output.
    if (ends[1] >= 0) close(ends[1]);
    if (pid < 0) {
        if (ends[0] >= 0) close(ends[0]);
        return -1;
    }
    const AbortCleanup killOnAbort = AbortCleanup::KillGroup(pid);
    if (output != nullptr) {
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(ends[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            output->append(buffer, static_cast<std::size_t>(got));
        }
        close(ends[0]);
    }
    // Waiting comes after the reading: a child with more output than the pipe holds could not end
    // before it was read.
    return WaitProcess(pid);
}

}  // namespace capture
