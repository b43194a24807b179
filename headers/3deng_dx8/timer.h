// Timer: the stopwatch every clock of the program uses, in whole milliseconds over the
// performance counter, less the time spent between Pause and Resume.
#pragma once

#include <cstdint>

class Timer {
public:
    Timer();  // reads the frequency; does not start the clock

    void Start();
    void Pause();
    void Resume();
    // Milliseconds since Start less closed pauses; callers take the low 32 bits as unsigned.
    std::int64_t ElapsedMs() const;

private:
    std::int64_t startCount = 0;
    std::int64_t frequency = 0;
    std::int64_t pausedCount = 0;
    std::int64_t pauseStartCount = 0;
};
