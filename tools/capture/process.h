// Child processes started from argument vectors, never through a shell, so that no file name can
// change what runs; each in a process group of its own, so that a terminal's Ctrl-C reaches the
// capture alone and the capture decides what its children do.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace capture {

// Where a program is on PATH, or empty.
std::string FindProgram(const std::string& name);

// Starts arguments[0] (a path) with `stdinFd` and `stdoutFd` as its standard input and output
// (-1: the capture's own, or /dev/null for input); -1 with `error` set when it cannot start.
pid_t StartProcess(const std::vector<std::string>& arguments, int stdinFd, int stdoutFd, std::string& error);
// Waits for it: its exit code, 128 + the signal when a signal ended it, -1 when it is not ours.
int WaitProcess(pid_t pid);
// Runs to its end, standard output into `output` when given; the exit code, -1 with `error` set
// when it could not start.
int RunProcess(const std::vector<std::string>& arguments, std::string* output, std::string& error);

}  // namespace capture
