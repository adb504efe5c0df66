// Buffers: data without a copy, their checks, queries, names and formats.
#include <cstring>

#include "audio/Mixer_TestDevice.h"

namespace {
using MixerBufferTest = MixerTest;

TEST_F(MixerBufferTest, FormatTableGivesChannelsAndBytes)
{
    struct Case {
        int32_t format, channels, bytes;
    };
    const Case cases[] = {
        {0x1100, 1, 1},  {0x1101, 1, 2},  {0x1102, 2, 1},  {0x1103, 2, 2},  {0x10010, 1, 4}, {0x10011, 2, 4},
        {0x10012, 1, 8}, {0x10013, 2, 8}, {0x10004, 4, 1}, {0x10005, 4, 2}, {0x1204, 4, 1},  {0x1205, 4, 2},
        {0x1206, 4, 4},  {0x120A, 6, 1},  {0x120B, 6, 2},  {0x120C, 6, 4},  {0x120D, 7, 1},  {0x120E, 7, 2},
        {0x120F, 7, 4},  {0x1210, 8, 1},  {0x1211, 8, 2},  {0x1212, 8, 4},  {0x1104, 0, 0},  {0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mixer_FormatChannels(c.format), c.channels) << std::hex << c.format;
        EXPECT_EQ(Mixer_FormatBytes(c.format), c.bytes) << std::hex << c.format;
    }
}

TEST_F(MixerBufferTest, BufferDataPointsAtTheCallersBytes)
{
    uint32_t ids[2];
    alGenBuffers(2, ids);
    EXPECT_EQ(ids[0], 1u);
    EXPECT_EQ(ids[1], 2u);
    EXPECT_TRUE(Mixer_IsBuffer(2));
    EXPECT_FALSE(Mixer_IsBuffer(0));
    EXPECT_FALSE(Mixer_IsBuffer(3));
    int16_t samples[8] = {};
    alBufferData(ids[1], AL_FORMAT_STEREO16, samples, sizeof samples, 22050);
    EXPECT_EQ(Mixer_GetError(), AL_NO_ERROR);
    const MixerBuffer* b = Mixer_FindBuffer(m_context, ids[1]);
    EXPECT_EQ(b->data, reinterpret_cast<const uint8_t*>(samples));
    EXPECT_EQ(b->frameSize, 4u);
    EXPECT_EQ(b->frameCount, 4u);
    EXPECT_EQ(b->loopStart, 0u);
    EXPECT_STREQ(b->name, "test");
    struct Query {
        int32_t param, value;
    };
    for (const Query& q : {Query{AL_FREQUENCY, 22050}, Query{AL_BITS, 16}, Query{AL_CHANNELS, 2}, Query{AL_SIZE, 16}}) {
        int32_t v = -1;
        Mixer_GetBufferInt(ids[1], q.param, &v);
        EXPECT_EQ(v, q.value) << std::hex << q.param;
    }
    EXPECT_EQ(Mixer_GetError(), AL_NO_ERROR);
}

TEST_F(MixerBufferTest, BufferDataRefusesBadSizesAndFormats)
{
    uint32_t id;
    alGenBuffers(1, &id);
    uint8_t bytes[16] = {};
    struct Case {
        int32_t format, size, error;
        int32_t frequency = 44100;
    };
    const Case cases[] = {
        {AL_FORMAT_MONO16, 0, AL_INVALID_VALUE},
        {AL_FORMAT_MONO16, -2, AL_INVALID_VALUE},
        {AL_FORMAT_STEREO16, 6, AL_INVALID_VALUE},
        {AL_FORMAT_QUAD8, 8, AL_INVALID_ENUM},
        {AL_FORMAT_71CHN16, 16, AL_INVALID_ENUM},
        {AL_FORMAT_MONO16, 16, AL_INVALID_VALUE, 0},
        {AL_FORMAT_MONO16, 16, AL_INVALID_VALUE, INT32_MIN + 48000},
        {AL_FORMAT_STEREO_DOUBLE_EXT, 16, AL_NO_ERROR},
    };
    for (const Case& c : cases) {
        alBufferData(id, c.format, bytes, c.size, c.frequency);
        EXPECT_EQ(Mixer_GetError(), c.error) << std::hex << c.format << " " << c.size;
    }
    // The refused calls left nothing behind: the last one alone took.
    EXPECT_EQ(Mixer_FindBuffer(m_context, id)->frameCount, 1u);
}

TEST_F(MixerBufferTest, BufferQueriesNameTheirFailures)
{
    uint32_t id;
    alGenBuffers(1, &id);
    int32_t v = 5;
    Mixer_GetBufferInt(0, AL_SIZE, &v);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_NAME);
    Mixer_GetBufferInt(9, AL_SIZE, &v);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_NAME);
    Mixer_GetBufferInt(id, AL_SIZE, nullptr);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_VALUE);
    Mixer_GetBufferInt(id, AL_GAIN, &v);
    EXPECT_EQ(Mixer_GetError(), AL_INVALID_ENUM);
    EXPECT_EQ(v, 5);
}

TEST_F(MixerBufferTest, DeletingFreesOwnedDataAndIgnoresUnknownIds)
{
    PoolsOff pools;
    const int32_t blocks = MemoryManager::BlockCount();
    uint32_t ids[3];
    alGenBuffers(3, ids);
    void* owned = LX_ALLOC(4000);
    alBufferData(ids[0], AL_FORMAT_MONO8, owned, 4000, 8000);
    Mixer_SetBufferOwnsData(ids[0]);
    int16_t kept[4] = {1, 2, 3, 4};
    alBufferData(ids[1], AL_FORMAT_MONO16, kept, sizeof kept, 8000);
    const uint32_t gone[] = {ids[0], ids[1], ids[2], 77};
    Mixer_DeleteBuffers(4, gone);
    EXPECT_EQ(Mixer_GetError(), AL_NO_ERROR);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
    EXPECT_EQ(kept[3], 4);  // data that was not handed over is the caller's
    EXPECT_EQ(m_context->bufferHead, nullptr);
    uint32_t next;
    alGenBuffers(1, &next);
    EXPECT_EQ(next, 4u);  // ids are never reused
}

TEST_F(MixerBufferTest, NamingWithTheCurrentTextAllocatesNothing)
{
    uint32_t id;
    alGenBuffers(1, &id);
    Mixer_SetBufferName(id, "snd_jump");
    const char* first = Mixer_FindBuffer(m_context, id)->name;
    EXPECT_STREQ(first, "snd_jump");
    {
        PoolsOff pools;
        const int32_t blocks = MemoryManager::BlockCount();
        const int64_t bytes = MemoryManager::BytesInUse();
        for (int i = 0; i < 10; ++i) Mixer_SetBufferName(id, "snd_jump");
        EXPECT_EQ(MemoryManager::BlockCount(), blocks);
        EXPECT_EQ(MemoryManager::BytesInUse(), bytes);
    }
    EXPECT_EQ(Mixer_FindBuffer(m_context, id)->name, first);
    Mixer_SetBufferName(id, "snd_land");
    EXPECT_STREQ(Mixer_FindBuffer(m_context, id)->name, "snd_land");
    Mixer_SetBufferName(0, "nothing");
    Mixer_SetBufferName(55, "nothing");
    EXPECT_EQ(Mixer_GetError(), AL_NO_ERROR);
}
}  // namespace
