// The media command layer: the commands it takes for an "mpegvideo" file
// (played by a stand-in player here), the disc-less "cdaudio" device, and
// refusals with their texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Platform_MCI.h"

namespace {

// A stand-in player that logs what it is asked.
struct FakeMedia {
    std::string path;
    MciMode mode = MCI_MODE_STOPPED;
};
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}
void* Open(const char* path)
{
    Log().push_back(std::string("open ") + path);
    if (std::string(path).find("bad") != std::string::npos) return nullptr;
    return new FakeMedia{path};
}
void Close(void* m)
{
    Log().push_back("close " + static_cast<FakeMedia*>(m)->path);
    delete static_cast<FakeMedia*>(m);
}
void Play(void* m, bool repeat)
{
    Log().push_back(repeat ? "play repeat" : "play");
    static_cast<FakeMedia*>(m)->mode = MCI_MODE_PLAYING;
}
void Stop(void* m)
{
    Log().push_back("stop");
    static_cast<FakeMedia*>(m)->mode = MCI_MODE_STOPPED;
}
void SeekStart(void*) { Log().push_back("seek start"); }
void SetVolume(void*, int32_t v) { Log().push_back("volume " + std::to_string(v)); }
MciMode Mode(void* m) { return static_cast<FakeMedia*>(m)->mode; }

class MCITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = MCI_MediaHooks();
        MciMediaHooks h;
        h.open = Open;
        h.close = Close;
        h.play = Play;
        h.stop = Stop;
        h.seekStart = SeekStart;
        h.setVolume = SetVolume;
        h.mode = Mode;
        MCI_SetMediaHooks(&h);
        Log().clear();
    }
    void TearDown() override
    {
        MCI_CloseAll();
        MCI_SetMediaHooks(&m_saved);
    }
    // Sends the command; its code, with the reply in m_reply.
    uint32_t Send(const std::string& command)
    {
        m_reply[0] = 'x';
        return MCI_SendString(command.c_str(), m_reply, sizeof m_reply);
    }
    MciMediaHooks m_saved;
    char m_reply[64] = {};
};

TEST_F(MCITest, MusicCommandsReachThePlayer)
{
    struct Step {
        const char* command;
        uint32_t code;
        const char* reply;
        const char* log;  // what the player was asked, "" for nothing
    };
    const Step steps[] = {
        {"open \"/g/My Music/a.mp3\" type mpegvideo alias MediaFile1", MCI_OK, "", "open /g/My Music/a.mp3"},
        {"set MediaFile1 time format milliseconds", MCI_OK, "", ""},
        {"set MediaFile1 seek exactly on", MCI_OK, "", ""},
        {"status MediaFile1 mode", MCI_OK, "stopped", ""},
        {"play MediaFile1 repeat", MCI_OK, "", "play repeat"},
        {"STATUS mediafile1 MODE", MCI_OK, "playing", ""},
        {"setaudio MediaFile1 volume to 500", MCI_OK, "", "volume 500"},
        {"setaudio MediaFile1 volume to 1001", MCI_ERROR_OUT_OF_RANGE, "", ""},
        {"setaudio MediaFile1 volume to -3", MCI_ERROR_OUT_OF_RANGE, "", ""},
        {"open \"/g/b.mp3\" type mpegvideo alias MediaFile1", MCI_ERROR_ALIAS_IN_USE, "", ""},
        {"open \"/g/bad.mp3\" type mpegvideo alias MediaFile2", MCI_ERROR_CANNOT_PLAY, "", "open /g/bad.mp3"},
        {"open \"/g/unterminated.mp3 type mpegvideo alias MediaFile2", MCI_ERROR_UNRECOGNIZED, "", ""},
        {"open \"/g/c.mp3\" type waveaudio alias MediaFile2", MCI_ERROR_UNRECOGNIZED, "", ""},
        {"status MediaFile2 mode", MCI_ERROR_NOT_OPEN, "", ""},
        {"status MediaFile1 length", MCI_ERROR_UNRECOGNIZED, "", ""},
        {"pause MediaFile1", MCI_ERROR_UNRECOGNIZED, "", ""},
        {"seek MediaFile1 to start", MCI_OK, "", "seek start"},
        {"stop MediaFile1", MCI_OK, "", "stop"},
        {"play MediaFile1", MCI_OK, "", "play"},
        {"close MediaFile1", MCI_OK, "", "close /g/My Music/a.mp3"},
        {"close MediaFile1", MCI_ERROR_NOT_OPEN, "", ""},
        {"", MCI_ERROR_UNRECOGNIZED, "", ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command);
        Log().clear();
        EXPECT_EQ(Send(s.command), s.code);
        EXPECT_STREQ(m_reply, s.reply);
        const std::string log = Log().empty() ? "" : Log().back();
        EXPECT_EQ(log, s.log);
        EXPECT_LE(Log().size(), 1u);
    }
    EXPECT_EQ(MCI_OpenCount(), 0);
}

TEST_F(MCITest, TheCdDriveHasNoDisc)
{
    EXPECT_EQ(Send("status cdaudio media present"), MCI_OK);
    EXPECT_STREQ(m_reply, "false");
    for (const char* command : {"open cdaudio", "close cdaudio", "status cdaudio mode", "play cdaudio from 1",
                                "set cdaudio time format tmsf wait", "set cdaudio door open", "seek cdaudio to 5"}) {
        EXPECT_EQ(Send(command), MCI_ERROR_NO_CD) << command;
        EXPECT_STREQ(m_reply, "") << command;
    }
    EXPECT_EQ(Send("eject cdaudio"), MCI_ERROR_UNRECOGNIZED);
}

TEST_F(MCITest, ErrorTextsAreTheLayersOwn)
{
    char text[128];
    for (uint32_t code = MCI_ERROR_UNRECOGNIZED; code <= MCI_ERROR_OUT_OF_RANGE; ++code) {
        EXPECT_TRUE(MCI_GetErrorString(code, text, sizeof text));
        EXPECT_GT(strlen(text), 10u) << code;
    }
    EXPECT_TRUE(MCI_GetErrorString(MCI_ERROR_NO_CD, text, sizeof text));
    EXPECT_STREQ(text, "CD audio is not available.");
    EXPECT_FALSE(MCI_GetErrorString(99, text, sizeof text));
    EXPECT_STREQ(text, "Unknown error 99");
    // A short area gets what fits.
    EXPECT_TRUE(MCI_GetErrorString(MCI_ERROR_NOT_OPEN, text, 6));
    EXPECT_STREQ(text, "No de");
}

TEST_F(MCITest, WithoutAPlayerNothingOpens)
{
    MCI_SetMediaHooks(nullptr);
    EXPECT_EQ(Send("open \"/g/a.mp3\" type mpegvideo alias MediaFile1"), MCI_ERROR_CANNOT_PLAY);
    EXPECT_EQ(MCI_OpenCount(), 0);
}

}  // namespace
