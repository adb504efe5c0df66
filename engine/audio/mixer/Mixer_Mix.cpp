#include "audio/mixer/Mixer_Mix.h"

#include <cmath>
#include <cstring>

#include "audio/mixer/Mixer.h"
#include "audio/mixer/Mixer_Device.h"
#include "audio/mixer/Mixer_Resample.h"
#include "audio/mixer/Mixer_State.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/Timing.h"

namespace {
// A ramp this flat is held constant; a gain this low adds nothing.
constexpr float kFlatRamp = 1.1920929e-7f;
constexpr float kSilentGain = 0.001f;

bool IsMixed(const MixerSource* s, const ALCdevice_struct* device)
{
    return s->state == AL_PLAYING && s->currentBuffer && (s->listenerMask & device->listenerMask) != 0;
}

// Replaces a buffer that is missing or too small by one of exactly the size
// needed; buffers never shrink.
void EnsureCapacity(float** buffer, uint32_t* capacity, uint32_t bytes)
{
    if (bytes == 0 || (*buffer && *capacity >= bytes)) return;
    LX_FREE(*buffer);
    *buffer = static_cast<float*>(LX_ALLOC_NOCLEAR(bytes));
    *capacity = bytes;
}

// Frames into the block at which a source started between two blocks
// begins: the moment of the audio tick that started it. 0 for the whole block.
uint32_t DelayedStart(const MixerSource* s, uint32_t frames)
{
    const int64_t lastMix = Mixer_LastMixTime();
    if (s->playPosition != 0 || lastMix == 0 || s->startTime <= lastMix) return 0;
    // Only a wait shorter than the block matters; a longer one (or a rate the
    // product would overflow on) starts the source with the block.
    const int64_t wait = s->startTime - lastMix, rate = s->currentBuffer->frequency;
    if (rate <= 0 || wait > INT64_MAX / rate) return 0;
    const int64_t d = wait * rate / 1000000;
    return d < int64_t(frames) ? uint32_t(d) : 0;
}

void MixSource(MixerSource* s, const MixerContext* context, const ALCdevice_struct* device, float* mix,
               uint32_t frames)
{
    const MixerBuffer* buffer = s->currentBuffer;
    const uint32_t delay = DelayedStart(s, frames);
    const uint32_t count = frames - delay;
    // Every block sets it, so the advance never reuses a stale count.
    s->framesMixed = delay > 0 ? count : 0;

    const bool firstBlock = s->firstMix != 0;
    if (firstBlock) {
        // The first block starts at its gains rather than fading in.
        s->mixedGain = s->gain;
        Mixer_CalcSourceParams(s, context, device, s->gain, &s->previousGains);
        s->firstMix = 0;
    }
    MixerGains gains;
    Mixer_CalcSourceParams(s, context, device, s->gain, &gains);

    const int32_t channels = Mixer_FormatChannels(buffer->format);
    const int32_t bytes = Mixer_FormatBytes(buffer->format);
    MixerMixFunction mixFunction = Mixer_MixFunction(channels, bytes);
    if (!mixFunction) {
        g_DebugConsole->Output("no mixing function for %d source channels %d source bytes\n", channels, bytes);
        return;
    }
    s->dopplerRatio = gains.dopplerRatio;
    float* scratch = Mixer_State().scratchBuffer;
    const uint32_t produced = mixFunction(scratch, count, buffer, s, device);
    const int32_t outputs = device->outputChannels;
    Mixer_ApplyGains(channels, scratch, outputs, mix + size_t(delay) * size_t(outputs), s->previousGains.gains,
                     gains.gains, firstBlock ? 0 : count, 0, produced < count ? produced : count);
    s->previousGains = gains;
    s->mixedGain = s->gain;
}

void WriteOutput(const float* mix, void* output, uint32_t samples, int32_t bytesPerSample)
{
    if (bytesPerSample == 4) {
        memcpy(output, mix, size_t(samples) * sizeof(float));
    } else if (bytesPerSample == 2) {
        int16_t* out = static_cast<int16_t*>(output);
        for (uint32_t i = 0; i < samples; ++i) {
            const float v = mix[i] * 32768.0f;
            out[i] = v >= 32767.0f ? int16_t(32767) : v <= -32768.0f ? int16_t(-32768) : int16_t(v);
        }
    }
}

// Where a source stands after `n` more output frames.
void AdvanceSource(MixerSource* s, const ALCdevice_struct* device, uint32_t frames)
{
    const uint32_t n = s->framesMixed > 0 ? s->framesMixed : frames;
    const uint64_t step = Mixer_SourceStep(s, s->currentBuffer, device);
    const uint64_t total = uint64_t(n) * step + s->positionFraction;
    uint64_t position = uint64_t(s->playPosition) + (total >> kMixerFractionBits);
    s->positionFraction = uint32_t(total & kMixerFractionMask);
    while (s->currentBuffer && position >= s->currentBuffer->frameCount) {
        MixerBuffer* buffer = s->currentBuffer;
        if (s->looping) {
            // An empty loop has nothing to play and ends like the data does.
            if (buffer->frameCount > buffer->loopStart) {
                const uint64_t loop = buffer->frameCount - buffer->loopStart;
                position = buffer->loopStart + (position - buffer->loopStart) % loop;
                continue;
            }
        } else if (s->queueHead) {
            position -= buffer->frameCount;
            ++s->buffersProcessed;
            s->currentBuffer = buffer->queueNext;
            continue;
        }
        s->currentBuffer = s->queueHead ? nullptr : buffer;
        break;
    }
    if (s->currentBuffer && position < s->currentBuffer->frameCount) {
        s->playPosition = uint32_t(position);
        return;
    }
    // Out of data: the end of a buffer played alone (which stays current)
    // or of the queue (which leaves none).
    s->playPosition = 0;
    s->state = AL_STOPPED;
}
}  // namespace

void Mixer_Mix(ALCdevice_struct* device, void* output, uint32_t frames)
{
    MixerContext* context = Mixer_CurrentContext();
    if (!context || !device) return;
    MutexLock lock(context->lock);
    int32_t widest = 0;
    for (MixerSource* s = context->sourceHead; s; s = s->next) {
        // Heard or not, a playing source moves on by this block.
        s->inBlock = s->state == AL_PLAYING && s->currentBuffer;
        if (IsMixed(s, device) && Mixer_FormatChannels(s->currentBuffer->format) > widest)
            widest = Mixer_FormatChannels(s->currentBuffer->format);
    }
    if (!output) return;
    const int32_t outputs = device->outputChannels;
    MixerState& state = Mixer_State();
    EnsureCapacity(&state.mixBuffer, &state.mixCapacity, frames * uint32_t(outputs) * sizeof(float));
    EnsureCapacity(&state.scratchBuffer, &state.scratchCapacity, frames * uint32_t(widest) * sizeof(float));
    memset(state.mixBuffer, 0, size_t(frames) * size_t(outputs) * sizeof(float));

    for (MixerSource* s = context->sourceHead; s; s = s->next)
        if (IsMixed(s, device)) MixSource(s, context, device, state.mixBuffer, frames);

    WriteOutput(state.mixBuffer, output, frames * uint32_t(outputs), Mixer_FormatBytes(device->format));
    Mixer_SetLastMixTime(Timing_NowMicroseconds());
}

void Mixer_AdvanceSources(ALCdevice_struct* device, uint32_t frames)
{
    MixerContext* context = Mixer_CurrentContext();
    if (!context || !device) return;
    MutexLock lock(context->lock);
    // The listener mask is not consulted: a source that was not heard still
    // moves on, and so does one that had no mixing function.
    for (MixerSource* s = context->sourceHead; s; s = s->next) {
        if (s->state == AL_PLAYING && s->currentBuffer && s->inBlock) AdvanceSource(s, device, frames);
        s->inBlock = 0;
    }
}

namespace {
// How one source channel feeds one output position over the block.
struct ChannelGain {
    float start;
    float increment;
    bool ramps;
    bool silent;
};

ChannelGain GainOf(int32_t sourceChannels, int32_t outputChannels, int32_t k, int32_t j, const float* previousGains,
                   const float* newGains, uint32_t rampLength)
{
    const float w = sourceChannels == 1 ? 1.0f : sourceChannels == 2 ? Mixer_StereoWeight(outputChannels, k, j) : 0.0f;
    ChannelGain g;
    g.start = previousGains[j] * w;
    const float end = newGains[j] * w;
    g.increment = rampLength > 0 ? (end - g.start) / float(rampLength) : 0.0f;
    g.ramps = std::fabs(g.increment) > kFlatRamp;
    g.silent = !g.ramps && !(std::fabs(g.start) > kSilentGain);
    return g;
}

void AddChannel(const float* in, int32_t inStride, float* out, int32_t outStride, const ChannelGain& g, uint32_t count)
{
    if (g.ramps) {
        float gain = g.start;
        for (uint32_t f = 0; f < count; ++f, gain += g.increment)
            out[size_t(f) * size_t(outStride)] += in[size_t(f) * size_t(inStride)] * gain;
    } else if (!g.silent) {
        for (uint32_t f = 0; f < count; ++f) out[size_t(f) * size_t(outStride)] += in[size_t(f) * size_t(inStride)] * g.start;
    }
}

// The usual block of a steady source on a stereo device, in one pass: each
// output sample receives the same single addition as channel by channel.
void AddSteadyToStereo(const float* in, int32_t inStride, float* out, float left, float right, uint32_t count)
{
    for (uint32_t f = 0; f < count; ++f) {
        const float s = in[size_t(f) * size_t(inStride)];
        out[2 * size_t(f)] += s * left;
        out[2 * size_t(f) + 1] += s * right;
    }
}
}  // namespace

void Mixer_ApplyGains(int32_t sourceChannels, const float* scratch, int32_t outputChannels, float* mix,
                      const float* previousGains, const float* newGains, uint32_t rampLength, uint32_t firstFrame,
                      uint32_t count)
{
    float* out = mix + size_t(firstFrame) * size_t(outputChannels);
    for (int32_t k = 0; k < sourceChannels; ++k) {
        const float* in = scratch + size_t(firstFrame) * size_t(sourceChannels) + size_t(k);
        if (outputChannels == 2) {
            const ChannelGain left = GainOf(sourceChannels, 2, k, 0, previousGains, newGains, rampLength);
            const ChannelGain right = GainOf(sourceChannels, 2, k, 1, previousGains, newGains, rampLength);
            if (!left.ramps && !right.ramps && !left.silent && !right.silent) {
                AddSteadyToStereo(in, sourceChannels, out, left.start, right.start, count);
                continue;
            }
        }
        for (int32_t j = 0; j < outputChannels; ++j) {
            const ChannelGain g = GainOf(sourceChannels, outputChannels, k, j, previousGains, newGains, rampLength);
            AddChannel(in, sourceChannels, out + j, outputChannels, g, count);
        }
    }
}

float Mixer_StereoWeight(int32_t outputChannels, int32_t sourceChannel, int32_t position)
{
    if (sourceChannel != 0 && sourceChannel != 1) return 0.0f;
    const bool left = sourceChannel == 0;
    switch (outputChannels) {
    case 1: return position == 0 ? 0.5f : 0.0f;
    case 2: return position == (left ? 0 : 1) ? 1.0f : 0.0f;
    case 4: return position == (left ? 0 : 1) || position == (left ? 2 : 3) ? 1.0f : 0.0f;
    case 6:
    case 8:
        if (position == 2 || position == 3) return 0.5f;
        if (position == (left ? 0 : 1) || position == (left ? 4 : 5)) return 1.0f;
        if (outputChannels == 8 && position == (left ? 6 : 7)) return 1.0f;
        return 0.0f;
    default: return 0.0f;
    }
}
