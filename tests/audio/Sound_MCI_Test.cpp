// MP3 music and CD audio over the media command layer: the command sequences
// (against a stand-in that logs them and plays a drive with a disc), the real
// layer's disc-less drive and pass-through, and an MP3 file decoded onto the
// mixer, sample for sample against libmpg123's own decoding.
#include <mpg123.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "Audio_Fixture.h"
#include "audio/Audio_MP3.h"
#include "audio/Sound_MCI.h"
#include "audio/Sound_Main.h"
#include "platform/Platform_MCI.h"
#include "platform/Platform_Paths.h"
#include "Test_Paths.h"

namespace {

constexpr float kCentre = 0.70710677f;

// The stand-in: every command is logged; replies come from a table by
// command, and a command in the failing set answers MCI_ERROR_CANNOT_PLAY.
struct Stand {
    std::vector<std::string> log;
    std::map<std::string, std::string> replies;
    std::vector<std::string> failing;
};
Stand& Fake()
{
    static Stand s;
    return s;
}
uint32_t FakeSend(const char* command, char* reply, uint32_t size)
{
    Stand& s = Fake();
    s.log.push_back(command);
    if (reply && size > 0) reply[0] = 0;
    for (const std::string& f : s.failing)
        if (f == command) return MCI_ERROR_CANNOT_PLAY;
    const auto it = s.replies.find(command);
    if (it != s.replies.end() && reply && size > 0) snprintf(reply, size, "%s", it->second.c_str());
    return 0;
}

// The commands logged since the last call, those starting with `prefix` only.
std::vector<std::string> Taken(const std::string& prefix = "")
{
    std::vector<std::string> out;
    for (const std::string& c : Fake().log)
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    Fake().log.clear();
    return out;
}

class SoundMCITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fake() = Stand();
        m_saved = SoundMCI_Sender();
        SoundMCI_SetSender(FakeSend);
        SoundMCI_Reset();
        Paths_SetGamePath("/games/g/data.win");
    }
    void TearDown() override
    {
        SoundMCI_SetSender(m_saved);
        SoundMCI_Reset();
        Paths_Reset();
        Sound_State().musicVolume = 1.0f;
    }
    // A drive holding a disc of 10 tracks.
    void Disc(const char* mode = "stopped", const char* position = "02:01:05:00")
    {
        Fake().replies = {{"status cdaudio media present", "true"},
                          {"status cdaudio number of tracks", "10"},
                          {"status cdaudio mode", mode},
                          {"status cdaudio position", position}};
    }
    MciSendFn m_saved = nullptr;
};

TEST_F(SoundMCITest, MusicOpensPlaysAndClosesItsAlias)
{
    Sound_State().musicVolume = 0.5f;
    MP3_Play("music\\theme.mp3", true);
    EXPECT_EQ(Taken(), (std::vector<std::string>{
                           "open \"/games/g/music/theme.mp3\" type mpegvideo alias MediaFile1",
                           "set MediaFile1 time format milliseconds", "set MediaFile1 seek exactly on",
                           "play MediaFile1 repeat", "setaudio MediaFile1 volume to 500"}));
    // Stopping an active alias frees its number.
    Fake().replies["status MediaFile1 mode"] = "Playing";
    MP3_Stop();
    EXPECT_EQ(Taken(), (std::vector<std::string>{"status MediaFile1 mode", "seek MediaFile1 to start",
                                                 "stop MediaFile1", "close MediaFile1"}));
    EXPECT_EQ(MP3_AliasNumber(), 0);
    MP3_Play("/abs/one.mp3", false);
    EXPECT_EQ(Taken("open")[0], "open \"/abs/one.mp3\" type mpegvideo alias MediaFile1");
    // A piece that ended by itself is not closed: the next takes number 2.
    Fake().replies["status MediaFile1 mode"] = "stopped";
    MP3_Stop();
    EXPECT_EQ(Taken(), (std::vector<std::string>{"status MediaFile1 mode"}));
    MP3_Play("two.mp3", false);
    EXPECT_EQ(Taken("open")[0], "open \"/games/g/two.mp3\" type mpegvideo alias MediaFile2");
    EXPECT_EQ(MP3_AliasNumber(), 2);
}

TEST_F(SoundMCITest, VolumeGoesOnlyToAnOpenAlias)
{
    MP3_SetVolume(0.5f);
    EXPECT_TRUE(Taken().empty());
    MP3_Play("a.mp3", false);
    Taken();
    MP3_SetVolume(0.25f);
    EXPECT_EQ(Taken(), (std::vector<std::string>{"setaudio MediaFile1 volume to 250"}));
}

TEST_F(SoundMCITest, FailingMusicCommandsPrintTheirLineAndGoOn)
{
    ConsoleRecorder debug(&g_DebugConsole);
    Fake().failing = {"open \"/games/g/x.mp3\" type mpegvideo alias MediaFile1", "play MediaFile1",
                      "setaudio MediaFile1 volume to 1000", "status MediaFile1 mode"};
    MP3_Play("x.mp3", false);
    EXPECT_EQ(Taken().size(), 5u);
    EXPECT_FALSE(MP3_IsActive());
    EXPECT_EQ(debug.text, "error opening mp3 file /games/g/x.mp3 - The file cannot be played.\n"
                          "error playing file for /games/g/x.mp3 - The file cannot be played.\n"
                          "error setting mp3 volume to 1(1000) - The file cannot be played.\n"
                          "error getting mp3 status - The file cannot be played.\n");
    EXPECT_EQ(MP3_AliasNumber(), 1);
}

TEST_F(SoundMCITest, CdCommandsFollowTheDisc)
{
    struct Case {
        const char* name;
        std::function<void()> run;
        const char* mode;
        const char* position;
        std::string sent;  // the last command of interest, "" for none
        const char* prefix;
    };
    const Case cases[] = {
        {"play 3..2", [] { CD_Play(3, 2); }, "stopped", "", "", "play"},
        {"play 0..99", [] { CD_Play(0, 99); }, "stopped", "", "play cdaudio from 1", "play"},
        {"play 2..4", [] { CD_Play(2, 4); }, "stopped", "", "play cdaudio from 2 to 5", "play"},
        {"set track position", [] { CD_SetTrackPosition(125000); }, "stopped", "02:01:00:00",
         "seek cdaudio to 2:2:5", "seek"},
        {"set track position playing", [] { CD_SetTrackPosition(61000); }, "playing", "03:00:00:00",
         "play cdaudio from 3:1:1", "play"},
        {"set position playing", [] { CD_SetPosition(5000); }, "playing", "", "play cdaudio from 5000", "play"},
        {"set position stopped", [] { CD_SetPosition(5000); }, "stopped", "", "seek cdaudio to 5000", "seek"},
        {"resume", [] { CD_Resume(); }, "paused", "", "play cdaudio", "play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Disc(c.mode, c.position);
        c.run();
        const std::vector<std::string> sent = Taken(c.prefix);
        EXPECT_EQ(sent.empty() ? "" : sent.back(), c.sent);
        EXPECT_LE(sent.size(), 1u);
    }
    Disc("stopped", "02:03:45:10");
    EXPECT_TRUE(CD_IsPaused());
    EXPECT_FALSE(CD_IsPlaying());
    EXPECT_EQ(CD_TrackPosition(), 3 * 60000 + 45 * 1000);
    EXPECT_EQ(CD_Track(), 2);
    EXPECT_EQ(CD_TrackCount(), 10);
    EXPECT_EQ(CD_TrackLength(11), 0);
    EXPECT_EQ(CD_TrackLength(0), 0);
    Fake().replies["status cdaudio length track 4"] = "183000";
    Taken();
    EXPECT_EQ(CD_TrackLength(4), 183000);
    EXPECT_EQ(Taken("set"), (std::vector<std::string>{"set cdaudio time format milliseconds wait",
                                                      "set cdaudio time format tmsf wait"}));
    Fake().replies["status cdaudio position"] = "2:5";  // too short for minutes and seconds
    EXPECT_EQ(CD_TrackPosition(), 0);
}

TEST_F(SoundMCITest, WithoutADiscQueriesGiveNothingAndActionsStay)
{
    // The stand-in answers nothing to "media present".
    EXPECT_FALSE(CD_MediaPresent());
    for (int32_t v : {CD_TrackCount(), CD_Track(), CD_Length(), CD_Position(), CD_TrackPosition(), CD_TrackLength(1)})
        EXPECT_EQ(v, 0);
    Taken();
    CD_Play(1, 2);
    CD_Stop();
    CD_Pause();
    CD_Resume();
    CD_SetPosition(1);
    CD_SetTrackPosition(1);
    for (const std::string& c : Taken()) EXPECT_TRUE(c == "open cdaudio" || c == "status cdaudio media present") << c;
    CD_Init();
    CD_OpenDoor();
    CD_CloseDoor();
    EXPECT_EQ(Taken(), (std::vector<std::string>{"close cdaudio", "open cdaudio", "open cdaudio",
                                                 "set cdaudio door open", "open cdaudio", "set cdaudio door closed"}));
}

TEST(SoundMCILayerTest, TheRealLayerHasNoDiscAndPassesCommandsThrough)
{
    EXPECT_FALSE(CD_MediaPresent());
    EXPECT_EQ(CD_TrackCount(), 0);
    EXPECT_EQ(MCI_Command("status cdaudio media present"), "false");
    EXPECT_EQ(MCI_Command("open cdaudio"), "");
    EXPECT_EQ(MCI_Command("what is this"), "");
    EXPECT_EQ(MCI_Command(nullptr), "");
}

// ---------------------------------------------------------------- decoding

std::string Fixture(const char* name) { return std::string(LX_MP3_FIXTURE_DIR) + "/" + name; }

// libmpg123's own decoding of the whole file, in 16-bit samples, `laps`
// times over with a seek to the start between laps (as a repeating piece
// does: a decoder started again after a seek may differ from a fresh one in
// the last bit).
std::vector<int16_t> Reference(const std::string& path, int* channels, int laps = 1)
{
    mpg123_init();
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(h);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i) mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    EXPECT_EQ(mpg123_open(h, path.c_str()), MPG123_OK);
    long rate = 0;
    int encoding = 0;
    mpg123_getformat(h, &rate, channels, &encoding);
    std::vector<int16_t> out;
    unsigned char chunk[8192];
    for (int lap = 0; lap < laps; ++lap) {
        if (lap > 0) mpg123_seek(h, 0, SEEK_SET);
        for (;;) {
            size_t got = 0;
            const int r = mpg123_read(h, chunk, sizeof chunk, &got);
            out.insert(out.end(), reinterpret_cast<int16_t*>(chunk), reinterpret_cast<int16_t*>(chunk + got));
            if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
        }
    }
    mpg123_close(h);
    mpg123_delete(h);
    return out;
}

using audiotest::WaitFor;

class MP3PlayTest : public MixerTest {
protected:
    void SetUp() override
    {
        MixerTest::SetUp();
        UseDevice(AL_FORMAT_STEREO_FLOAT32, 44100);
        SoundMCI_Reset();
    }
    void TearDown() override
    {
        MCI_CloseAll();
        SoundMCI_Reset();
        Sound_State().musicVolume = 1.0f;
        MixerTest::TearDown();
    }
    // The piece's source: the one the mixer made last.
    uint32_t PieceSource()
    {
        uint32_t last = 0;
        for (MixerSource* s = m_context->sourceHead; s; s = s->next) last = s->id;
        return last;
    }
    // Mixes `frames` frames in small blocks, each once the thread has
    // refilled what the last one used.
    std::vector<float> MixPiece(uint32_t source, size_t frames)
    {
        std::vector<float> out;
        while (out.size() < frames * 2) {
            EXPECT_TRUE(WaitFor([&] {
                const int32_t state = SourceInt(source, AL_SOURCE_STATE);
                return state != AL_PLAYING || SourceInt(source, AL_BUFFERS_PROCESSED) == 0;
            }));
            const std::vector<float> b = Block(512);
            out.insert(out.end(), b.begin(), b.end());
        }
        out.resize(frames * 2);
        return out;
    }
};

TEST_F(MP3PlayTest, MusicSoundsAsTheDecoderDecodesItAtTheMusicVolume)
{
    int channels = 0;
    const std::vector<int16_t> ref = Reference(Fixture("stereo_tone.mp3"), &channels);
    ASSERT_EQ(channels, 2);
    ASSERT_GT(ref.size(), 44100u);
    Sound_State().musicVolume = 0.5f;
    MP3_Play(Fixture("stereo_tone.mp3").c_str(), false);
    ASSERT_EQ(MP3_AliasNumber(), 1);
    EXPECT_EQ(MCI_Command("status MediaFile1 mode"), "playing");
    const uint32_t source = PieceSource();
    const size_t frames = ref.size() / 2;
    const std::vector<float> out = MixPiece(source, frames + 2048);
    for (size_t i = 0; i + 1 < frames; ++i)
        for (size_t c = 0; c < 2; ++c)
            ASSERT_NEAR(out[2 * i + c], ref[2 * i + c] / 32768.0f * kCentre * 0.5f, 1e-5f) << i << " " << c;
    for (size_t i = frames; i < frames + 2048; ++i) ASSERT_EQ(out[2 * i], 0.0f) << i;
    // Played through: the piece lets go of its decoder and source, and its
    // alias stays open, stopped.
    EXPECT_TRUE(WaitFor([&] { return MCI_Command("status MediaFile1 mode") == "stopped"; }));
    EXPECT_EQ(MCI_OpenCount(), 1);
    EXPECT_FALSE(MP3_IsActive());
    MP3_Play(Fixture("mono_tone.mp3").c_str(), false);
    EXPECT_EQ(MP3_AliasNumber(), 2);
    EXPECT_EQ(MCI_OpenCount(), 2);
}

TEST_F(MP3PlayTest, ARepeatingPieceRunsOnFromItsStart)
{
    int channels = 0;
    const std::vector<int16_t> ref = Reference(Fixture("mono_tone.mp3"), &channels, 3);
    ASSERT_EQ(channels, 1);
    UseDevice(AL_FORMAT_STEREO_FLOAT32, 48000);
    EXPECT_EQ(MCI_Command(("open \"" + Fixture("mono_tone.mp3") + "\" type mpegvideo alias tune").c_str()), "");
    ASSERT_EQ(MCI_OpenCount(), 1);
    MCI_Command("play tune repeat");
    const uint32_t source = PieceSource();
    const size_t frames = ref.size() / 3;
    const std::vector<float> out = MixPiece(source, frames * 5 / 2);
    for (size_t i = 0; i < frames * 5 / 2; ++i) ASSERT_NEAR(out[2 * i], ref[i] / 32768.0f * kCentre, 1e-5f) << i;
    MCI_Command("stop tune");
    EXPECT_EQ(MCI_Command("status tune mode"), "stopped");
    for (float f : Block(512)) ASSERT_EQ(f, 0.0f);
    // Back to the start and on again.
    MCI_Command("seek tune to start");
    MCI_Command("play tune");
    const std::vector<float> again = MixPiece(source, 2000);
    for (size_t i = 0; i < 2000; ++i) ASSERT_NEAR(again[2 * i], ref[i] / 32768.0f * kCentre, 1e-5f) << i;
}

TEST_F(MP3PlayTest, AFileThatIsNotMP3DoesNotOpen)
{
    EXPECT_EQ(MP3Piece_Open("/nonexistent/file.mp3"), nullptr);
    char reply[8];
    EXPECT_EQ(MCI_SendString("open \"/nonexistent/x.mp3\" type mpegvideo alias m", reply, sizeof reply),
              uint32_t(MCI_ERROR_CANNOT_PLAY));
}

}  // namespace
