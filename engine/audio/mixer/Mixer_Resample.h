#pragma once
// The resamplers: a source's current buffer read from its play position in
// 14-bit fixed point, each output frame interpolated linearly between a frame
// and its neighbour. One function per sample type and channel count; the
// table picks it by the buffer's channels and bytes per sample.
#include <cstdint>

#include "audio/mixer/Mixer_Records.h"

struct ALCdevice_struct;

// Writes `frames` frames (one float per channel) to `out` without changing
// the source, and returns how many it produced: fewer when the source runs
// out of data, in which case the frame written last is not counted.
typedef uint32_t (*MixerMixFunction)(float* out, uint32_t frames, const MixerBuffer* buffer, const MixerSource* source,
                                     const ALCdevice_struct* device);

uint32_t Mixer_Resample_Mono8(float*, uint32_t, const MixerBuffer*, const MixerSource*, const ALCdevice_struct*);
uint32_t Mixer_Resample_Mono16(float*, uint32_t, const MixerBuffer*, const MixerSource*, const ALCdevice_struct*);
uint32_t Mixer_Resample_MonoFloat(float*, uint32_t, const MixerBuffer*, const MixerSource*, const ALCdevice_struct*);
uint32_t Mixer_Resample_Stereo8(float*, uint32_t, const MixerBuffer*, const MixerSource*, const ALCdevice_struct*);
uint32_t Mixer_Resample_Stereo16(float*, uint32_t, const MixerBuffer*, const MixerSource*, const ALCdevice_struct*);
uint32_t Mixer_Resample_StereoFloat(float*, uint32_t, const MixerBuffer*, const MixerSource*, const ALCdevice_struct*);

// The function for a buffer of that many channels and bytes per sample, or
// null (more than two channels, double samples).
MixerMixFunction Mixer_MixFunction(int32_t channels, int32_t bytesPerSample);

// A source's step per output frame in 1/16384 frames: its doppler ratio and
// pitch times the buffer's frequency over the device's. Held between 0 and a
// bound that keeps positions in range, whatever the geometry gave.
uint32_t Mixer_SourceStep(const MixerSource* source, const MixerBuffer* buffer, const ALCdevice_struct* device);

// Moves a position at or past the end of *buffer on: back to the loop start
// of a looping source, or into the queue successors. False when the data has
// run out (the position is then left as it was).
bool Mixer_WrapPosition(const MixerBuffer** buffer, uint64_t* position, bool looping);
