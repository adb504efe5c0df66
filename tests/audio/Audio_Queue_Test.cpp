// Sounds made at run time: buffer sounds over byte buffers, play queues and
// their events 74, streams from the save area or the game folder, and
// recorders delivering events 73, on the null capture device and on SDL's
// disk driver recording from a file.
#include <json-c/json.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "Audio_Fixture.h"
#include "audio/Audio_Ogg.h"
#include "audio/Audio_Queue.h"
#include "audio/mixer/Mixer_Capture.h"
#include "library/async/Async_Requests.h"
#include "library/buffer/Buffer_Table.h"
#include "library/json/Json_Main.h"
#include "platform/Platform_Audio.h"
#include "runtime/Error_Report.h"
#include "runtime/IBuffer.h"
#include "support/FileTestTree.h"
#include "Test_Paths.h"

namespace {

constexpr float kCentre = 0.70710677f;  // a centred mono voice on each of two channels

struct Posted {
    int32_t subType;
    json_object* map;            // owned
    std::vector<int16_t> bytes;  // event 73: the delivered samples, read during delivery
};
std::vector<Posted>& Events()
{
    static std::vector<Posted> events;
    return events;
}
void ClearEvents()
{
    for (Posted& p : Events()) json_object_put(p.map);
    Events().clear();
}
int32_t Key(const Posted& p, const char* key)
{
    json_object* v = nullptr;
    return json_object_object_get_ex(p.map, key, &v) ? json_object_get_int(v) : -99999;
}
void Record(int32_t subType, int32_t map)
{
    Posted p{subType, Json_FromMap(map), {}};
    if (subType == 73) {
        IBuffer* b = Buffer_Get(Key(p, "buffer_id"));
        if (b) {
            const int16_t* samples = reinterpret_cast<const int16_t*>(b->m_pData);
            p.bytes.assign(samples, samples + b->m_UsedSize / 2);
        }
    }
    Events().push_back(std::move(p));
}

using audiotest::WaitFor;

int64_t& CaptureClock()
{
    static int64_t now = 0;
    return now;
}
int64_t ReadCaptureClock() { return CaptureClock(); }

}  // namespace

class AudioQueueTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        m_savedAsync = Async_Hooks();
        AsyncHooks hooks;
        hooks.fireEvent = Record;
        Async_SetHooks(&hooks);
        Async_Process();  // whatever earlier tests left
        ClearEvents();
        m_wasHeadless = Error_IsHeadless();
        Error_SetHeadless(true);
    }
    void TearDown() override
    {
        Audio_StopAllRecorders();
        COggAudio::Shutdown();
        Audio_ResetState();
        Async_Process();
        ClearEvents();
        Async_SetHooks(&m_savedAsync);
        for (int32_t b : m_buffers)
            if (IBuffer* p = Buffer_Get(b)) {
                p->m_UseCount = 0;
                Buffer_Free(b);
            }
        Error_SetHeadless(m_wasHeadless);
        AudioTest::TearDown();
    }

    // A byte buffer holding the bytes (used size = their count).
    int32_t Bytes(const std::vector<uint8_t>& bytes)
    {
        const int32_t index = Buffer_Create(int32_t(bytes.size()), eBuffer_Fixed, 1);
        IBuffer* b = Buffer_Get(index);
        memcpy(b->m_pData, bytes.data(), bytes.size());
        b->m_UsedSize = int32_t(bytes.size());
        m_buffers.push_back(index);
        return index;
    }
    int32_t Samples(const std::vector<int16_t>& samples) { return Bytes(audiotest::Samples16(samples)); }

    int32_t BufferInt(int32_t soundId, int32_t param)
    {
        int32_t v = -1;
        Mixer_GetBufferInt(uint32_t(Audio_GetSoundData(soundId)->mixerBuffer), param, &v);
        return v;
    }

    std::vector<int32_t> m_buffers;
    AsyncHooks m_savedAsync;
    bool m_wasHeadless = false;
};

TEST_F(AudioQueueTest, BufferSoundsTakeTheirBytesOrSayWhyNot)
{
    const int32_t full = Bytes(std::vector<uint8_t>(1000, 0x80));
    const int32_t empty = Buffer_Create(64, eBuffer_Grow, 1);
    m_buffers.push_back(empty);
    Buffer_Get(empty)->m_UsedSize = 0;
    struct Case {
        int32_t buffer, type, rate, offset, length, channels;
        int32_t size, frequency;  // of the mixer buffer; size -1: refused
        const char* debug;  // null: the empty-buffer line
        const char* error;
    };
    const Case cases[] = {
        {full, 1, 22050, 100, 0, 0, 900, 22050, "", ""},
        {full, 1, 22050, -5, 10, 0, 10, 22050, "", ""},
        {full, 4, 500, 0, 0, 1, 1000, 1000, "", ""},
        {full, 4, 96000, 0, 0, 2, 1000, 48000, "", ""},
        {full, 1, 22050, 900, 200, 0, -1, 0,
         "audio_create_buffer_sound: not enough data in buffer to create sound with offset 900 length 200", ""},
        {full, 4, 22050, 0, 999, 1, -1, 0,
         "OpenAL error: 40963 (Audio_CreateBufferSound(2))\n"
         "audio_create_buffer_sound: can't create buffer from this data - please check the parameters",
         ""},
        {77, 1, 22050, 0, 0, 0, -1, 0, "audio_create_buffer_sound: Invalid buffer id: 77\n", ""},
        {empty, 1, 22050, 0, 0, 0, -1, 0, nullptr, ""},  // the message names the buffer
        {full, 2, 22050, 0, 0, 0, -1, 0, "",
         "ERROR!!! :: audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)\n"},
        {full, 1, 22050, 0, 0, 3, -1, 0, "",
         "ERROR!!! :: audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buffer << " " << c.type << " " << c.offset << " " << c.length << " "
                                        << c.channels);
        ConsoleRecorder debug(&g_DebugConsole), main(&g_MainConsole);
        const int32_t id = Audio_CreateBufferSound(c.buffer, c.type, c.rate, c.offset, c.length, c.channels);
        if (c.size < 0) {
            EXPECT_EQ(id, -1);
            const std::string emptyLine =
                "audio_create_buffer_sound: not queueing data, buffer " + std::to_string(empty) + " is empty\n";
            EXPECT_EQ(debug.text, c.debug ? c.debug : emptyLine);
            EXPECT_EQ(main.text, c.error);
            continue;
        }
        ASSERT_GE(id, kAudioBufferSoundBase);
        EXPECT_EQ(BufferInt(id, AL_SIZE), c.size);
        EXPECT_EQ(BufferInt(id, AL_FREQUENCY), c.frequency);
        EXPECT_EQ(BufferInt(id, AL_CHANNELS), c.channels == 1 ? 2 : 1);
        EXPECT_EQ(BufferInt(id, AL_BITS), c.type == 1 ? 8 : 16);
        EXPECT_EQ(debug.text, "");
        EXPECT_EQ(Buffer_Get(full)->m_UseCount, 1);
        EXPECT_EQ(Audio_FreeBufferSound(id), 1);
        EXPECT_EQ(Buffer_Get(full)->m_UseCount, 0);
        EXPECT_EQ(Audio_FreeBufferSound(id), 0);
    }
    // Nothing refused is left behind.
    for (AudioSoundData* r : Audio_State().bufferSounds) EXPECT_EQ(r, nullptr);
}

TEST_F(AudioQueueTest, BufferSoundLengthSlotsAndPlaying)
{
    // 16-bit stereo, 4,000 bytes at 1,000 Hz: one second.
    const int32_t stereo = Bytes(std::vector<uint8_t>(4000, 0));
    const int32_t second = Audio_CreateBufferSound(stereo, 4, 1000, 0, 0, 1);
    EXPECT_DOUBLE_EQ(Audio_GetSoundLength(second), 1.0);

    // The slot list grows by 16: the 17th sound makes it 32 long.
    std::vector<int32_t> ids{second};
    for (int i = 1; i < 17; ++i) ids.push_back(Audio_CreateBufferSound(stereo, 1, 1000, 0, 0, 0));
    EXPECT_EQ(ids[16], kAudioBufferSoundBase + 16);
    EXPECT_EQ(Audio_State().bufferSounds.size(), 32u);
    EXPECT_EQ(Buffer_Get(stereo)->m_UseCount, 17);
    // A freed slot is the next one used.
    Audio_FreeBufferSound(ids[3]);
    EXPECT_EQ(Audio_CreateBufferSound(stereo, 1, 1000, 0, 0, 0), ids[3]);

    // The sound plays the buffer's own bytes, not a copy.
    std::vector<int16_t> ramp(2000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i * 10);
    const int32_t bytes = Samples(ramp);
    const int32_t id = Audio_CreateBufferSound(bytes, 4, 48000, 0, 0, 0);
    reinterpret_cast<int16_t*>(Buffer_Get(bytes)->m_pData)[5] = 12345;
    const int32_t voice = Audio_PlaySimpleSound(id, 1.0, 0);
    ASSERT_GE(voice, kAudioFirstVoiceId);
    const std::vector<float> out = Block(2000);
    // (The mixer's very last frame of a sound is not compared.)
    for (size_t i = 0; i + 1 < ramp.size(); ++i)
        ASSERT_NEAR(out[2 * i], (i == 5 ? 12345 : ramp[i]) / 32768.0f * kCentre, 1e-5f) << i;
    // Freeing the sound stops its voice at once.
    Audio_PlaySimpleSound(id, 1.0, 1);
    EXPECT_TRUE(Audio_IsPlaying(id));
    Audio_FreeBufferSound(id);
    EXPECT_FALSE(Audio_IsPlaying(id));
    EXPECT_EQ(Buffer_Get(bytes)->m_UseCount, 0);
}

TEST_F(AudioQueueTest, PlayQueueMakingChecksAndClamps)
{
    struct Case {
        int32_t type, rate, channels, id, storedRate;
        const char* debug;
        const char* error;
    };
    const Case cases[] = {
        {4, 500, 0, kAudioQueueBase, 1000, "create queue 200000\n", ""},
        {1, 96000, 1, kAudioQueueBase + 1, 48000, "create queue 200001\n", ""},
        {8, 44100, 0, -1, 0, "",
         "ERROR!!! :: audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)\n"},
        {4, 44100, -1, -1, 0, "",
         "ERROR!!! :: audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d\n"},
    };
    for (const Case& c : cases) {
        ConsoleRecorder debug(&g_DebugConsole), main(&g_MainConsole);
        EXPECT_EQ(Audio_CreatePlayQueue(c.type, c.rate, c.channels), c.id);
        EXPECT_EQ(debug.text, c.debug);
        EXPECT_EQ(main.text, c.error);
        if (c.id > 0) {
            EXPECT_EQ(Audio_GetSoundData(c.id)->sampleRate, c.storedRate);
        }
    }
    ConsoleRecorder debug(&g_DebugConsole);
    EXPECT_EQ(Audio_QueueBufferSound(kAudioQueueBase + 5, Samples({1, 2}), 0, 0), -1);
    EXPECT_EQ(Audio_QueueBufferSound(kAudioQueueBase, 555, 0, 0), -1);
    EXPECT_EQ(debug.text, "audio_queue_buffer_sound : Invalid queue id: 200005\n"
                          "audio_create_buffer_sound: Invalid buffer id: 555\n"
                          "audio_queue_buffer_sound : Invalid buffer sound id: -1\n");
    EXPECT_EQ(Audio_FreePlayQueue(kAudioQueueBase + 1), 1);
    EXPECT_EQ(Audio_FreePlayQueue(kAudioQueueBase + 1), 0);
    EXPECT_EQ(Audio_CreatePlayQueue(4, 8000, 0), kAudioQueueBase + 1);  // the slot is reused
}

TEST_F(AudioQueueTest, QueuedBuffersPlayInOrderAndComeBackInEvents)
{
    const int32_t queue = Audio_CreatePlayQueue(4, 48000, 0);
    const std::vector<int16_t> first(600, 1000), second(400, -2000);
    const int32_t a = Samples(first), b = Samples(second);
    const int32_t voice = Audio_QueueBufferSound(queue, a, 0, 0);
    ASSERT_GE(voice, kAudioFirstVoiceId);
    EXPECT_EQ(Audio_QueueBufferSound(queue, b, 0, 0), voice);  // one voice per queue
    EXPECT_EQ(Buffer_Get(a)->m_UseCount, 1);
    // Nothing sounds until the queue is played.
    for (float f : Block(256)) ASSERT_EQ(f, 0.0f);
    ASSERT_GE(Audio_PlaySimpleSound(queue, 1.0, 0), kAudioFirstVoiceId);
    const std::vector<float> out = Block(1200);
    for (size_t i = 0; i < 1200; ++i) {
        if (i == 999) continue;  // the mixer's very last frame of a sound
        const float want = i < 600 ? 1000 : i < 1000 ? -2000 : 0;
        ASSERT_NEAR(out[2 * i], want / 32768.0f * kCentre, 1e-5f) << i;
    }
    Audio_Tick();
    Async_Process();
    ASSERT_EQ(Events().size(), 2u);
    const int32_t buffers[] = {a, b};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Events()[i].subType, 74);
        EXPECT_EQ(Key(Events()[i], "queue_id"), queue);
        EXPECT_EQ(Key(Events()[i], "buffer_id"), buffers[i]);
        EXPECT_EQ(Key(Events()[i], "queue_shutdown"), 0);
    }
    // The played buffer sounds are gone and their byte buffers free again.
    EXPECT_EQ(Buffer_Get(a)->m_UseCount, 0);
    EXPECT_EQ(Buffer_Get(b)->m_UseCount, 0);
    for (AudioSoundData* r : Audio_State().bufferSounds) EXPECT_EQ(r, nullptr);
}

TEST_F(AudioQueueTest, FreeingAQueueReportsWhatWasStillQueued)
{
    const int32_t queue = Audio_CreatePlayQueue(1, 8000, 0);
    const int32_t a = Bytes(std::vector<uint8_t>(800, 200));
    Audio_QueueBufferSound(queue, a, 0, 0);
    Audio_PlaySimpleSound(queue, 1.0, 0);
    Block(64);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
    Async_Process();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Key(Events()[0], "queue_id"), queue);
    EXPECT_EQ(Key(Events()[0], "buffer_id"), a);
    EXPECT_EQ(Key(Events()[0], "queue_shutdown"), 1);
    EXPECT_EQ(Buffer_Get(a)->m_UseCount, 0);
    EXPECT_EQ(Audio_GetSoundData(queue), nullptr);
    for (float f : Block(256)) ASSERT_EQ(f, 0.0f);
}

TEST_F(AudioQueueTest, AQueueWhoseVoiceWasTakenGetsANewOne)
{
    // A finished queue's voice may go to another sound; queueing again must
    // not append to that sound's source.
    const int32_t queue = Audio_CreatePlayQueue(4, 48000, 0);
    const int32_t first = Audio_QueueBufferSound(queue, Samples(std::vector<int16_t>(100, 5)), 0, 0);
    Audio_PlaySimpleSound(queue, 1.0, 0);
    Block(256);
    Audio_Tick();
    Audio_SetChannelCount(8);  // every voice is freed and made again
    const int32_t tone = AddTone("tone", 48000);
    const int32_t toneVoice = Audio_PlaySimpleSound(tone, 1.0, 1);
    const int32_t again = Audio_QueueBufferSound(queue, Samples(std::vector<int16_t>(100, 5)), 0, 0);
    ASSERT_GE(again, kAudioFirstVoiceId);
    EXPECT_NE(again, first);
    EXPECT_NE(SourceOf(again), SourceOf(toneVoice));
    EXPECT_EQ(SourceInt(SourceOf(toneVoice), AL_BUFFERS_QUEUED), 0);
}

TEST_F(AudioQueueTest, StreamsAreFoundInTheSaveAreaFirstAndDestroyedByTheTick)
{
    FileTestTree tree;
    const std::string ogg = std::string(LX_OGG_FIXTURE_DIR) + "/mono_short.ogg";
    std::filesystem::create_directories(tree.save);
    std::filesystem::copy_file(ogg, tree.game + "music.ogg");
    std::filesystem::copy_file(ogg, tree.game + "both.ogg");
    std::filesystem::copy_file(ogg, tree.save + "both.ogg");
    ConsoleRecorder debug(&g_DebugConsole);
    EXPECT_EQ(Audio_CreateStream("missing.ogg"), -1);
    const int32_t game = Audio_CreateStream("music.ogg");
    const int32_t save = Audio_CreateStream("both.ogg");
    EXPECT_EQ(game, kAudioStreamBase);
    EXPECT_EQ(save, kAudioStreamBase + 1);
    EXPECT_EQ(debug.text, "audio_create_stream : could not file file 'missing.ogg'\n"
                          "create stream 300000\ncreate stream 300001\n");
    EXPECT_EQ(std::string(Audio_GetSoundData(game)->fileName), tree.game + "music.ogg");
    EXPECT_EQ(std::string(Audio_GetSoundData(save)->resolvedPath), tree.save + "both.ogg");
    EXPECT_EQ(Audio_GetType(game), 1);

    const int32_t voice = Audio_PlaySimpleSound(game, 1.0, 1);
    ASSERT_GE(voice, kAudioFirstVoiceId);
    EXPECT_TRUE(WaitFor([&] { return SourceInt(SourceOf(voice), AL_BUFFERS_QUEUED) > 0; }));

    debug.text.clear();
    EXPECT_EQ(Audio_DestroyStream(5), -1);
    EXPECT_EQ(Audio_DestroyStream(kAudioStreamBase + 7), -1);
    EXPECT_EQ(Audio_DestroyStream(game), 1);
    EXPECT_EQ(debug.text, "audio_destroy_stream : Invalid stream id: 5\n");
    EXPECT_EQ(Audio_GetSoundData(game), nullptr);
    EXPECT_EQ(Audio_DestroyStream(game), -1);
    // The slot stays taken until the player has let go of the stream.
    EXPECT_TRUE(WaitFor([&] {
        Audio_Tick();
        return Audio_State().streams[0] == nullptr;
    }));
    EXPECT_EQ(Audio_CreateStream("music.ogg"), game);
}

class AudioRecordTest : public AudioQueueTest {
protected:
    void SetUp() override
    {
        AudioQueueTest::SetUp();
        CaptureClock() = 1000000;
        AudioCapture_SetBackend(AUDIO_CAPTURE_NULL);
        AudioCapture_SetNullClock(ReadCaptureClock);
        for (int i = 0; i < 8000; ++i) m_samples.push_back(int16_t(i + 1));
        AudioCapture_SetNullSamples(m_samples.data(), m_samples.size());
    }
    void TearDown() override
    {
        AudioQueueTest::TearDown();
        AudioCapture_SetNullSamples(nullptr, 0);
        AudioCapture_SetNullClock(nullptr);
        AudioCapture_SetBackend(AUDIO_CAPTURE_SDL);
    }
    // Moves the capture clock on by n samples and waits until the device's
    // thread has them all in its ring.
    void Capture(int32_t n, int32_t waitingAfter)
    {
        CaptureClock() += int64_t(n) * 1000000 / 16000;
        ALCdevice_struct* device = Audio_GetRecorder(0)->device;
        ASSERT_TRUE(WaitFor([&] {
            int32_t waiting = 0;
            alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &waiting);
            return waiting == waitingAfter;
        }));
    }
    std::vector<int16_t> m_samples;
};

TEST_F(AudioRecordTest, DevicesAreListedAndCheckedByIndex)
{
    ConsoleRecorder debug(&g_DebugConsole);
    EXPECT_EQ(Audio_GetRecorderCount(), 1);
    EXPECT_EQ(Audio_GetRecorderInfo(-1), -1);
    EXPECT_EQ(Audio_GetRecorderInfo(1), -1);
    EXPECT_EQ(Audio_GetRecorderInfo(2), -1);
    EXPECT_EQ(Audio_StartRecording(2), -1);
    EXPECT_EQ(Audio_StartRecording(1), -1);
    EXPECT_EQ(Audio_StopRecording(0), -1);
    EXPECT_EQ(debug.text, "audio_get_recorder_info: device -1 not available\n"
                          "audio_get_recorder_info: device 1 no longer attached\n"
                          "audio_get_recorder_info: device 2 not available\n"
                          "audio_start_recording: device 2 out of range\n"
                          "audio_start_recording: device 1 not available\n"
                          "audio_stop_recording : recorder 0 is not currently recording\n");
    const int32_t map = Audio_GetRecorderInfo(0);
    ASSERT_GE(map, 0);
    const Posted info{0, Json_FromMap(map), {}};
    json_object* name = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(info.map, "name", &name));
    EXPECT_STREQ(json_object_get_string(name), "null");
    EXPECT_EQ(Key(info, "index"), 0);
    EXPECT_EQ(Key(info, "data_format"), 4);
    EXPECT_EQ(Key(info, "sample_rate"), 16000);
    EXPECT_EQ(Key(info, "channels"), 0);
    EXPECT_EQ(json_object_object_length(info.map), 5);
    json_object_put(info.map);
}

TEST_F(AudioRecordTest, CapturedSamplesArriveInOrderInEvents73)
{
    Audio_GetRecorderCount();
    ConsoleRecorder debug(&g_DebugConsole);
    EXPECT_EQ(Audio_StartRecording(0), 0);
    EXPECT_EQ(Audio_StartRecording(0), -1);
    EXPECT_EQ(debug.text, "audio_start_recording: device 0 already recording\n");

    Capture(1000, 1000);  // not above a tenth of a second: nothing yet
    Audio_Tick();
    Async_Process();
    EXPECT_TRUE(Events().empty());
    Capture(1000, 2000);
    Audio_Tick();
    Capture(3000, 3000);
    Audio_Tick();
    Async_Process();
    ASSERT_EQ(Events().size(), 2u);
    std::vector<int16_t> got;
    const int32_t lengths[] = {4000, 6000};
    for (size_t i = 0; i < 2; ++i) {
        const Posted& e = Events()[i];
        EXPECT_EQ(e.subType, 73);
        EXPECT_EQ(Key(e, "channel_index"), 0);
        EXPECT_EQ(Key(e, "data_len"), lengths[i]);
        EXPECT_EQ(e.bytes.size() * 2, size_t(lengths[i]));
        got.insert(got.end(), e.bytes.begin(), e.bytes.end());
        // The buffer went with the event.
        EXPECT_EQ(Buffer_Get(Key(e, "buffer_id")), nullptr);
    }
    // Recording started before the clock first moved: every sample came, in order.
    ASSERT_EQ(got.size(), 5000u);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], m_samples[i]) << i;

    EXPECT_EQ(Audio_StopRecording(0), 0);
    EXPECT_EQ(Audio_GetRecorder(0), nullptr);
    // The device can be recorded from again, in the freed slot.
    EXPECT_EQ(Audio_StartRecording(0), 0);
}

TEST_F(AudioQueueTest, RecordingFromTheDiskDriversInputFileDeliversItInOrder)
{
    // SDL's disk driver records from a file: a ramp of half a second.
    const std::string in = std::string(LX_TEST_BINARY_DIR) + "/record_in_" + std::to_string(getpid()) + ".raw";
    const int16_t kLast = 8000;
    {
        std::vector<int16_t> ramp;
        for (int16_t v = 1; v <= kLast; ++v) ramp.push_back(v);
        std::ofstream(in, std::ios::binary)
            .write(reinterpret_cast<const char*>(ramp.data()), std::streamsize(ramp.size() * 2));
    }
    EnvOverride driver("SDL_AUDIODRIVER", "disk");
    EnvOverride input("SDL_DISKAUDIOFILEIN", in);
    EnvOverride output("SDL_DISKAUDIOFILE", in + ".out");
    ASSERT_GE(Audio_GetRecorderCount(), 1);
    ASSERT_EQ(Audio_StartRecording(0), 0);
    std::vector<int16_t> got;
    for (int i = 0; i < 300 && got.size() < size_t(kLast) + 4000; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Audio_Tick();
        Async_Process();
        for (const Posted& e : Events()) got.insert(got.end(), e.bytes.begin(), e.bytes.end());
        ClearEvents();
    }
    EXPECT_EQ(Audio_StopRecording(0), 0);
    unlink(in.c_str());
    unlink((in + ".out").c_str());
    ExpectRampAfterZeros(got, kLast);
}
