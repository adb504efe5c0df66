// Recording: the ring buffer, the packet converters, the device list, and
// capture on the null back end driven by a clock the test moves.
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "audio/Mixer_TestDevice.h"
#include "audio/mixer/Mixer_Capture.h"
#include "audio/mixer/Mixer_RingBuffer.h"
#include "platform/Platform_Audio.h"

namespace {
TEST(MixerRingBuffer, HoldsOneByteLessThanItsSize)
{
    RingBuffer ring(64000);
    const std::vector<uint8_t> bytes(70000, 7);
    EXPECT_EQ(ring.Write(bytes.data(), 70000), 63999u);
    EXPECT_EQ(ring.Available(), 63999u);
    EXPECT_EQ(ring.Write(bytes.data(), 1), 0u);
    RingBuffer empty(16);
    uint8_t out[10];
    EXPECT_EQ(empty.Read(out, 10), 0u);
}

TEST(MixerRingBuffer, BytesComeOutInOrderAcrossTheEnd)
{
    RingBuffer ring(10);
    const uint8_t first[] = {0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(ring.Write(first, 7), 7u);
    uint8_t out[10] = {};
    EXPECT_EQ(ring.Read(out, 5), 5u);
    EXPECT_EQ(out[4], 4);
    const uint8_t second[] = {7, 8, 9, 10, 11, 12, 13, 14};
    EXPECT_EQ(ring.Write(second, 8), 7u);  // 2 were waiting: 7 fit
    EXPECT_EQ(ring.Read(out, 10), 9u);
    for (uint8_t i = 0; i < 9; ++i) EXPECT_EQ(out[i], i + 5) << int(i);
}

std::vector<uint8_t> FloatBytes(const std::vector<float>& values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

TEST(MixerCaptureConvert, EachRecordedFormatBecomesSixteenBitMono)
{
    ConsoleRecorder debug(&g_DebugConsole);
    const int16_t mono16[] = {1, 2, 3, -4, 5, 6};
    const std::vector<uint8_t> mono48k = FloatBytes({0.5f, 9, 9, -0.25f, 9, 9, 1.0f, 9, 9, 0.1f});
    const std::vector<uint8_t> stereo = FloatBytes({0.5f, 0.25f, -1.0f, 1.0f, 0.3f, -0.1f});
    const std::vector<uint8_t> loud = FloatBytes({1.5f, -2.0f});
    struct Case {
        int32_t channels, bits, frequency;
        const void* in;
        int32_t frames, capacity;
        std::vector<int16_t> out;
        const char* message;
    };
    const Case cases[] = {
        {1, 16, 16000, mono16, 6, 2048, {1, 2, 3, -4, 5, 6}, ""},
        {1, 16, 48000, mono16, 6, 4, {1, 2, 3, -4}, ""},  // copied unresampled, to the room there is
        {1, 32, 48000, mono48k.data(), 10, 2048, {16383, -8191, 32767, 3276}, ""},
        {2, 32, 16000, stereo.data(), 3, 2048, {12287, 0, 3276}, ""},
        {1, 32, 16000, loud.data(), 2, 2048, {32767, -32768}, ""},  // clipped, not wrapped
        {2, 16, 16000, mono16, 3, 2048, {}, "Unhandled input format : 2 channels, 16 bits per sample\n"},
        {1, 8, 16000, mono16, 3, 2048, {}, "Unhandled input format : 1 channels, 8 bits per sample\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " " << c.bits << " " << c.frequency);
        debug.text.clear();
        int16_t out[16] = {};
        const int32_t n = Mixer_ConvertCapture(c.channels, c.bits, c.frequency, c.in, c.frames, out, c.capacity);
        ASSERT_EQ(n, int32_t(c.out.size()));
        for (int32_t i = 0; i < n; ++i) EXPECT_EQ(out[i], c.out[size_t(i)]) << i;
        EXPECT_EQ(debug.text, c.message);
    }
}

std::atomic<int64_t> g_clock{0};
int64_t TestClock() { return g_clock.load(); }

// The null capture back end, its samples and its clock, for one test.
class NullCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Mixer_ResetState();
        g_clock = 1000000;
        AudioCapture_SetBackend(AUDIO_CAPTURE_NULL);
        AudioCapture_SetNullClock(TestClock);
        for (int i = 0; i < 5000; ++i) m_samples.push_back(int16_t(i + 1));
        AudioCapture_SetNullSamples(m_samples.data(), m_samples.size());
    }
    void TearDown() override
    {
        AudioCapture_SetNullSamples(nullptr, 0);
        AudioCapture_SetNullClock(nullptr);
        AudioCapture_SetBackend(AUDIO_CAPTURE_SDL);
        Mixer_ResetState();
    }
    std::vector<int16_t> Read(ALCdevice_struct* device, int32_t samples)
    {
        std::vector<int16_t> out(size_t(samples), -1);
        Mixer_CaptureSamples(device, out.data(), samples);
        return out;
    }
    std::vector<int16_t> m_samples;
};

TEST_F(NullCaptureTest, ListHoldsTheOneDeviceAndOpeningNeedsItsName)
{
    ConsoleRecorder debug(&g_DebugConsole);
    EXPECT_EQ(alcCaptureOpenDevice("null", 16000, AL_FORMAT_MONO16, 32000), nullptr);  // not listed yet
    const char* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(memcmp(list, "null\0\0", 6), 0);
    EXPECT_EQ(alcCaptureOpenDevice("microphone", 16000, AL_FORMAT_MONO16, 32000), nullptr);
    EXPECT_EQ(debug.text, "could not find device null\ncould not find device microphone\n");
}

TEST_F(NullCaptureTest, PacketsAreZerosUntilRecordingThenTheSamplesInPieces)
{
    ALCdevice_capture_sdl device("null");
    device.capture = AudioCapture_Open("null", kCaptureFrequency);
    ASSERT_NE(device.capture, nullptr);
    device.channels = 1;
    device.bitsPerSample = 16;
    device.ring = new RingBuffer(uint32_t(kCaptureSamples) * 2);

    EXPECT_FALSE(device.CaptureStep());
    g_clock += 100000;  // 1,600 samples
    EXPECT_TRUE(device.CaptureStep());
    EXPECT_EQ(device.AvailableSamples(), 1600);
    for (int16_t v : Read(&device, 1600)) ASSERT_EQ(v, 0);

    device.StartCapture();
    g_clock += 200000;  // 3,200 more: two pieces
    EXPECT_TRUE(device.CaptureStep());
    EXPECT_EQ(device.AvailableSamples(), 3200);
    std::vector<int16_t> got = Read(&device, 3200);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], m_samples[1600 + i]) << i;

    g_clock += 100000;  // past the end of the samples: silence follows
    device.CaptureStep();
    got = Read(&device, 1600);
    for (size_t i = 0; i < 1600; ++i) ASSERT_EQ(got[i], i < 200 ? m_samples[4800 + i] : 0) << i;

    // A burst longer than the ring keeps what fits and drops the rest.
    g_clock += 3000000;
    device.CaptureStep();
    EXPECT_EQ(device.AvailableSamples(), kCaptureSamples - 1);
}

TEST_F(NullCaptureTest, DeviceRecordsOnItsOwnThread)
{
    alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    ALCdevice_struct* device = alcCaptureOpenDevice("null", 16000, AL_FORMAT_MONO16, 32000);
    ASSERT_NE(device, nullptr);
    alcCaptureStart(device);
    g_clock += 250000;  // 4,000 samples
    int32_t waiting = 0;
    for (int i = 0; i < 500 && waiting < 4000; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &waiting);
    }
    ASSERT_EQ(waiting, 4000);
    int32_t untouched = -7;
    alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 0, &untouched);
    EXPECT_EQ(untouched, -7);
    const std::vector<int16_t> got = Read(device, 4000);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], m_samples[i]) << i;
    Mixer_CaptureStop(device);
    EXPECT_TRUE(Mixer_CaptureCloseDevice(device));
}

TEST(MixerCaptureQueries, OtherParametersAreNamedAndAnswerNothing)
{
    ConsoleRecorder debug(&g_DebugConsole);
    int32_t v = 3;
    alcGetIntegerv(nullptr, 0x311, 1, &v);
    EXPECT_EQ(v, 3);
    ALCdevice_struct device;
    EXPECT_EQ(alcGetString(&device, ALC_CAPTURE_DEVICE_SPECIFIER), nullptr);
    EXPECT_EQ(alcGetString(nullptr, 0x1004), nullptr);
    EXPECT_EQ(debug.text,
              "TROpenAl alcGetIntegerv currently does not support parameter 785\n"
              "TROpenAl alcGetString currently does not support getting the name of a device\n"
              "TROpenAl alcGetIntegerv currently does not support parameter 4100\n");
    EXPECT_FALSE(Mixer_CaptureCloseDevice(nullptr));
}
}  // namespace
