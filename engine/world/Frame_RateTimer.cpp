#include "world/Frame_RateTimer.h"

#include "runtime/Timing.h"

CFrameRateTimer g_FrameRateTimer;

double CFrameRateTimer::GetFPS() const
{
    if (m_rate > 0.0) return m_rate;
    if (m_interval > 0) return 1000000.0 / (double)m_interval;
    return 30.0;
}

void CFrameRateTimer::SetFrameRate(double rate)
{
    m_accumulated = 0;
    m_rate = rate;
    m_lastTick = rate > 0.0 ? Timing_NowMicroseconds() : 0;
    m_interval = 0;
    m_paused = false;
}

void CFrameRateTimer::Reset() { SetFrameRate(m_rate); }

void CFrameRateTimer::Tick()
{
    const int64_t next = m_rate > 0.0 ? m_lastTick + (int64_t)(1000000.0 / m_rate) : Timing_NowMicroseconds();
    m_interval = next - m_lastTick;
    if (!m_paused) m_accumulated += m_interval;
    m_lastTick = next;
}
