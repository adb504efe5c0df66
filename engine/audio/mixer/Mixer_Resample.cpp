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

// Frame `current` interpolated toward its neighbour in the same buffer: the
// next frame, or at the last frame the loop start of a looping source, else
// the frame itself (a queued successor is never looked into).
template <typename Sample, int Channels>
void WriteFrame(float* out, const MixerBuffer* buffer, uint32_t current, uint32_t fraction, bool looping)
{
    const uint32_t neighbour = current + 1 < buffer->frameCount ? current + 1 : looping ? buffer->loopStart : current;
    const uint8_t* a = buffer->data + size_t(current) * buffer->frameSize;
    const uint8_t* b = buffer->data + size_t(neighbour) * buffer->frameSize;
    const float t = float(fraction) * kFromFraction;
    for (int c = 0; c < Channels; ++c) {
        const size_t offset = size_t(c) * sizeof(typename Sample::Stored);
        out[c] = Sample::Read(a + offset) * (1.0f - t) + Sample::Read(b + offset) * t;
    }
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
    for (uint32_t i = 0; i < frames; ++i) {
        WriteFrame<Sample, Channels>(out + size_t(i) * Channels, buffer, uint32_t(position), fraction, looping);
        fraction += step;
        position += fraction >> kMixerFractionBits;
        fraction &= kMixerFractionMask;
        if (position >= buffer->frameCount && !Mixer_WrapPosition(&buffer, &position, looping)) return i;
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
