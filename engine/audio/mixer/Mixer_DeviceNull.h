#pragma once
// The silent output device: it keeps time with the microsecond clock and
// mixes a block whenever one is due, discarding the sound, so that playing
// sources progress and end without any sound hardware. Blocks of 1,600
// frames at 48,000 Hz: one every 33,333 microseconds.
#include <cstdint>

#include "audio/mixer/Mixer_Device.h"

struct ALCdevice_null : ALCdevice_struct {
    ALCdevice_null();
    ~ALCdevice_null() override;  // joins the thread, frees the block buffer

    // Starts "ALCdevice_null thread", which runs MixDue on the clock and
    // sleeps 1 ms whenever no block is due.
    void StartThread() override;
    void StopThread() override;

    // The thread's loop, one routine driven by the clock it is given: the
    // first call (or BeginClock) sets the start, later calls mix every block
    // due by `now`. Returns the number of blocks mixed.
    void BeginClock(int64_t now);
    int32_t MixDue(int64_t now);

    uint8_t* blockBuffer = nullptr;
    int64_t clockStart = 0;
    bool clockStarted = false;
};
