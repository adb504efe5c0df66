#pragma once
// Keeps the frame pacing's sleep fall-back as a test found it. A frame
// presented on a device with no output to time blanks by turns the fall-back
// on for the rest of the process (the display outlives its device); a
// fixture holding one of these gives the next test the pacing it had.
#include <cstdint>

#include "render/Graphics_DisplayM.h"
#include "runtime/Timing.h"

class KeptPacing {
public:
    KeptPacing() : m_sleepFallback(GR_Pacing().sleepFallback), m_rendererTiming(g_FrameTiming.rendererTiming) {}
    ~KeptPacing()
    {
        GR_Pacing().sleepFallback = m_sleepFallback;
        g_FrameTiming.rendererTiming = m_rendererTiming;
    }
    KeptPacing(const KeptPacing&) = delete;
    KeptPacing& operator=(const KeptPacing&) = delete;

private:
    bool m_sleepFallback;
    uint8_t m_rendererTiming;
};
