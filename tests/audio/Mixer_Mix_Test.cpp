// Mixing into memory: samples compared with values computed from the
// source data, gains, ramps, delayed starts, the advance through loops and
// queues, and the conversion to the device's sample format.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "audio/Mixer_TestDevice.h"
#include "audio/mixer/Mixer_Resample.h"
#include "runtime/Timing.h"

// Every C++ allocation of this program is counted, so a test can show that a
// stretch of code allocates nothing at all, not only through the memory
// manager. (The compiler cannot tell that these replace the global pair and
// warns that the free does not match the new.)
namespace {
std::atomic<long> g_newCount{0};
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size)
{
    ++g_newCount;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {
using MixerMixTest = MixerTest;

const float kAmbientStereo = 1.0f / std::sqrt(2.0f);

std::vector<int16_t> Ramp16(size_t n, int start, int step)
{
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = int16_t(start + int(i) * step);
    return v;
}

float S16(int16_t v) { return float(v) * (1.0f / 32768.0f); }

int64_t g_now = 0;
int64_t FakeNow() { return g_now; }

// The clock the mixer stamps blocks with, for the length of a test.
struct FakeClock {
    explicit FakeClock(int64_t now)
    {
        g_now = now;
        TimingHooks hooks;
        hooks.now = FakeNow;
        Timing_SetHooks(&hooks);
    }
    ~FakeClock() { Timing_SetHooks(nullptr); }
};

TEST_F(MixerMixTest, SourceAtTheListenerPlaysItsSamplesAtTheAmbientGain)
{
    const std::vector<int16_t> data = Ramp16(100, -3000, 61);
    const uint32_t s = NewSource();
    Mixer_SetSourceInt(s, AL_BUFFER, int32_t(NewBuffer(AL_FORMAT_MONO16, data, 48000)));
    Mixer_PlaySource(s);
    const std::vector<float> out = Block(128);
    // The last frame of data is dropped by the resampler: it has no neighbour.
    for (size_t i = 0; i < 128; ++i) {
        const float expected = i < 99 ? S16(data[i]) * kAmbientStereo : 0.0f;
        ASSERT_EQ(out[2 * i], expected) << i;
        ASSERT_EQ(out[2 * i + 1], expected) << i;
    }
    EXPECT_EQ(SourceInt(s, AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_EQ(Source(s)->playPosition, 0u);
    EXPECT_EQ(SourceInt(s, AL_BUFFER), 1);  // a buffer played alone stays current
}

TEST_F(MixerMixTest, ResamplersInterpolateTowardTheNeighbourFrame)
{
    // Half the device's frequency: odd output frames fall half-way. At the
    // last frame the neighbour is the loop start of a looping source, else
    // the frame itself; a source that runs out does not count that frame.
    struct Case {
        bool looping;
        float lastHalf;
        uint32_t produced;
    };
    const std::vector<int16_t> data = {8192, -16384, 4096, 16384};
    const uint32_t b = NewBuffer(AL_FORMAT_MONO16, data, 24000);
    for (const Case& c : {Case{false, S16(16384), 7}, Case{true, S16(16384) * 0.5f + S16(8192) * 0.5f, 8}}) {
        const uint32_t s = NewSource();
        Mixer_SetSourceInt(s, AL_BUFFER, int32_t(b));
        Mixer_SetSourceInt(s, AL_LOOPING, c.looping);
        float out[8];
        EXPECT_EQ(Mixer_Resample_Mono16(out, 8, Mixer_FindBuffer(m_context, b), Source(s), &m_device), c.produced);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(out[2 * k], S16(data[k]));
            EXPECT_EQ(out[2 * k + 1], S16(data[k]) * 0.5f + S16(data[k + 1]) * 0.5f);
        }
        EXPECT_EQ(out[6], S16(16384));
        EXPECT_EQ(out[7], c.lastHalf) << c.looping;
    }
}

TEST_F(MixerMixTest, EverySampleTypeAndChannelCountReadsToTheSameFloats)
{
    // Full-scale-relative values every type can hold exactly.
    const float values[] = {0.5f, -0.25f, 0.75f, -1.0f};
    const std::vector<uint8_t> u8 = {192, 96, 224, 0};
    const std::vector<int16_t> s16 = {16384, -8192, 24576, -32768};
    const std::vector<float> f32 = {0.5f, -0.25f, 0.75f, -1.0f};
    // Stereo buffers carry the value on the left and its negation on the right.
    const std::vector<uint8_t> u8s = {192, 64, 96, 160, 224, 32, 0, 255};
    const std::vector<int16_t> s16s = {16384, -16384, -8192, 8192, 24576, -24576, -32768, 32767};
    const std::vector<float> f32s = {0.5f, -0.5f, -0.25f, 0.25f, 0.75f, -0.75f, -1.0f, 1.0f};
    struct Case {
        MixerMixFunction function;
        const void* data;
        int32_t format;
        uint32_t bytes;
        int channels;
    };
    const Case cases[] = {
        {Mixer_Resample_Mono8, u8.data(), AL_FORMAT_MONO8, 4, 1},
        {Mixer_Resample_Mono16, s16.data(), AL_FORMAT_MONO16, 8, 1},
        {Mixer_Resample_MonoFloat, f32.data(), AL_FORMAT_MONO_FLOAT32, 16, 1},
        {Mixer_Resample_Stereo8, u8s.data(), AL_FORMAT_STEREO8, 8, 2},
        {Mixer_Resample_Stereo16, s16s.data(), AL_FORMAT_STEREO16, 16, 2},
        {Mixer_Resample_StereoFloat, f32s.data(), AL_FORMAT_STEREO_FLOAT32, 32, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.format);
        EXPECT_EQ(Mixer_MixFunction(Mixer_FormatChannels(c.format), Mixer_FormatBytes(c.format)), c.function);
        uint32_t b;
        alGenBuffers(1, &b);
        alBufferData(b, c.format, c.data, int32_t(c.bytes), 48000);
        const uint32_t s = NewSource();
        Mixer_SetSourceInt(s, AL_BUFFER, int32_t(b));
        float out[8];
        EXPECT_EQ(c.function(out, 3, Mixer_FindBuffer(m_context, b), Source(s), &m_device), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(out[i * c.channels], values[i]) << i;
            if (c.channels == 2) {
                EXPECT_NEAR(out[i * 2 + 1], -values[i], 1.0f / 64) << i;
            }
        }
    }
    EXPECT_EQ(Mixer_MixFunction(1, 8), nullptr);
    EXPECT_EQ(Mixer_MixFunction(4, 2), nullptr);
}

TEST_F(MixerMixTest, DoublePitchHalvesTheBufferAndStopsAtItsEnd)
{
    const std::vector<int16_t> data = Ramp16(100, 0, 100);
    const uint32_t s = NewSource();
    const uint32_t b = NewBuffer(AL_FORMAT_MONO16, data, 48000);
    Mixer_SetSourceInt(s, AL_BUFFER, int32_t(b));
    Mixer_SetSourceFloat(s, AL_PITCH, 2.0f);
    EXPECT_EQ(Mixer_SourceStep(Source(s), Mixer_FindBuffer(m_context, b), &m_device), 32768u);
    std::vector<float> scratch(128);
    // 50 frames are written; the one at the end is not counted.
    EXPECT_EQ(Mixer_Resample_Mono16(scratch.data(), 128, Mixer_FindBuffer(m_context, b), Source(s), &m_device), 49u);
    EXPECT_EQ(scratch[49], S16(data[98]));
    Mixer_PlaySource(s);
    Block(128);
    EXPECT_EQ(SourceInt(s, AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_EQ(Source(s)->playPosition, 0u);
}

TEST_F(MixerMixTest, LoopingSourceWrapsToItsLoopStart)
{
    const std::vector<int16_t> data = Ramp16(100, 1, 1);
    const uint32_t s = NewSource();
    Mixer_SetSourceInt(s, AL_BUFFER, int32_t(NewBuffer(AL_FORMAT_MONO16, data, 48000)));
    Mixer_SetSourceInt(s, AL_LOOPING, 1);
    Mixer_SetSourceInt(s, MIXER_UNPANNED, 1);
    Mixer_PlaySource(s);
    const std::vector<float> out = Block(250);
    for (size_t i = 0; i < 250; ++i) ASSERT_EQ(out[2 * i], S16(data[i % 100])) << i;
    EXPECT_EQ(SourceInt(s, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(SourceInt(s, AL_SAMPLE_OFFSET), 50);
}

TEST_F(MixerMixTest, QueuedBuffersPlayInOrderAndCountAsProcessed)
{
    const std::vector<int16_t> a = Ramp16(100, 1, 1), b = Ramp16(100, 1001, 1);
    const uint32_t ids[] = {NewBuffer(AL_FORMAT_MONO16, a, 48000), NewBuffer(AL_FORMAT_MONO16, b, 48000)};
    const uint32_t s = NewSource();
    Mixer_QueueBuffers(s, 2, ids);
    Mixer_SetSourceInt(s, MIXER_UNPANNED, 1);
    Mixer_PlaySource(s);
    std::vector<float> out = Block(150);
    for (size_t i = 0; i < 150; ++i) ASSERT_EQ(out[2 * i], i < 100 ? S16(a[i]) : S16(b[i - 100])) << i;
    EXPECT_EQ(SourceInt(s, AL_BUFFERS_PROCESSED), 1);
    EXPECT_EQ(Source(s)->currentBuffer->id, ids[1]);
    EXPECT_EQ(SourceInt(s, AL_SAMPLE_OFFSET), 50);

    out = Block(100);
    EXPECT_EQ(out[0], S16(b[50]));
    EXPECT_EQ(out[2 * 48], S16(b[98]));
    EXPECT_EQ(out[2 * 49], 0.0f);  // the last frame of the queue is dropped
    EXPECT_EQ(SourceInt(s, AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_EQ(SourceInt(s, AL_BUFFERS_PROCESSED), 2);
    EXPECT_EQ(SourceInt(s, AL_BUFFER), 0);
    uint32_t back[2];
    Mixer_UnqueueBuffers(s, 2, back);
    EXPECT_EQ(Mixer_GetError(), AL_NO_ERROR);
}

TEST_F(MixerMixTest, GainChangeRampsAcrossTheNextBlockButNotTheFirst)
{
    const std::vector<int16_t> data(2000, 16384);  // 0.5 everywhere
    const uint32_t s = NewSource();
    Mixer_SetSourceInt(s, AL_BUFFER, int32_t(NewBuffer(AL_FORMAT_MONO16, data, 48000)));
    Mixer_SetSourceInt(s, AL_LOOPING, 1);
    Mixer_SetSourceFloat(s, AL_GAIN, 0.0f);
    Mixer_PlaySource(s);
    std::vector<float> out = Block(480);
    for (size_t i = 0; i < 960; ++i) ASSERT_EQ(out[i], 0.0f) << i;

    Mixer_SetSourceFloat(s, AL_GAIN, 1.0f);
    out = Block(480);
    const float full = 0.5f * kAmbientStereo;
    EXPECT_EQ(out[0], 0.0f);
    for (size_t f = 0; f < 480; ++f) ASSERT_NEAR(out[2 * f], full * float(f) / 480.0f, 1e-5f) << f;
    out = Block(480);
    EXPECT_EQ(out[0], full);  // the ramp ended at the new gain, which now holds
    EXPECT_EQ(out[959], full);

    // Played again at gain 1: the first block starts at the gain at once.
    Mixer_StopSource(s);
    Mixer_PlaySource(s);
    out = Block(480);
    EXPECT_EQ(out[0], full);
}

TEST_F(MixerMixTest, SourceStartedBetweenBlocksBeginsWhereItsTickFell)
{
    FakeClock clock(2000000);
    Mixer_SetLastMixTime(1000000);
    Mixer_SetAudioFrameTime(1005000);  // 5 ms after the last block: 240 frames
    const std::vector<int16_t> data = Ramp16(1000, 1, 3);
    const uint32_t s = NewSource();
    Mixer_SetSourceInt(s, AL_BUFFER, int32_t(NewBuffer(AL_FORMAT_MONO16, data, 48000)));
    Mixer_SetSourceInt(s, MIXER_UNPANNED, 1);
    Mixer_PlaySource(s);
    std::vector<float> out = Block(480);
    for (size_t i = 0; i < 240; ++i) ASSERT_EQ(out[2 * i], 0.0f) << i;
    for (size_t i = 240; i < 480; ++i) ASSERT_EQ(out[2 * i], S16(data[i - 240])) << i;
    EXPECT_EQ(SourceInt(s, AL_SAMPLE_OFFSET), 240);
    EXPECT_EQ(Mixer_LastMixTime(), 2000000);
    // The next block is whole.
    out = Block(480);
    EXPECT_EQ(out[0], S16(data[240]));
    EXPECT_EQ(SourceInt(s, AL_SAMPLE_OFFSET), 720);
}

TEST_F(MixerMixTest, BufferWithoutMixingFunctionIsReportedAndStillEnds)
{
    ConsoleRecorder debug(&g_DebugConsole);
    const std::vector<double> data(960, 0.5);
    const uint32_t s = NewSource();
    Mixer_SetSourceInt(s, AL_BUFFER, int32_t(NewBuffer(AL_FORMAT_MONO_DOUBLE_EXT, data, 48000)));
    Mixer_PlaySource(s);
    std::vector<float> out = Block(480);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(SourceInt(s, AL_SOURCE_STATE), AL_PLAYING);
    Block(480);
    EXPECT_EQ(debug.Count("no mixing function for 1 source channels 8 source bytes\n"), 2);
    EXPECT_EQ(SourceInt(s, AL_SOURCE_STATE), AL_STOPPED);
}

TEST_F(MixerMixTest, SixteenBitOutputIsScaledAndClipped)
{
    UseDevice(AL_FORMAT_STEREO16, 48000);
    const std::vector<float> data = {1.5f, -1.5f, 0.99999f, -0.5f, 0.0f, 0.0f};
    const uint32_t s = NewSource();
    Mixer_SetSourceInt(s, AL_BUFFER, int32_t(NewBuffer(AL_FORMAT_MONO_FLOAT32, data, 48000)));
    Mixer_SetSourceInt(s, MIXER_UNPANNED, 1);
    Mixer_PlaySource(s);
    std::vector<int16_t> out(8, 99);
    Mixer_Mix(&m_device, out.data(), 4);
    const int16_t expected[] = {32767, 32767, -32768, -32768, 32767, 32767, -16384, -16384};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[size_t(i)], expected[i]) << i;
}

TEST_F(MixerMixTest, ListenerMaskKeepsASourceSilentButMoving)
{
    const std::vector<int16_t> data = Ramp16(1000, 1, 1);
    const uint32_t s = NewSource();
    Mixer_SetSourceInt(s, AL_BUFFER, int32_t(NewBuffer(AL_FORMAT_MONO16, data, 48000)));
    Mixer_SetPlayListenerMask(2);
    Mixer_PlaySource(s);
    const std::vector<float> out = Block(100);
    EXPECT_EQ(out[10], 0.0f);
    EXPECT_EQ(SourceInt(s, AL_SAMPLE_OFFSET), 100);
}

// The device's thread mixes a block and then advances the sources by it; a
// play from another thread can fall between the two. Such a source was not
// in the block, so it must start with the next one, whole; a source resumed
// there from a pause was in the block and moves on by it; a restarted one
// starts again from its first frame.
TEST_F(MixerMixTest, ASourcePlayedBetweenTheMixAndTheAdvanceLosesNoFrames)
{
    const std::vector<int16_t> data = Ramp16(1000, 1, 1);
    struct Case {
        const char* name;
        int before;  // 0: not playing at the mix, 1: playing, 2: paused after the mix
        bool restart;
        int32_t offsetAfter;
    };
    const Case cases[] = {
        {"started between", 0, false, 0},
        {"resumed between after a pause at the mix", 2, false, 200},
        {"restarted between", 1, true, 0},
        {"playing all along", 1, false, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseDevice(AL_FORMAT_STEREO_FLOAT32, 48000);
        const uint32_t s = NewSource();
        Mixer_SetSourceInt(s, AL_BUFFER, int32_t(NewBuffer(AL_FORMAT_MONO16, data, 48000)));
        if (c.before > 0) {
            Mixer_PlaySource(s);
            Block(100);
        }
        std::vector<float> out(200);
        Mixer_Mix(&m_device, out.data(), 100);
        if (c.before == 2) Mixer_PauseSource(s);
        if (c.before != 1 || c.restart) Mixer_PlaySource(s);
        Mixer_AdvanceSources(&m_device, 100);
        EXPECT_EQ(SourceInt(s, AL_SAMPLE_OFFSET), c.offsetAfter);
        const std::vector<float> next = Block(4);
        EXPECT_EQ(next[0], S16(data[size_t(c.offsetAfter)]) * kAmbientStereo);
    }
}

TEST_F(MixerMixTest, StereoSourceSpreadsByTheStereoWeights)
{
    UseDevice(AL_FORMAT_51CHN32, 48000);
    const std::vector<int16_t> data = {16384, -8192, 16384, -8192};  // left 0.5, right -0.25
    const uint32_t s = NewSource();
    Mixer_SetSourceInt(s, AL_BUFFER, int32_t(NewBuffer(AL_FORMAT_STEREO16, data, 48000)));
    Mixer_SetSourceInt(s, MIXER_UNPANNED, 1);
    Mixer_PlaySource(s);
    const std::vector<float> out = Block(1);
    // Positions: front-left, front-right, front-centre, LFE, back-left, back-right.
    const float expected[6] = {0.5f, -0.25f, 0.125f, 0.125f, 0.5f, -0.25f};
    for (int j = 0; j < 6; ++j) EXPECT_FLOAT_EQ(out[size_t(j)], expected[j]) << j;
}

TEST_F(MixerMixTest, BlocksAfterTheFirstAllocateNothing)
{
    std::vector<std::vector<int16_t>> data;
    for (int v = 0; v < 8; ++v) data.push_back(Ramp16(44100, v, 1));
    for (int v = 0; v < 8; ++v) {
        const uint32_t s = NewSource();
        Mixer_SetSourceInt(s, AL_BUFFER, int32_t(NewBuffer(AL_FORMAT_MONO16, data[size_t(v)], 44100)));
        Mixer_SetSourceInt(s, AL_LOOPING, 1);
        Mixer_SetSourceVector(s, AL_POSITION, float(v) - 4.0f, 0.0f, -2.0f);
        Mixer_PlaySource(s);
    }
    std::vector<float> out(960);
    PoolsOff pools;
    Mixer_Mix(&m_device, out.data(), 480);
    Mixer_AdvanceSources(&m_device, 480);
    const int32_t blocks = MemoryManager::BlockCount();
    const int64_t bytes = MemoryManager::BytesInUse();
    const long news = g_newCount.load();
    for (int i = 0; i < 50; ++i) {
        if (i == 25) Mixer_SetSourceFloat(3, AL_GAIN, 0.5f);  // a ramp allocates nothing either
        Mixer_Mix(&m_device, out.data(), 480);
        Mixer_AdvanceSources(&m_device, 480);
    }
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
    EXPECT_EQ(MemoryManager::BytesInUse(), bytes);
    EXPECT_EQ(g_newCount.load(), news);
}

TEST_F(MixerMixTest, PositionsPastTheEndAndRunawayPitchesStayInTheBuffer)
{
    const std::vector<int16_t> data = Ramp16(10, 1, 1);
    const uint32_t s = NewSource();
    Mixer_SetSourceInt(s, AL_BUFFER, int32_t(NewBuffer(AL_FORMAT_MONO16, data, 48000)));
    Mixer_SetSourceInt(s, AL_LOOPING, 1);
    Mixer_PlaySource(s);
    Mixer_SetSourceFloat(s, AL_SAMPLE_OFFSET, 4e9f);
    Mixer_SetSourceFloat(s, AL_PITCH, 1e30f);
    Block(64);
    EXPECT_LT(Source(s)->playPosition, 10u);
    // An offset past the end of a buffer played once ends it.
    Mixer_SetSourceInt(s, AL_LOOPING, 0);
    Mixer_SetSourceFloat(s, AL_PITCH, 1.0f);
    Mixer_SetSourceFloat(s, AL_SAMPLE_OFFSET, 50.0f);
    const std::vector<float> out = Block(8);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(SourceInt(s, AL_SOURCE_STATE), AL_STOPPED);
}
}  // namespace
