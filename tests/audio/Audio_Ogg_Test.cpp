// The Ogg player: whole-sound decoding, stream information, the memory
// callbacks, streamed voices fed by the worker threads (sample for sample
// against the decoder's own output), loops, sync groups and the tick's upkeep.
#include <tremor/ivorbisfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "Audio_Fixture.h"
#include "audio/Audio_Ogg.h"
#include "audio/Audio_OggDecode.h"
#include "audio/Audio_OggPlayer.h"
#include "audio/mixer/Mixer_Records.h"
#include "support/FileTestTree.h"
#include "runtime/RValue_String.h"
#include "Test_Paths.h"

namespace {

constexpr float kCentre = 0.70710677f;  // a centred mono voice on each of two channels

std::vector<uint8_t> ReadFixture(const char* name)
{
    std::ifstream in(std::string(LX_OGG_FIXTURE_DIR) + "/" + name + ".ogg", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The decoder's own output of a whole stream, read through a memory file so
// that nothing of the player is used.
std::vector<int16_t> Reference(const std::vector<uint8_t>& bytes, int* channels = nullptr)
{
    FILE* f = fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
    OggVorbis_File vf;
    EXPECT_EQ(ov_open(f, &vf, nullptr, 0), 0);
    if (channels) *channels = ov_info(&vf, -1)->channels;
    std::vector<int16_t> out;
    char chunk[4096];
    int bitstream = 0;
    for (long got; (got = ov_read(&vf, chunk, sizeof chunk, &bitstream)) > 0;)
        out.insert(out.end(), reinterpret_cast<int16_t*>(chunk), reinterpret_cast<int16_t*>(chunk + got));
    ov_clear(&vf);
    return out;
}

using audiotest::WaitFor;

}  // namespace

class OggTest : public AudioTest {
protected:
    void TearDown() override
    {
        COggAudio::Shutdown();
        AudioTest::TearDown();
    }

    // A sound of the given kind over Ogg bytes the fixture keeps.
    int32_t AddOgg(const char* name, const std::vector<uint8_t>& ogg, int32_t kind, const char* fileName = nullptr)
    {
        std::vector<uint8_t> entry;
        audiotest::Put32(entry, uint32_t(ogg.size()));
        entry.insert(entry.end(), ogg.begin(), ogg.end());
        m_images.push_back(entry);
        AudioEngineState& s = Audio_State();
        auto* r = new AudioSoundData();
        const AudioSoundKind k = AudioSoundKind_FromFlags(kind);
        r->streamedFromFile = k.streamedFromFile;
        r->streamed = k.streamed;
        r->decompressAtLoad = k.decompressAtLoad;
        r->mixerBuffer = 0;
        r->data = m_images.back().data();
        if (fileName) r->fileName = String_Duplicate(fileName);
        s.sounds.push_back(r);
        s.names.push_back(String_Duplicate(name));
        Audio_PrepareSoundData(r, 0);
        return int32_t(s.sounds.size() - 1);
    }

    // Mixes `frames` frames in blocks, letting the streaming thread refill
    // whatever the previous block used up before the next one is mixed.
    // With `queued`, it also waits until that many buffers are queued: the
    // thread unqueues a used buffer before it refills it, so "none processed"
    // alone can be seen while the refill is still missing from the queue.
    std::vector<float> MixStream(uint32_t source, size_t frames, uint32_t block = 512, int32_t queued = 0)
    {
        std::vector<float> out;
        while (out.size() < frames * 2) {
            EXPECT_TRUE(WaitFor([&] {
                int32_t state = SourceInt(source, AL_SOURCE_STATE);
                if (state == AL_STOPPED || state == AL_INITIAL) return true;
                return SourceInt(source, AL_BUFFERS_PROCESSED) == 0 && SourceInt(source, AL_BUFFERS_QUEUED) >= queued;
            }));
            const std::vector<float> b = Block(block);
            out.insert(out.end(), b.begin(), b.end());
        }
        out.resize(frames * 2);
        return out;
    }

    // Waits until the voice's thread has queued its first buffers.
    uint32_t StartedSource(int32_t voiceId)
    {
        const uint32_t source = SourceOf(voiceId);
        EXPECT_TRUE(WaitFor([&] { return SourceInt(source, AL_SOURCE_STATE) == AL_PLAYING; }));
        return source;
    }
};

TEST(OggMemoryTest, CallbacksReadSeekAndTellWithinTheData)
{
    const uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    OggMemory m{bytes, 10, 0};
    uint8_t out[16] = {};
    EXPECT_EQ(OggMemory_Read(out, 2, 3, &m), 6u);
    EXPECT_EQ(out[5], 5);
    EXPECT_EQ(OggMemory_Read(out, 1, 16, &m), 4u);  // only what is left
    EXPECT_EQ(out[0], 6);
    EXPECT_EQ(OggMemory_Read(out, 1, 16, &m), 0u);
    struct Case {
        int64_t offset;
        int whence;
        int result;
        long position;
    };
    const Case cases[] = {
        {3, SEEK_SET, 0, 3},  {2, SEEK_CUR, 0, 5},   {0, SEEK_END, 0, 10}, {4, SEEK_END, 0, 6},
        {12, SEEK_SET, -1, 10}, {1, 7, -1, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OggMemory_Seek(&m, c.offset, c.whence), c.result) << c.offset << " " << c.whence;
        EXPECT_EQ(OggMemory_Tell(&m), c.position) << c.offset << " " << c.whence;
    }
    EXPECT_EQ(OggMemory_Close(&m), 0);
}

TEST_F(OggTest, DecompressedSoundPlaysTheDecodersSamples)
{
    const std::vector<uint8_t> ogg = ReadFixture("mono_short");
    ConsoleRecorder debug(&g_DebugConsole);
    const int32_t id = AddOgg("tone", ogg, 103);
    EXPECT_EQ(debug.Count("Decoding ogg tone ...\n"), 1);
    const AudioSoundData* r = Audio_GetSoundData(id);
    ASSERT_GT(r->mixerBuffer, 0);
    const std::vector<int16_t> ref = Reference(ogg);
    ASSERT_EQ(ref.size(), 10000u);
    int32_t size = 0;
    Mixer_GetBufferInt(uint32_t(r->mixerBuffer), AL_SIZE, &size);
    EXPECT_EQ(size, 20000);

    const int32_t voice = Audio_PlaySimpleSound(id, 1.0, 0);
    ASSERT_GE(voice, kAudioFirstVoiceId);
    const std::vector<float> out = Block(9999);
    for (size_t i = 0; i < 9999; ++i) {
        ASSERT_NEAR(out[2 * i], ref[i] / 32768.0f * kCentre, 1e-5f) << i;
        ASSERT_NEAR(out[2 * i + 1], ref[i] / 32768.0f * kCentre, 1e-5f) << i;
    }
}

namespace {
// A whole-sound decode as a plain ov_read loop makes it: into a buffer of the
// stream's length in frames of its first link's channels.
std::vector<uint8_t> PlainDecode(const std::vector<uint8_t>& bytes)
{
    OggMemory memory{bytes.data(), int64_t(bytes.size()), 0};
    OggVorbis_File vf;
    EXPECT_EQ(Ogg_OpenMemory(&memory, &vf), 0);
    const int channels = ov_info(&vf, -1)->channels;
    std::vector<uint8_t> out(size_t(ov_pcm_total(&vf, -1)) * (channels == 1 ? 2 : 4));
    size_t done = 0;
    int bitstream = 0;
    for (long got; done < out.size() &&
                   (got = ov_read(&vf, reinterpret_cast<char*>(out.data() + done), int(out.size() - done), &bitstream)) > 0;)
        done += size_t(got);
    out.resize(done);
    ov_clear(&vf);
    return out;
}

// The pages of a stream with another serial number (their checksums made
// again), so that joined to a stream of the first number it makes a chain of
// two links.
std::vector<uint8_t> WithSerial(std::vector<uint8_t> ogg, uint32_t serial)
{
    for (size_t at = 0; at + 27 <= ogg.size();) {
        uint8_t* page = &ogg[at];
        EXPECT_EQ(memcmp(page, "OggS", 4), 0);
        const size_t segments = page[26];
        size_t length = 27 + segments;
        for (size_t i = 0; i < segments; ++i) length += page[27 + i];
        for (int i = 0; i < 4; ++i) page[14 + i] = uint8_t(serial >> (8 * i));
        memset(page + 22, 0, 4);
        uint32_t crc = 0;
        for (size_t i = 0; i < length; ++i) {
            crc ^= uint32_t(page[i]) << 24;
            for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
        for (int i = 0; i < 4; ++i) page[22 + i] = uint8_t(crc >> (8 * i));
        at += length;
    }
    return ogg;
}

std::vector<uint8_t> Joined(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    std::vector<uint8_t> out = a;
    const std::vector<uint8_t> second = WithSerial(b, 0x5EC0DD);
    out.insert(out.end(), second.begin(), second.end());
    return out;
}
}  // namespace

// The whole-sound decode packs the decoder's samples itself after asking
// ov_read for each packet's first frame: the buffer holds the plain loop's
// bytes, mono and stereo, and over chained streams whose links change the
// channel count either way.
TEST_F(OggTest, DecompressedBytesAreThePlainDecodersBytes)
{
    const std::vector<uint8_t> mono = ReadFixture("mono_short"), stereo = ReadFixture("stereo_loop");
    const struct {
        const char* what;
        std::vector<uint8_t> ogg;
    } cases[] = {
        {"mono", mono},
        {"stereo", stereo},
        {"ten seconds", ReadFixture("stereo_10s")},
        {"mono then stereo", Joined(mono, stereo)},
        {"stereo then mono", Joined(stereo, mono)},
        {"two mono links", Joined(ReadFixture("sync_a"), ReadFixture("sync_b"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OggMemory memory{c.ogg.data(), int64_t(c.ogg.size()), 0};
        OggVorbis_File vf;
        ASSERT_EQ(Ogg_OpenMemory(&memory, &vf), 0);
        const long links = ov_streams(&vf);
        ov_clear(&vf);
        EXPECT_EQ(links, std::string(c.what).find(" then ") != std::string::npos || std::string(c.what) == "two mono links" ? 2 : 1);
        const std::vector<uint8_t> expected = PlainDecode(c.ogg);
        ASSERT_FALSE(expected.empty());
        const int32_t id = AddOgg(c.what, c.ogg, 103);
        const AudioSoundData* r = Audio_GetSoundData(id);
        ASSERT_GT(r->mixerBuffer, 0);
        MixerCall call;
        const MixerBuffer* b = Mixer_FindBuffer(call.context(), uint32_t(r->mixerBuffer));
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->size, expected.size());
        EXPECT_EQ(memcmp(b->data, expected.data(), expected.size()), 0);
    }
}

TEST_F(OggTest, DataThatIsNotOggDecodesToNothing)
{
    ConsoleRecorder debug(&g_DebugConsole);
    const int32_t id = AddOgg("junk", std::vector<uint8_t>(300, 0x5A), 103);
    EXPECT_LE(Audio_GetSoundData(id)->mixerBuffer, 0);
    EXPECT_NE(debug.text.find("opening ogg stream for junk\n"), std::string::npos) << debug.text;
}

TEST_F(OggTest, StreamInformationFillsTheRecord)
{
    const std::vector<uint8_t> ogg = ReadFixture("stereo_loop");
    const int32_t id = AddOgg("loop", ogg, 102);
    AudioSoundData* r = Audio_GetSoundData(id);
    Ogg_ReadStreamInfo(r);
    EXPECT_EQ(r->sampleRate, 48000);
    EXPECT_EQ(r->channels, 2);
    EXPECT_EQ(r->totalFrames, 30000);
    EXPECT_FLOAT_EQ(r->length, 30000.0f / 48000.0f);
    EXPECT_NEAR(Audio_GetSoundLength(id), 0.625, 1e-6);
}

TEST_F(OggTest, StreamedSoundPlaysThroughAndItsVoiceIsReleased)
{
    const std::vector<uint8_t> ogg = ReadFixture("mono_short");  // 20,000 bytes of samples
    const std::vector<int16_t> ref = Reference(ogg);
    const int32_t id = AddOgg("stream", ogg, 102);
    const int32_t voiceId = Audio_PlaySimpleSound(id, 1.0, 0);
    ASSERT_GE(voiceId, kAudioFirstVoiceId);
    const uint32_t source = StartedSource(voiceId);
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 2);  // 16,384 and 3,616 bytes
    const std::vector<float> out = MixStream(source, 12000);
    for (size_t i = 0; i < 9999; ++i)
        ASSERT_NEAR(out[2 * i], ref[i] / 32768.0f * kCentre, 1e-5f) << i;
    for (size_t i = 10000; i < 12000; ++i) ASSERT_EQ(out[2 * i], 0.0f) << i;
    // The thread ends the channel once the source has stopped; the next tick
    // releases the voice.
    AudioVoice* v = Voice(voiceId);
    EXPECT_TRUE(WaitFor([&] { return !COggAudio::FindChannel(v->sourceSlot, -1)->playing; }));
    EXPECT_TRUE(v->active);
    Audio_Tick();
    EXPECT_FALSE(v->active);
}

TEST_F(OggTest, LoopingStreamRestartsWithoutAGap)
{
    const std::vector<uint8_t> ogg = ReadFixture("stereo_loop");
    int channels = 0;
    const std::vector<int16_t> ref = Reference(ogg, &channels);
    ASSERT_EQ(channels, 2);
    const size_t frames = ref.size() / 2;
    const int32_t id = AddOgg("loop", ogg, 102);
    const int32_t voiceId = Audio_PlaySimpleSound(id, 1.0, 1);
    const uint32_t source = StartedSource(voiceId);
    // A looping stream keeps both buffers queued.
    const std::vector<float> out = MixStream(source, frames * 5 / 2, 512, 2);
    for (size_t i = 0; i < frames * 5 / 2; ++i)
        for (size_t c = 0; c < 2; ++c)
            ASSERT_NEAR(out[2 * i + c], ref[2 * (i % frames) + c] / 32768.0f * kCentre, 1e-5f) << i << " " << c;
}

TEST_F(OggTest, VoicesMapOntoThreadsAndChannels)
{
    const int32_t id = AddOgg("loop", ReadFixture("stereo_loop"), 102);
    AudioSoundData* r = Audio_GetSoundData(id);
    EXPECT_EQ(COggAudio::PlaySound(9, r, false, 0.0f, 1, -1), 2);
    EXPECT_TRUE(COggAudio::ThreadRunning(1));
    for (int t : {0, 2, 3}) EXPECT_FALSE(COggAudio::ThreadRunning(t)) << t;
    for (int v : {1, 5, 9, 125}) {
        SOggChannel* c = COggAudio::FindChannel(v, -1);
        ASSERT_NE(c, nullptr) << v;
        EXPECT_EQ(c->voice, v);
        EXPECT_EQ(c->source, int32_t(Audio_State().sources[size_t(v)])) << v;
    }
    EXPECT_EQ(COggAudio::FindChannel(8, -1), nullptr);
}

TEST_F(OggTest, VoicesPastTheServedChannelsAreRefused)
{
    Audio_SetChannelCount(5);  // 6 channels: 4 served by four threads
    EXPECT_EQ(COggAudio::ServedChannels(), 4);
    const int32_t id = AddOgg("loop", ReadFixture("stereo_loop"), 102);
    ConsoleRecorder debug(&g_DebugConsole);
    for (int v : {4, 5}) EXPECT_EQ(COggAudio::PlaySound(v, Audio_GetSoundData(id), false, 0.0f, 1, -1), -1) << v;
    EXPECT_EQ(debug.Count("COggAudio::PlaySound- voice 4 is past the 4 streamed channels\n"), 1);
    EXPECT_EQ(COggAudio::PlaySound(3, Audio_GetSoundData(id), false, 0.0f, 1, -1), 0);
}

TEST_F(OggTest, FileStreamsAreFoundBesideTheGame)
{
    FileTestTree tree;
    std::filesystem::create_directories(tree.game + "ogg");
    std::filesystem::copy_file(std::string(LX_OGG_FIXTURE_DIR) + "/mono_short.ogg", tree.game + "ogg/mono_short.ogg");
    const int32_t found = AddOgg("file", {}, 7, "ogg\\mono_short.ogg");
    const int32_t missing = AddOgg("gone", {}, 7, "missing.ogg");
    ConsoleRecorder debug(&g_DebugConsole);
    EXPECT_FALSE(Voice(Audio_PlaySimpleSound(missing, 1.0, 0))->active);
    EXPECT_EQ(debug.Count("COggAudio::PlaySound- could not find audio file for sound gone\n"), 1);
    const int32_t voiceId = Audio_PlaySimpleSound(found, 1.0, 0);
    ASSERT_GE(voiceId, kAudioFirstVoiceId);
    const uint32_t source = StartedSource(voiceId);
    const std::vector<int16_t> ref = Reference(ReadFixture("mono_short"));
    const std::vector<float> out = MixStream(source, 4000);
    for (size_t i = 0; i < 4000; ++i) ASSERT_NEAR(out[2 * i], ref[i] / 32768.0f * kCentre, 1e-5f) << i;
}

TEST_F(OggTest, VoicePausedBeforeItsStreamStartsStartsPaused)
{
    const int32_t id = AddOgg("loop", ReadFixture("stereo_loop"), 102);
    const int32_t voiceId = Audio_PlaySimpleSound(id, 1.0, 1);
    Audio_PauseSound(voiceId);  // the thread has not taken the play yet
    const uint32_t source = SourceOf(voiceId);
    EXPECT_TRUE(WaitFor([&] { return SourceInt(source, AL_SOURCE_STATE) == AL_PAUSED; }));
    const std::vector<float> out = Block(512);
    for (float f : out) ASSERT_EQ(f, 0.0f);
    Audio_ResumeSound(voiceId);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
}

TEST_F(OggTest, SyncGroupHoldsItsSoundsInStepAndWraps)
{
    const std::vector<uint8_t> a = ReadFixture("sync_a"), b = ReadFixture("sync_b");
    const std::vector<int16_t> ra = Reference(a), rb = Reference(b);
    const int32_t ida = AddOgg("a", a, 102), idb = AddOgg("b", b, 102);
    const int32_t group = Audio_CreateSyncGroup(true);
    ASSERT_GE(group, 0);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, ida), 0);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, idb), 1);
    Audio_StartSyncGroup(group);
    EXPECT_TRUE(Audio_SyncGroupIsPlaying(group));
    // 0.3 s and 0.5 s long: by 0.4 s the first has wrapped to 0.1 s.
    const size_t frames = 19200 + 4800;
    std::vector<float> out;
    ASSERT_NE(COggAudio::FindSyncGroup(group), nullptr);
    const uint32_t source = COggAudio::FindSyncGroup(group)->source;
    ASSERT_TRUE(WaitFor([&] { return SourceInt(source, AL_SOURCE_STATE) == AL_PLAYING; }));
    out = MixStream(source, frames, 512, 2);
    for (size_t i = 0; i < frames; ++i) {
        float expected = float(ra[i % ra.size()]) + float(rb[i % rb.size()]);
        expected = std::fmax(-32767.0f, std::fmin(32767.0f, expected)) / 32768.0f;
        ASSERT_NEAR(out[2 * i], expected, 1e-4f) << i;
    }
    EXPECT_NEAR(Audio_SyncGroupGetTrackPos(group), 0.5, 0.35);
}

TEST_F(OggTest, SyncGroupRefusesTheSoundPastItsChannelsAndASecondPlay)
{
    const int32_t id = AddOgg("a", ReadFixture("sync_a"), 102);
    const int32_t group = Audio_CreateSyncGroup(false);
    for (int i = 0; i < 32; ++i) ASSERT_EQ(Audio_PlayInSyncGroup(group, id), i);
    ConsoleRecorder debug(&g_DebugConsole);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, id), -1);
    EXPECT_EQ(debug.Count("Too many sounds added to sync group, not adding this one.\n"), 1);
    Audio_StartSyncGroup(group);
    ASSERT_TRUE(WaitFor([&] { return Audio_SyncGroupGetTrackPos(group) > 0.0; }));
    Audio_StartSyncGroup(group);
    ASSERT_TRUE(WaitFor([&] {
        Audio_Tick();
        return debug.Count("OggSyncThread already playing, ignoring new play request\n") == 1;
    }));
    EXPECT_NE(debug.text.find("(0): OggSyncThread already playing"), std::string::npos);
    Audio_DestroySyncGroup(group);
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
    EXPECT_EQ(Audio_SyncGroupGetTrackPos(group), -1.0);
}
