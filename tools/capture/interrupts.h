// Ctrl-C and SIGTERM for the capture tool. The first asks the run to stop after the frame it is
// drawing and finish what it made; the second ends the process at once, from the signal handler
// itself, whatever the tool is waiting for: the encoders it started are killed and the files that
// would be left unfinished are removed first.
#pragma once

#include <sys/types.h>

#include <string>

namespace capture {

// SIGINT and SIGTERM as above; SIGPIPE ignored (a stopped encoder is seen as a failed write).
void InstallInterruptHandlers();
// True once the first interrupt came.
bool Interrupted();

// What an interrupt reaches, held from construction until Dismiss or destruction: a process
// group the second interrupt kills (an encoder started in a group of its own), a capture of our
// own that hears every interrupt (and is waited for at the second, as it cleans up after
// itself), or a file the second interrupt removes (by its absolute path, taken here, so that the
// handler's unlink never depends on the working directory).
class AbortCleanup {
public:
    AbortCleanup() = default;
    static AbortCleanup KillGroup(pid_t group);
    static AbortCleanup ForwardInterrupts(pid_t capture);
    static AbortCleanup RemoveFile(const std::string& path);
    ~AbortCleanup() { Dismiss(); }
    AbortCleanup(AbortCleanup&& other) noexcept : slot(other.slot) { other.slot = -1; }
    AbortCleanup& operator=(AbortCleanup&& other) noexcept;
    AbortCleanup(const AbortCleanup&) = delete;
    AbortCleanup& operator=(const AbortCleanup&) = delete;

    void Dismiss();

private:
    explicit AbortCleanup(int slot_) : slot(slot_) {}
    int slot = -1;
};

}  // namespace capture
