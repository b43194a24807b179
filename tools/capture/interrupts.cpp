#include "tools/capture/interrupts.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <filesystem>

#include "tools/capture/options.h"

namespace capture {

namespace {

// The handler reads only these: a slot is filled while Writing and read while Active, so the
// handler never sees half a path.
enum SlotState : int { Free, Writing, Active };

enum class Kind { KillGroup, Forward, RemoveFile };

struct Slot {
    std::atomic<int> state{Free};
    Kind kind = Kind::RemoveFile;
    pid_t pid = 0;
    char path[PATH_MAX] = {};
};

// Enough for the most segments at once, each a process to forward to and a file, and the
// encoder, files and processes of one capture.
Slot slots[2 * MostJobs + 16];
std::atomic<int> interrupts{0};

void Say(const char* text) {
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// Only async-signal-safe calls: kill, waitpid, unlink, write, _exit.
bool Holds(const Slot& slot, Kind kind) { return slot.state.load() == Active && slot.kind == kind; }

void OnInterrupt(int) {
    // The captures this one runs hear every interrupt it hears, and handle it as it does.
    for (Slot& slot : slots)
        if (Holds(slot, Kind::Forward)) kill(slot.pid, SIGINT);
    if (interrupts.fetch_add(1) == 0) {
        Say("\nostrel-capture: interrupted; finishing what was made (interrupt again to stop at once)\n");
        return;
    }
    // Reaped, each: no process of ours outlives this one.
    for (Slot& slot : slots)
        if (Holds(slot, Kind::KillGroup) && kill(-slot.pid, SIGKILL) == 0) waitpid(slot.pid, nullptr, 0);
    for (Slot& slot : slots)
        if (Holds(slot, Kind::Forward)) waitpid(slot.pid, nullptr, 0);
    for (Slot& slot : slots)
        if (Holds(slot, Kind::RemoveFile)) unlink(slot.path);
    Say("\nostrel-capture: stopped at once; the encoder ended, unfinished files removed\n");
    _exit(130);
}

int Claim(Kind kind, pid_t pid, const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < static_cast<int>(std::size(slots)); ++i) {
        int expected = Free;
        if (!slots[i].state.compare_exchange_strong(expected, Writing)) continue;
        slots[i].kind = kind;
        slots[i].pid = pid;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].state.store(Active);
        return i;
    }
    return -1;
}

}  // namespace

void InstallInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait in a system call returns, and the loop around it looks at the flag.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

bool Interrupted() { return interrupts.load() > 0; }

AbortCleanup AbortCleanup::KillGroup(pid_t group) {
    return AbortCleanup(group > 0 ? Claim(Kind::KillGroup, group, "") : -1);
}

AbortCleanup AbortCleanup::ForwardInterrupts(pid_t capture) {
    return AbortCleanup(capture > 0 ? Claim(Kind::Forward, capture, "") : -1);
}

AbortCleanup AbortCleanup::RemoveFile(const std::string& path) {
    return AbortCleanup(Claim(Kind::RemoveFile, 0, std::filesystem::absolute(path).string()));
}

AbortCleanup& AbortCleanup::operator=(AbortCleanup&& other) noexcept {
    if (this != &other) {
        Dismiss();
        slot = other.slot;
        other.slot = -1;
    }
    return *this;
}

void AbortCleanup::Dismiss() {
    if (slot >= 0) slots[slot].state.store(Free);
    slot = -1;
}

}  // namespace capture
