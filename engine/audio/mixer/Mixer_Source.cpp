// Sources: records, properties, states and buffer queues.
#include <climits>
#include <new>

#include "audio/mixer/Mixer.h"
#include "audio/mixer/Mixer_State.h"
#include "runtime/MemoryManager.h"

namespace {
MixerSource* TakeSource(MixerContext* context)
{
    MixerSource* source = context->freeSources;
    if (source) {
        // A reused record keeps its id and every property it had.
        context->freeSources = source->next;
        source->next = source->previous = nullptr;
        return source;
    }
    source = new (LX_ALLOC(sizeof(MixerSource))) MixerSource();
    source->id = context->nextSourceId++;
    return source;
}

void AppendSource(MixerContext* context, MixerSource* source)
{
    source->previous = context->sourceTail;
    source->next = nullptr;
    if (context->sourceTail) context->sourceTail->next = source;
    else context->sourceHead = source;
    context->sourceTail = source;
}

void UnlinkSource(MixerContext* context, MixerSource* source)
{
    if (source->previous) source->previous->next = source->next;
    else context->sourceHead = source->next;
    if (source->next) source->next->previous = source->previous;
    else context->sourceTail = source->previous;
}

bool Contains(const uint32_t* ids, int32_t count, uint32_t id)
{
    for (int32_t i = 0; i < count; ++i)
        if (ids[i] == id) return true;
    return false;
}

// Written so that NaN fails every range.
bool InRange(float value, float low, float high) { return value >= low && value <= high; }
bool NotNegative(float value) { return value >= 0.0f; }

// A non-negative float as a frame index: truncated, and held at the largest
// index rather than wrapping.
uint32_t FrameIndexOf(double value)
{
    if (!(value < 4294967295.0)) return UINT32_MAX;
    return uint32_t(value);
}

// A float read as an integer: truncated toward zero, held at the int range
// (the default maximum distance is FLT_MAX), NaN as 0.
int32_t TruncatedInt(float value)
{
    if (value != value) return 0;
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return int32_t(value);
}

bool ReportsOffset(const MixerSource* source) { return source->state == AL_PLAYING || source->state == AL_PAUSED; }

float SecondsOffset(const MixerSource* source)
{
    if (!ReportsOffset(source) || !source->currentBuffer || source->currentBuffer->frequency == 0) return 0.0f;
    return float(source->playPosition) / float(source->currentBuffer->frequency);
}

// Sets a ranged float field; false (AL_INVALID_VALUE) when the value fails.
bool SetRanged(float* field, float value, bool ok)
{
    if (!ok) {
        Mixer_SetError(AL_INVALID_VALUE);
        return false;
    }
    *field = value;
    return true;
}

void SetOffset(MixerSource* source, int32_t param, float value)
{
    if (!NotNegative(value)) return Mixer_SetError(AL_INVALID_VALUE);
    if (param == AL_SAMPLE_OFFSET) {
        source->playPosition = FrameIndexOf(value);
    } else if (param == AL_SEC_OFFSET && source->currentBuffer) {
        source->playPosition = FrameIndexOf(double(value * float(source->currentBuffer->frequency)));
    }
}

void SetFloatProperty(MixerSource* s, int32_t param, float v)
{
    switch (param) {
    case AL_CONE_INNER_ANGLE: SetRanged(&s->coneInnerAngle, v, InRange(v, 0.0f, 360.0f)); return;
    case AL_CONE_OUTER_ANGLE: SetRanged(&s->coneOuterAngle, v, InRange(v, 0.0f, 360.0f)); return;
    case AL_PITCH: SetRanged(&s->pitch, v < 0.001f ? 0.001f : v, NotNegative(v)); return;
    case AL_GAIN: SetRanged(&s->gain, v, NotNegative(v)); return;
    case AL_MIN_GAIN: SetRanged(&s->minGain, v, InRange(v, 0.0f, 1.0f)); return;
    case AL_MAX_GAIN: SetRanged(&s->maxGain, v, InRange(v, 0.0f, 1.0f)); return;
    case AL_REFERENCE_DISTANCE: SetRanged(&s->referenceDistance, v, NotNegative(v)); return;
    case AL_ROLLOFF_FACTOR: SetRanged(&s->rolloffFactor, v, NotNegative(v)); return;
    case AL_CONE_OUTER_GAIN: SetRanged(&s->coneOuterGain, v, InRange(v, 0.0f, 1.0f)); return;
    case AL_MAX_DISTANCE: SetRanged(&s->maxDistance, v, NotNegative(v)); return;
    case AL_SEC_OFFSET:
    case AL_SAMPLE_OFFSET: SetOffset(s, param, v); return;
    case AL_BYTE_OFFSET:
        if (!NotNegative(v)) Mixer_SetError(AL_INVALID_VALUE);
        return;
    case MIXER_DOPPLER_FACTOR: SetRanged(&s->dopplerFactor, v, InRange(v, 0.0f, 1.0f)); return;
    default: Mixer_SetError(AL_INVALID_ENUM);
    }
}

void SetSourceBuffer(MixerContext* context, MixerSource* source, int32_t value)
{
    if (source->state != AL_STOPPED && source->state != AL_INITIAL) return Mixer_SetError(AL_INVALID_VALUE);
    // The queue and its counts are not touched.
    source->currentBuffer = Mixer_FindBuffer(context, uint32_t(value));
    if (source->currentBuffer) {
        source->playPosition = source->currentBuffer->loopStart;
    } else {
        source->playPosition = 0;
        source->buffersProcessed = 0;
    }
}

void SetFlag(uint8_t* field, int32_t value)
{
    if (value != 0 && value != 1) return Mixer_SetError(AL_INVALID_VALUE);
    *field = uint8_t(value);
}

bool GetFloatProperty(const MixerSource* s, int32_t param, float* out)
{
    switch (param) {
    case AL_CONE_INNER_ANGLE: *out = s->coneInnerAngle; return true;
    case AL_CONE_OUTER_ANGLE: *out = s->coneOuterAngle; return true;
    case AL_PITCH: *out = s->pitch; return true;
    case AL_GAIN: *out = s->mixedGain; return true;
    case AL_MIN_GAIN: *out = s->minGain; return true;
    case AL_MAX_GAIN: *out = s->maxGain; return true;
    case AL_CONE_OUTER_GAIN: *out = s->coneOuterGain; return true;
    case AL_REFERENCE_DISTANCE: *out = s->referenceDistance; return true;
    case AL_ROLLOFF_FACTOR: *out = s->rolloffFactor; return true;
    case AL_MAX_DISTANCE: *out = s->maxDistance; return true;
    case AL_SEC_OFFSET: *out = SecondsOffset(s); return true;
    case AL_SAMPLE_OFFSET: *out = ReportsOffset(s) ? float(s->playPosition) : 0.0f; return true;
    case AL_BYTE_OFFSET: *out = 0.0f; return true;
    case MIXER_DOPPLER_FACTOR: *out = s->dopplerFactor; return true;
    default: return false;
    }
}

bool GetIntProperty(const MixerSource* s, int32_t param, int32_t* out)
{
    switch (param) {
    case AL_SOURCE_RELATIVE: *out = s->relative; return true;
    case AL_CONE_INNER_ANGLE: *out = TruncatedInt(s->coneInnerAngle); return true;
    case AL_CONE_OUTER_ANGLE: *out = TruncatedInt(s->coneOuterAngle); return true;
    case AL_LOOPING: *out = s->looping; return true;
    case AL_BUFFER: *out = s->currentBuffer ? 1 : 0; return true;
    case AL_SOURCE_STATE: *out = s->state; return true;
    case AL_BUFFERS_QUEUED: *out = int32_t(s->buffersQueued); return true;
    case AL_BUFFERS_PROCESSED: *out = int32_t(s->buffersProcessed); return true;
    case AL_REFERENCE_DISTANCE: *out = TruncatedInt(s->referenceDistance); return true;
    case AL_ROLLOFF_FACTOR: *out = TruncatedInt(s->rolloffFactor); return true;
    case AL_MAX_DISTANCE: *out = TruncatedInt(s->maxDistance); return true;
    case AL_SEC_OFFSET: *out = TruncatedInt(SecondsOffset(s)); return true;
    case AL_SAMPLE_OFFSET: *out = ReportsOffset(s) ? int32_t(s->playPosition) : 0; return true;
    case AL_BYTE_OFFSET: *out = 0; return true;
    case AL_SOURCE_TYPE: *out = s->sourceType; return true;
    case MIXER_DOPPLER_FACTOR: *out = TruncatedInt(s->dopplerFactor); return true;
    case MIXER_DISTANCE_MODEL: *out = s->distanceModel; return true;
    default: return false;
    }
}

// The source a getter reads, or null with the getter's error set.
MixerSource* SourceToRead(MixerContext* context, uint32_t id, const void* out)
{
    MixerSource* source = Mixer_FindSource(context, id);
    if (!source) {
        Mixer_SetError(AL_INVALID_NAME);
        return nullptr;
    }
    if (!out) {
        Mixer_SetError(AL_INVALID_VALUE);
        return nullptr;
    }
    return source;
}
}  // namespace

MixerSource* Mixer_FindSource(MixerContext* context, uint32_t id)
{
    if (!context || id == 0) return nullptr;
    for (MixerSource* source = context->sourceHead; source; source = source->next)
        if (source->id == id) return source;
    return nullptr;
}

void Mixer_GenSources(int32_t count, uint32_t* ids)
{
    MixerCall call;
    if (!call.context() || !ids) return;
    for (int32_t i = 0; i < count; ++i) {
        MixerSource* source = TakeSource(call.context());
        AppendSource(call.context(), source);
        ids[i] = source->id;
    }
}

void Mixer_DeleteSources(int32_t count, const uint32_t* ids)
{
    MixerCall call;
    MixerContext* context = call.context();
    if (!context || !ids || count <= 0) return;
    MixerSource* source = context->sourceHead;
    while (source) {
        MixerSource* next = source->next;
        if (Contains(ids, count, source->id)) {
            UnlinkSource(context, source);
            source->next = context->freeSources;
            source->previous = nullptr;
            context->freeSources = source;
        }
        source = next;
    }
}

void Mixer_SetSourceFloat(uint32_t id, int32_t param, float value)
{
    MixerCall call;
    if (MixerSource* source = Mixer_FindSource(call.context(), id)) SetFloatProperty(source, param, value);
}

void Mixer_SetSourceInt(uint32_t id, int32_t param, int32_t value)
{
    MixerCall call;
    MixerSource* source = Mixer_FindSource(call.context(), id);
    if (!source) return;
    switch (param) {
    case AL_SOURCE_RELATIVE: SetFlag(&source->relative, value); return;
    case AL_LOOPING: SetFlag(&source->looping, value); return;
    case AL_BUFFER: SetSourceBuffer(call.context(), source, value); return;
    case MIXER_DISTANCE_MODEL: source->distanceModel = value; return;
    case MIXER_UNPANNED: source->unpanned = value != 0 ? 1 : 0; return;
    default: Mixer_SetError(AL_INVALID_ENUM);
    }
}

void Mixer_SetSourceVector(uint32_t id, int32_t param, float x, float y, float z)
{
    MixerCall call;
    MixerSource* source = Mixer_FindSource(call.context(), id);
    if (!source) return;
    float* target = param == AL_POSITION    ? source->position
                    : param == AL_DIRECTION ? source->direction
                    : param == AL_VELOCITY  ? source->velocity
                                            : nullptr;
    if (!target) return Mixer_SetError(AL_INVALID_ENUM);
    target[0] = x;
    target[1] = y;
    target[2] = z;
}

void Mixer_GetSourceFloat(uint32_t id, int32_t param, float* value)
{
    MixerCall call;
    if (!call.context()) return;
    MixerSource* source = SourceToRead(call.context(), id, value);
    if (source && !GetFloatProperty(source, param, value)) Mixer_SetError(AL_INVALID_ENUM);
}

void Mixer_GetSourceInt(uint32_t id, int32_t param, int32_t* value)
{
    MixerCall call;
    if (!call.context()) return;
    MixerSource* source = SourceToRead(call.context(), id, value);
    if (source && !GetIntProperty(source, param, value)) Mixer_SetError(AL_INVALID_ENUM);
}

void Mixer_SetSourceListenerMask(uint32_t id, uint32_t mask)
{
    MixerCall call;
    if (MixerSource* source = Mixer_FindSource(call.context(), id)) source->listenerMask = mask;
}

void Mixer_PlaySource(uint32_t id)
{
    MixerCall call;
    MixerSource* source = Mixer_FindSource(call.context(), id);
    if (!source) return;
    const int32_t previous = source->state;
    source->state = AL_PLAYING;
    source->listenerMask = call.context()->playListenerMask;
    source->startTime = Mixer_AudioFrameTime();
    source->firstMix = 1;
    source->framesMixed = 0;
    if (previous != AL_PAUSED) {
        source->playPosition = 0;
        source->positionFraction = 0;
        // Started afresh: no block mixed so far was of this play.
        source->inBlock = 0;
    }
}

void Mixer_PauseSource(uint32_t id)
{
    MixerCall call;
    if (MixerSource* source = Mixer_FindSource(call.context(), id)) source->state = AL_PAUSED;
}

void Mixer_StopSource(uint32_t id)
{
    MixerCall call;
    MixerSource* source = Mixer_FindSource(call.context(), id);
    if (!source) return;
    source->state = AL_STOPPED;
    source->buffersProcessed = source->buffersQueued;
}

void Mixer_QueueBuffers(uint32_t id, int32_t count, const uint32_t* bufferIds)
{
    MixerCall call;
    MixerSource* source = Mixer_FindSource(call.context(), id);
    if (!source || !bufferIds) return;
    for (int32_t i = 0; i < count; ++i) {
        MixerBuffer* buffer = Mixer_FindBuffer(call.context(), bufferIds[i]);
        if (!buffer) continue;
        buffer->queueNext = nullptr;
        buffer->queuePrevious = source->queueTail;
        if (source->queueTail) source->queueTail->queueNext = buffer;
        else source->queueHead = buffer;
        source->queueTail = buffer;
        ++source->buffersQueued;
    }
    if (!source->currentBuffer) source->currentBuffer = source->queueHead;
}

void Mixer_UnqueueBuffers(uint32_t id, int32_t count, uint32_t* bufferIds)
{
    MixerCall call;
    MixerSource* source = Mixer_FindSource(call.context(), id);
    if (!source || count <= 0) return;
    if (source->buffersProcessed < uint32_t(count)) return Mixer_SetError(AL_INVALID_VALUE);
    for (int32_t i = 0; i < count && source->queueHead; ++i) {
        MixerBuffer* buffer = source->queueHead;
        source->queueHead = buffer->queueNext;
        if (source->queueHead) source->queueHead->queuePrevious = nullptr;
        else source->queueTail = nullptr;
        buffer->queueNext = buffer->queuePrevious = nullptr;
        if (source->currentBuffer == buffer) source->currentBuffer = nullptr;
        if (bufferIds) bufferIds[i] = buffer->id;
        --source->buffersQueued;
        --source->buffersProcessed;
    }
}
