// Buffers: PCM data that sources play, and the format table.
#include <cstring>
#include <new>

#include "audio/mixer/Mixer.h"
#include "audio/mixer/Mixer_State.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue_String.h"

namespace {
struct FormatInfo {
    int32_t format;
    int32_t channels;
    int32_t bytes;
};

const FormatInfo kFormats[] = {
    {AL_FORMAT_MONO8, 1, 1},          {AL_FORMAT_MONO16, 1, 2},
    {AL_FORMAT_STEREO8, 2, 1},        {AL_FORMAT_STEREO16, 2, 2},
    {AL_FORMAT_MONO_FLOAT32, 1, 4},   {AL_FORMAT_STEREO_FLOAT32, 2, 4},
    {AL_FORMAT_MONO_DOUBLE_EXT, 1, 8}, {AL_FORMAT_STEREO_DOUBLE_EXT, 2, 8},
    {AL_FORMAT_QUAD8_LOKI, 4, 1},     {AL_FORMAT_QUAD16_LOKI, 4, 2},
    {AL_FORMAT_QUAD8, 4, 1},          {AL_FORMAT_QUAD16, 4, 2},
    {AL_FORMAT_QUAD32, 4, 4},         {AL_FORMAT_51CHN8, 6, 1},
    {AL_FORMAT_51CHN16, 6, 2},        {AL_FORMAT_51CHN32, 6, 4},
    {AL_FORMAT_61CHN8, 7, 1},         {AL_FORMAT_61CHN16, 7, 2},
    {AL_FORMAT_61CHN32, 7, 4},        {AL_FORMAT_71CHN8, 8, 1},
    {AL_FORMAT_71CHN16, 8, 2},        {AL_FORMAT_71CHN32, 8, 4},
};

const FormatInfo* FindFormat(int32_t format)
{
    for (const FormatInfo& info : kFormats)
        if (info.format == format) return &info;
    return nullptr;
}

// Buffers hold the mono and stereo formats only; the others describe devices.
bool IsBufferFormat(int32_t format)
{
    return (format >= AL_FORMAT_MONO8 && format <= AL_FORMAT_STEREO16) ||
           (format >= AL_FORMAT_MONO_FLOAT32 && format <= AL_FORMAT_STEREO_DOUBLE_EXT);
}

const char kFirstName[] = "test";

MixerBuffer* NewBuffer(MixerContext* context)
{
    MixerBuffer* buffer = new (LX_ALLOC(sizeof(MixerBuffer))) MixerBuffer();
    buffer->id = context->nextBufferId++;
    buffer->name = String_Duplicate(kFirstName);
    buffer->previous = context->bufferTail;
    if (context->bufferTail) context->bufferTail->next = buffer;
    else context->bufferHead = buffer;
    context->bufferTail = buffer;
    return buffer;
}

void UnlinkBuffer(MixerContext* context, MixerBuffer* buffer)
{
    if (buffer->previous) buffer->previous->next = buffer->next;
    else context->bufferHead = buffer->next;
    if (buffer->next) buffer->next->previous = buffer->previous;
    else context->bufferTail = buffer->previous;
}

bool Contains(const uint32_t* ids, int32_t count, uint32_t id)
{
    for (int32_t i = 0; i < count; ++i)
        if (ids[i] == id) return true;
    return false;
}
}  // namespace

MixerBuffer* Mixer_FindBuffer(MixerContext* context, uint32_t id)
{
    if (!context || id == 0) return nullptr;
    for (MixerBuffer* buffer = context->bufferHead; buffer; buffer = buffer->next)
        if (buffer->id == id) return buffer;
    return nullptr;
}

void Mixer_FreeBufferRecord(MixerBuffer* buffer)
{
    if (buffer->flags & MixerBuffer::kBufferOwnsData) LX_FREE(const_cast<uint8_t*>(buffer->data));
    LX_FREE(buffer->name);
    buffer->~MixerBuffer();
    LX_FREE(buffer);
}

int32_t Mixer_FormatChannels(int32_t format)
{
    const FormatInfo* info = FindFormat(format);
    return info ? info->channels : 0;
}

int32_t Mixer_FormatBytes(int32_t format)
{
    const FormatInfo* info = FindFormat(format);
    return info ? info->bytes : 0;
}

void alGenBuffers(int32_t count, uint32_t* ids)
{
    MixerCall call;
    if (!call.context() || !ids) return;
    for (int32_t i = 0; i < count; ++i) ids[i] = NewBuffer(call.context())->id;
}

void Mixer_DeleteBuffers(int32_t count, const uint32_t* ids)
{
    MixerCall call;
    if (!call.context() || !ids || count <= 0) return;
    MixerBuffer* buffer = call.context()->bufferHead;
    while (buffer) {
        MixerBuffer* next = buffer->next;
        if (Contains(ids, count, buffer->id)) {
            UnlinkBuffer(call.context(), buffer);
            Mixer_FreeBufferRecord(buffer);
        }
        buffer = next;
    }
}

void alBufferData(uint32_t id, int32_t format, const void* data, int32_t size, int32_t frequency)
{
    MixerCall call;
    if (!call.context()) return;
    if (size <= 0 || frequency <= 0) return Mixer_SetError(AL_INVALID_VALUE);
    if (!IsBufferFormat(format)) return Mixer_SetError(AL_INVALID_ENUM);
    const uint32_t frameSize = uint32_t(Mixer_FormatChannels(format) * Mixer_FormatBytes(format));
    if (uint32_t(size) % frameSize != 0) return Mixer_SetError(AL_INVALID_VALUE);
    MixerBuffer* buffer = Mixer_FindBuffer(call.context(), id);
    if (!buffer) return;
    buffer->format = format;
    buffer->frequency = frequency;
    buffer->data = static_cast<const uint8_t*>(data);
    buffer->size = uint32_t(size);
    buffer->frameSize = frameSize;
    buffer->frameCount = uint32_t(size) / frameSize;
    buffer->loopStart = 0;
}

void Mixer_SetBufferOwnsData(uint32_t id)
{
    MixerCall call;
    if (MixerBuffer* buffer = Mixer_FindBuffer(call.context(), id)) buffer->flags |= MixerBuffer::kBufferOwnsData;
}

void Mixer_SetBufferName(uint32_t id, const char* name)
{
    MixerCall call;
    MixerBuffer* buffer = Mixer_FindBuffer(call.context(), id);
    if (!buffer) return;
    // A voice names its buffer each time it starts: the same text keeps the
    // copy it has, so a replay allocates nothing.
    if (buffer->name && name && strcmp(buffer->name, name) == 0) return;
    LX_FREE(buffer->name);
    buffer->name = String_Duplicate(name);
}

void Mixer_GetBufferInt(uint32_t id, int32_t param, int32_t* value)
{
    MixerCall call;
    if (!call.context()) return;
    MixerBuffer* buffer = Mixer_FindBuffer(call.context(), id);
    if (!buffer) return Mixer_SetError(AL_INVALID_NAME);
    if (!value) return Mixer_SetError(AL_INVALID_VALUE);
    switch (param) {
    case AL_FREQUENCY: *value = buffer->frequency; return;
    case AL_BITS: *value = Mixer_FormatBytes(buffer->format) * 8; return;
    case AL_CHANNELS: *value = Mixer_FormatChannels(buffer->format); return;
    case AL_SIZE: *value = int32_t(buffer->size); return;
    default: Mixer_SetError(AL_INVALID_ENUM);
    }
}

bool Mixer_IsBuffer(uint32_t id)
{
    MixerCall call;
    return Mixer_FindBuffer(call.context(), id) != nullptr;
}
