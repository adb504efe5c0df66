#pragma once
// The frame-rate timer of version-2 games: the game speed as a rate in frames
// per second, or a rate measured from the ticks when none is set.
#include <cstdint>

class CFrameRateTimer {
public:
    // The rate when above 0; else 1,000,000 / interval when the interval is
    // above 0; else 30.
    double GetFPS() const;
    void SetFrameRate(double rate);
    // As SetFrameRate with the rate kept.
    void Reset();
    void Tick();

    int64_t m_accumulated = 0;  // microseconds
    int64_t m_lastTick = 0;     // microseconds
    bool m_paused = false;
    double m_rate = 0.0;        // 0 or less: measured
    int64_t m_interval = 0;     // microseconds between the last two ticks
};
extern CFrameRateTimer g_FrameRateTimer;
