#include "audio/mixer/Mixer_Resample.h"

#include <cstring>

#include "audio/mixer/Mixer_Device.h"

namespace {
// The largest step: 4,096 source frames per output frame. A pitch or a
// doppler ratio beyond it (or a NaN from a degenerate geometry) would
// otherwise overflow the position arithmetic.
constexpr float kMaxStep = float(1u << 26);

constexpr float kFromFraction = 1.0f / 16384.0f;

struct Unsigned8 {
    typedef uint8_t Stored;
    static float Read(const uint8_t* p) { return float(int(*p) - 128) * (1.0f / 128.0f); }
};
struct Signed16 {
    typedef int16_t Stored;
    static float Read(const uint8_t* p)
    {
        int16_t v;
        memcpy(&v, p, sizeof v);
        return float(v) * (1.0f / 32768.0f);
    }
};
struct Float32 {
    typedef float Stored;
    static float Read(const uint8_t* p)
    {
        float v;
        memcpy(&v, p, sizeof v);
        return v;
    }
};

// One output frame between frames `a` and `b` of the same buffer.
template <typename Sample, int Channels>
void Interpolate(float* out, const uint8_t* a, const uint8_t* b, uint32_t fraction)
{
    const float t = float(fraction) * kFromFraction;
    for (int c = 0; c < Channels; ++c) {
        const size_t offset = size_t(c) * sizeof(typename Sample::Stored);
        out[c] = Sample::Read(a + offset) * (1.0f - t) + Sample::Read(b + offset) * t;
    }
}

template <typename Sample>
const uint8_t* FrameAt(const MixerBuffer* buffer, uint64_t frame)
{
    return buffer->data + size_t(frame) * buffer->frameSize;
}

// How many output frames, from `position` and `fraction` on, start before
// the buffer's last frame (and so have the next frame as neighbour).
uint64_t FramesBeforeLast(const MixerBuffer* buffer, uint64_t position, uint32_t fraction, uint32_t step,
                          uint64_t limit)
{
    const uint64_t units = ((uint64_t(buffer->frameCount) - 1 - position) << kMixerFractionBits) - fraction;
    const uint64_t n = step ? (units + step - 1) / step : limit;
    return n < limit ? n : limit;
}

template <typename Sample, int Channels>
uint32_t Resample(float* out, uint32_t frames, const MixerBuffer* buffer, const MixerSource* source,
                  const ALCdevice_struct* device)
{
    const uint32_t step = Mixer_SourceStep(source, buffer, device);
    const bool looping = source->looping != 0;
    uint64_t position = source->playPosition;
    uint32_t fraction = source->positionFraction;
    // A position set past the end is carried on before the first frame.
    if (position >= buffer->frameCount && !Mixer_WrapPosition(&buffer, &position, looping)) return 0;
    uint32_t i = 0;
    while (i < frames) {
        if (position + 1 < buffer->frameCount) {
            // The run where every neighbour is simply the next frame.
            const uint64_t run = FramesBeforeLast(buffer, position, fraction, step, frames - i);
            for (uint64_t r = 0; r < run; ++r, ++i) {
                const uint8_t* a = FrameAt<Sample>(buffer, position);
                Interpolate<Sample, Channels>(out + size_t(i) * Channels, a, a + buffer->frameSize, fraction);
                fraction += step;
                position += fraction >> kMixerFractionBits;
                fraction &= kMixerFractionMask;
            }
        } else {
            // The last frame leans toward the loop start of a looping source,
            // else toward itself: a queued successor is never looked into.
            const uint64_t neighbour = looping ? buffer->loopStart : position;
            Interpolate<Sample, Channels>(out + size_t(i) * Channels, FrameAt<Sample>(buffer, position),
                                          FrameAt<Sample>(buffer, neighbour), fraction);
            ++i;
            fraction += step;
            position += fraction >> kMixerFractionBits;
            fraction &= kMixerFractionMask;
        }
        // Past the end: the frame written last is not counted when the data
        // has run out.
        if (position >= buffer->frameCount && !Mixer_WrapPosition(&buffer, &position, looping)) return i - 1;
    }
    return frames;
}
}  // namespace

uint32_t Mixer_SourceStep(const MixerSource* source, const MixerBuffer* buffer, const ALCdevice_struct* device)
{
    const float step = source->dopplerRatio * source->pitch * float(buffer->frequency) / float(device->frequency) *
                       float(kMixerFractionOne);
    if (!(step > 0.0f)) return 0;
    if (step >= kMaxStep) return uint32_t(kMaxStep);
    return uint32_t(int32_t(step));
}

bool Mixer_WrapPosition(const MixerBuffer** buffer, uint64_t* position, bool looping)
{
    const MixerBuffer* b = *buffer;
    uint64_t p = *position;
    while (p >= b->frameCount) {
        if (looping) {
            // An empty loop has nothing to play.
            if (b->frameCount <= b->loopStart) return false;
            p = b->loopStart + (p - b->loopStart) % (b->frameCount - b->loopStart);
        } else if (b->queueNext) {
            p = b->queueNext->loopStart + (p - b->frameCount);
            b = b->queueNext;
        } else {
            return false;
        }
    }
    *buffer = b;
    *position = p;
    return true;
}

uint32_t Mixer_Resample_Mono8(float* o, uint32_t n, const MixerBuffer* b, const MixerSource* s, const ALCdevice_struct* d)
{
    return Resample<Unsigned8, 1>(o, n, b, s, d);
}
uint32_t Mixer_Resample_Mono16(float* o, uint32_t n, const MixerBuffer* b, const MixerSource* s,
                               const ALCdevice_struct* d)
{
    return Resample<Signed16, 1>(o, n, b, s, d);
}
uint32_t Mixer_Resample_MonoFloat(float* o, uint32_t n, const MixerBuffer* b, const MixerSource* s,
                                  const ALCdevice_struct* d)
{
    return Resample<Float32, 1>(o, n, b, s, d);
}
uint32_t Mixer_Resample_Stereo8(float* o, uint32_t n, const MixerBuffer* b, const MixerSource* s,
                                const ALCdevice_struct* d)
{
    return Resample<Unsigned8, 2>(o, n, b, s, d);
}
uint32_t Mixer_Resample_Stereo16(float* o, uint32_t n, const MixerBuffer* b, const MixerSource* s,
                                 const ALCdevice_struct* d)
{
    return Resample<Signed16, 2>(o, n, b, s, d);
}
uint32_t Mixer_Resample_StereoFloat(float* o, uint32_t n, const MixerBuffer* b, const MixerSource* s,
                                    const ALCdevice_struct* d)
{
    return Resample<Float32, 2>(o, n, b, s, d);
}

MixerMixFunction Mixer_MixFunction(int32_t channels, int32_t bytesPerSample)
{
    static const MixerMixFunction kTable[3][5] = {
        {nullptr, nullptr, nullptr, nullptr, nullptr},
        {nullptr, Mixer_Resample_Mono8, Mixer_Resample_Mono16, nullptr, Mixer_Resample_MonoFloat},
        {nullptr, Mixer_Resample_Stereo8, Mixer_Resample_Stereo16, nullptr, Mixer_Resample_StereoFloat},
    };
    if (channels < 0 || channels > 2 || bytesPerSample < 0 || bytesPerSample > 4) return nullptr;
    return kTable[channels][bytesPerSample];
}
