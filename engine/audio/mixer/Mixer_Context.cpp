// The context calls, the error word, the shared times and the listener.
#include "audio/mixer/Mixer.h"

#include <new>

#include "audio/mixer/Mixer_Device.h"
#include "audio/mixer/Mixer_State.h"
#include "runtime/MemoryManager.h"

namespace {
MixerState s_state;

void FreeSourceChain(MixerSource* source, bool throughNext)
{
    while (source) {
        MixerSource* next = throughNext ? source->next : nullptr;
        source->~MixerSource();
        LX_FREE(source);
        source = next;
    }
}

void FreeSources(MixerContext* context)
{
    FreeSourceChain(context->sourceHead, true);
    FreeSourceChain(context->freeSources, true);
    context->sourceHead = context->sourceTail = context->freeSources = nullptr;
}

void FreeBuffers(MixerContext* context)
{
    MixerBuffer* buffer = context->bufferHead;
    while (buffer) {
        MixerBuffer* next = buffer->next;
        Mixer_FreeBufferRecord(buffer);
        buffer = next;
    }
    context->bufferHead = context->bufferTail = nullptr;
}
}  // namespace

MixerState& Mixer_State() { return s_state; }

void Mixer_ResetState()
{
    s_state.current.store(nullptr);
    s_state.startedContext = nullptr;
    s_state.started = false;
    s_state.error.store(AL_NO_ERROR);
    s_state.audioFrameTime.store(0);
    s_state.lastMixTime.store(0);
    LX_FREE(s_state.mixBuffer);
    LX_FREE(s_state.scratchBuffer);
    s_state.mixBuffer = s_state.scratchBuffer = nullptr;
    s_state.mixCapacity = s_state.scratchCapacity = 0;
    s_state.captureList[0] = s_state.captureList[1] = '\0';
}

// ---------------------------------------------------------------- start-up

bool Mixer_Startup(int* argc, char** argv)
{
    if (s_state.started) return false;
    if ((argc == nullptr) != (argv == nullptr)) return false;
    ALCdevice_struct* device = Mixer_OpenDevice();
    if (!device) return false;
    MixerContext* context = Mixer_CreateContext(device);
    if (!context) {
        Mixer_CloseDevice(device);
        return false;
    }
    Mixer_MakeContextCurrent(context);
    s_state.startedContext = context;
    s_state.started = true;
    return true;
}

bool Mixer_Shutdown()
{
    if (!s_state.started) return false;
    MixerContext* context = s_state.startedContext;
    {
        MutexLock lock(context->lock);
        s_state.current.store(nullptr, std::memory_order_release);
    }
    // Closing joins the device thread, so nothing mixes the context after.
    Mixer_CloseDevice(context->device);
    context->device = nullptr;
    Mixer_DestroyContext(context);
    s_state.startedContext = nullptr;
    s_state.started = false;
    return true;
}

bool Mixer_IsStarted() { return s_state.started; }

MixerContext* Mixer_CreateContext(ALCdevice_struct* device)
{
    void* memory = LX_ALLOC(sizeof(MixerContext));
    if (!memory) return nullptr;
    MixerContext* context = new (memory) MixerContext();
    context->device = device;
    return context;
}

void Mixer_DestroyContext(MixerContext* context)
{
    if (!context) return;
    if (s_state.current.load() == context) {
        MutexLock lock(context->lock);
        s_state.current.store(nullptr, std::memory_order_release);
    }
    FreeSources(context);
    FreeBuffers(context);
    context->~MixerContext();
    LX_FREE(context);
}

bool Mixer_MakeContextCurrent(MixerContext* context)
{
    s_state.current.store(context, std::memory_order_release);
    return true;
}

MixerContext* Mixer_CurrentContext() { return s_state.current.load(std::memory_order_acquire); }

ALCdevice_struct* Mixer_GetContextDevice(MixerContext* context) { return context ? context->device : nullptr; }

// ---------------------------------------------------------------- errors

int32_t Mixer_GetError() { return s_state.error.exchange(AL_NO_ERROR); }

void Mixer_SetError(int32_t code)
{
    s_state.error.store(code);
    if (MixerContext* context = Mixer_CurrentContext()) context->lastError = code;
}

// ---------------------------------------------------------------- shared times

void Mixer_SetAudioFrameTime(int64_t microseconds) { s_state.audioFrameTime.store(microseconds); }
int64_t Mixer_AudioFrameTime() { return s_state.audioFrameTime.load(); }
int64_t Mixer_LastMixTime() { return s_state.lastMixTime.load(); }
void Mixer_SetLastMixTime(int64_t microseconds) { s_state.lastMixTime.store(microseconds); }

void Mixer_SeedLastMixTime(int64_t microseconds)
{
    int64_t expected = 0;
    s_state.lastMixTime.compare_exchange_strong(expected, microseconds);
}

// ---------------------------------------------------------------- context and listener

void Mixer_SetDistanceModel(int32_t model)
{
    MixerCall call;
    if (!call.context()) return;
    const bool known = model == AL_NONE || (model >= AL_INVERSE_DISTANCE && model <= AL_EXPONENT_DISTANCE_CLAMPED);
    if (!known) {
        Mixer_SetError(AL_INVALID_VALUE);
        return;
    }
    call.context()->distanceModel = model;
}

void Mixer_SetPlayListenerMask(uint32_t mask)
{
    if (MixerContext* context = Mixer_CurrentContext()) context->playListenerMask = mask;
}

void Mixer_SetListenerVector(int32_t param, float x, float y, float z)
{
    MixerCall call;
    if (!call.context()) return;
    MixerListener& listener = call.context()->listener;
    float* target = param == AL_POSITION ? listener.position : param == AL_VELOCITY ? listener.velocity : nullptr;
    if (!target) {
        Mixer_SetError(AL_INVALID_ENUM);
        return;
    }
    target[0] = x;
    target[1] = y;
    target[2] = z;
}

void Mixer_SetListenerFloat(int32_t param, float value)
{
    MixerCall call;
    if (!call.context()) return;
    if (param != AL_GAIN) {
        Mixer_SetError(AL_INVALID_ENUM);
        return;
    }
    // Written so that NaN fails too.
    if (!(value >= 0.0f)) {
        Mixer_SetError(AL_INVALID_VALUE);
        return;
    }
    call.context()->listener.gain = value;
}

void Mixer_SetListenerFloats(int32_t param, const float* values)
{
    MixerCall call;
    if (!call.context() || !values) return;
    switch (param) {
    case AL_POSITION:
    case AL_VELOCITY:
        Mixer_SetListenerVector(param, values[0], values[1], values[2]);
        return;
    case AL_GAIN:
        Mixer_SetListenerFloat(param, values[0]);
        return;
    case AL_ORIENTATION: {
        MixerListener& listener = call.context()->listener;
        for (int i = 0; i < 3; ++i) {
            listener.at[i] = values[i];
            listener.up[i] = values[3 + i];
        }
        return;
    }
    default:
        Mixer_SetError(AL_INVALID_ENUM);
    }
}
