#include "tools/capture/interrupts.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace capture {

namespace {

// The handler reads only these: a slot is filled while Writing and read while Active, so the
// handler never sees half a path.
enum SlotState : int { Free, Writing, Active };

struct Slot {
    std::atomic<int> state{Free};
    pid_t group = 0;  // 0: the slot names a file
    char path[PATH_MAX] = {};
};

Slot slots[64];
std::atomic<int> interrupts{0};

void Say(const char* text) {
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// Only async-signal-safe calls: kill, waitpid, unlink, write, _exit.
void OnInterrupt(int) {
    if (interrupts.fetch_add(1) == 0) {
        Say("\nostrel-capture: interrupted; finishing what was made (interrupt again to stop at once)\n");
        return;
    }
    for (Slot& slot : slots)
        if (slot.state.load() == Active && slot.group > 0 && kill(-slot.group, SIGKILL) == 0)
            waitpid(slot.group, nullptr, 0);  // reaped: no process of ours outlives this one
    for (Slot& slot : slots)
        if (slot.state.load() == Active && slot.group == 0) unlink(slot.path);
    Say("\nostrel-capture: stopped at once; the encoder ended, unfinished files removed\n");
    _exit(130);
}

int Claim(pid_t group, const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < static_cast<int>(std::size(slots)); ++i) {
        int expected = Free;
        if (!slots[i].state.compare_exchange_strong(expected, Writing)) continue;
        slots[i].group = group;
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

AbortCleanup AbortCleanup::KillGroup(pid_t group) { return AbortCleanup(group > 0 ? Claim(group, "") : -1); }

AbortCleanup AbortCleanup::RemoveFile(const std::string& path) { return AbortCleanup(Claim(0, path)); }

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
