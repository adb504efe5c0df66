#pragma once
// The mixer's process-wide state in one record, and the guard every public
// mixer call runs under. Internal to audio/mixer/ and its tests.
#include <atomic>
#include <cstdint>

#include "audio/mixer/Mixer_Records.h"

// Bytes of the capture device list: names each ended by a NUL, the list
// ended by an empty name.
constexpr uint32_t kCaptureListBytes = 1024;

struct MixerState {
    // Read by the device thread without the lock, so it is atomic; a context
    // is freed only after the device thread has been joined.
    std::atomic<MixerContext*> current{nullptr};
    MixerContext* startedContext = nullptr;  // the one Mixer_Startup made
    bool started = false;
    std::atomic<int32_t> error{AL_NO_ERROR};
    std::atomic<int64_t> audioFrameTime{0};
    std::atomic<int64_t> lastMixTime{0};
    // The mix buffers, touched only under the current context's lock; they
    // grow and never shrink, so blocks after the first allocate nothing.
    float* mixBuffer = nullptr;
    uint32_t mixCapacity = 0;      // bytes
    float* scratchBuffer = nullptr;
    uint32_t scratchCapacity = 0;  // bytes
    char captureList[kCaptureListBytes] = {};
};

MixerState& Mixer_State();
// Back to the state of a fresh process: for tests, with no context current
// and no device thread running.
void Mixer_ResetState();

// Holds the current context's lock for the life of a public call; context()
// is null (and nothing is locked) when there is no current context.
class MixerCall {
public:
    MixerCall() : m_context(Mixer_State().current.load(std::memory_order_acquire))
    {
        if (m_context) m_context->lock.Lock();
    }
    ~MixerCall()
    {
        if (m_context) m_context->lock.Unlock();
    }
    MixerCall(const MixerCall&) = delete;
    MixerCall& operator=(const MixerCall&) = delete;
    MixerContext* context() const { return m_context; }

private:
    MixerContext* m_context;
};
