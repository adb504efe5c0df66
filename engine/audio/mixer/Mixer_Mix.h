#pragma once
// Mixing: once per output block, on the device's thread, every playing
// source of the current context is resampled to the device frequency,
// weighted by gains from the listener geometry and ramped across the block
// into one float mix, which is converted to the device's sample format;
// then every playing source advances by what the block consumed.
#include <cstdint>

#include "audio/mixer/Mixer_Records.h"

struct ALCdevice_struct;

// Fills frames x output channels samples of the device format at `output`
// under the context lock; nothing at all without a current context. Blocks
// after the first allocate nothing while no source has more channels and the
// block is no longer.
void Mixer_Mix(ALCdevice_struct* device, void* output, uint32_t frames);
// Advances the sources that were playing at the last Mixer_Mix by what that
// block of `frames` consumed, through loops and queues; stops sources that
// run out of data. A source started after the mix waits for the next block.
void Mixer_AdvanceSources(ALCdevice_struct* device, uint32_t frames);

// The gains of one block for one source: a gain per output position (0 from
// the device's output count on) and the doppler ratio.
void Mixer_CalcSourceParams(const MixerSource* source, const MixerContext* context, const ALCdevice_struct* device,
                            float gain, MixerGains* out);

// Adds `count` frames of a source's resampled samples (from `firstFrame` on)
// into the mix, each channel ramping from the previous gains to the new ones
// over `rampLength` frames (0: the previous gains, held).
void Mixer_ApplyGains(int32_t sourceChannels, const float* scratch, int32_t outputChannels, float* mix,
                      const float* previousGains, const float* newGains, uint32_t rampLength, uint32_t firstFrame,
                      uint32_t count);
// The weight with which stereo channel `sourceChannel` (0 left, 1 right)
// feeds output position `position` on a device of `outputChannels`.
float Mixer_StereoWeight(int32_t outputChannels, int32_t sourceChannel, int32_t position);
