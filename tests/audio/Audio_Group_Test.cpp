// Audio groups end to end in process: the builder writes AGRP, SOND and the
// group's file; the engine's readers take them, a load thread prepares the
// group's sounds, the tick announces the load once, and unloading waits for
// the group's voices to go quiet.
#include <json-c/json.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Audio_Fixture.h"
#include "audio/Audio_Group.h"
#include "datafile/DataFile.h"
#include "gamedata/Loader_Wad.h"
#include "library/async/Async_Requests.h"
#include "library/json/Json_Main.h"
#include "support/FileTestTree.h"

namespace {

struct Posted {
    int32_t subType;
    std::string map;
};
std::vector<Posted>& Events()
{
    static std::vector<Posted> events;
    return events;
}
void Record(int32_t subType, int32_t map)
{
    json_object* o = Json_FromMap(map);
    Events().push_back({subType, o ? json_object_to_json_string_ext(o, JSON_C_TO_STRING_PLAIN) : ""});
    if (o) json_object_put(o);
}

// A chunk's content and length in a built file.
bool FindChunk(const std::vector<uint8_t>& file, const char* tag, const uint8_t** content, uint32_t* length)
{
    for (size_t at = 8; at + 8 <= file.size();) {
        const uint32_t n = Wad_Read32(file.data() + at + 4);
        if (memcmp(file.data() + at, tag, 4) == 0) {
            *content = file.data() + at + 8;
            *length = n;
            return true;
        }
        at += 8 + size_t(n);
    }
    return false;
}

}  // namespace

class AudioGroupTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        m_savedBase = g_WadBase;
        m_savedSize = g_WadSize;
        Events().clear();
        m_savedAsync = Async_Hooks();
        AsyncHooks hooks;
        hooks.fireEvent = Record;
        Async_SetHooks(&hooks);
        Async_Process();  // whatever earlier tests left
        Events().clear();
    }
    void TearDown() override
    {
        AudioGroup_Destroy();
        Async_SetHooks(&m_savedAsync);
        g_WadBase = m_savedBase;
        g_WadSize = m_savedSize;
        Loader_ClearFailure();
        AudioTest::TearDown();
    }

    // Game "menu" sound in group 0 and `count` sounds in group 1 ("level"),
    // each of 480 samples of value 1000 x (sound + 1); the group file goes
    // into the tree's game folder.
    void Build(int count, FileTestTree& tree)
    {
        datafile::CDataFileBuilder b;
        b.AddAudioGroup("audiogroup_default");
        b.AddAudioGroup("level");
        for (int i = 0; i <= count; ++i) {
            datafile::SSound s;
            s.name = i == 0 ? "menu" : "level_" + std::to_string(i);
            s.groupOrPreload = i == 0 ? 0 : 1;
            s.data = audiotest::Wav(1, 16, 48000,
                                    audiotest::Samples16(std::vector<int16_t>(480, int16_t(1000 * (i + 1)))));
            b.AddSound(s);
        }
        std::string error;
        ASSERT_TRUE(b.Build(m_file, error)) << error;
        ASSERT_EQ(b.AudioGroupFiles().size(), 1u);
        EXPECT_EQ(b.AudioGroupFiles()[0].first, "audiogroup1.dat");
        m_groupFile = b.AudioGroupFiles()[0].second;
        std::ofstream(tree.game + "audiogroup1.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(m_groupFile.data()), std::streamsize(m_groupFile.size()));
        g_WadBase = m_file.data();
        g_WadSize = m_file.size();
        const uint8_t* c = nullptr;
        uint32_t n = 0;
        ASSERT_TRUE(FindChunk(m_file, "AGRP", &c, &n));
        ASSERT_TRUE(AudioGroup_Load(c, n, m_file.data(), m_file.size()));
        ASSERT_TRUE(FindChunk(m_file, "SOND", &c, &n));
        ASSERT_TRUE(Audio_Load(c, n));
        ASSERT_TRUE(FindChunk(m_file, "AUDO", &c, &n));
        ASSERT_TRUE(Audio_WAVs(c, n, m_file.data(), m_file.size(), 0));
        Audio_PrepareSounds();
    }

    void WaitLoaded(int32_t group)
    {
        for (int i = 0; i < 400 && !AudioGroup_IsLoaded(group); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Audio_Tick();
        }
        ASSERT_TRUE(AudioGroup_IsLoaded(group));
    }

    std::vector<uint8_t> m_file, m_groupFile;
    AsyncHooks m_savedAsync;
    uint8_t* m_savedBase = nullptr;
    size_t m_savedSize = 0;
};

TEST_F(AudioGroupTest, TheFileNamesTheGroupsAndGroupZeroIsAlwaysLoaded)
{
    FileTestTree tree;
    Build(2, tree);
    EXPECT_EQ(AudioGroup_Count(), 2);
    EXPECT_STREQ(AudioGroup_GetName(1), "level");
    EXPECT_STREQ(AudioGroup_GetName(2), "<undefined>");
    EXPECT_STREQ(AudioGroup_GetName(-1), "<undefined>");
    EXPECT_FALSE(AudioGroup_LoadGroup(0));
    EXPECT_TRUE(AudioGroup_IsLoaded(0));
    EXPECT_EQ(AudioGroup_GetLoadProgress(0), 100);
    EXPECT_FALSE(AudioGroup_IsLoaded(1));
    EXPECT_EQ(AudioGroup_GetLoadProgress(1), 0);
    EXPECT_GT(Audio_GetSoundData(0)->mixerBuffer, 0);   // group 0 prepared at start-up
    EXPECT_LE(Audio_GetSoundData(1)->mixerBuffer, 0);   // group 1 waits for its load
}

TEST_F(AudioGroupTest, LoadingPreparesTheGroupAndPostsOneEvent)
{
    FileTestTree tree;
    Build(4, tree);
    ConsoleRecorder debug(&g_DebugConsole);
    ASSERT_TRUE(AudioGroup_LoadGroup(1));
    EXPECT_FALSE(AudioGroup_LoadGroup(1));  // already loading
    WaitLoaded(1);
    Audio_Tick();
    Async_Process();
    EXPECT_EQ(debug.Count("Audio group 1 -> Loading...\n"), 1);
    EXPECT_EQ(debug.Count("Audio group 1 -> Loaded\n"), 1);
    EXPECT_EQ(AudioGroup_GetLoadProgress(1), 100);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].subType, 72);
    EXPECT_NE(Events()[0].map.find("\"type\":\"audiogroup_load\""), std::string::npos) << Events()[0].map;
    EXPECT_NE(Events()[0].map.find("\"group_id\":1"), std::string::npos) << Events()[0].map;
    // Every sound of the group plays its own samples from the group file.
    for (int32_t id = 1; id <= 4; ++id) {
        Audio_StopAll(true);
        const int32_t voice = Audio_PlaySimpleSound(id, 1.0, 0);
        ASSERT_GE(voice, kAudioFirstVoiceId) << id;
        const std::vector<float> out = Block(16);
        EXPECT_NEAR(out[0], 1000.0f * float(id + 1) / 32768.0f * 0.70710677f, 1e-5f) << id;
    }
}

TEST_F(AudioGroupTest, MissingOrDamagedGroupFilesLeaveTheGroupUnloaded)
{
    FileTestTree tree;
    Build(1, tree);
    const std::string path = tree.game + "audiogroup1.dat";
    const auto put = [&](std::vector<uint8_t> bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    std::vector<uint8_t> wrongTag = m_groupFile, noLength = m_groupFile, pastEnd = m_groupFile, bigCount = m_groupFile;
    memcpy(wrongTag.data() + 8, "SOND", 4);
    memset(noLength.data() + 12, 0, 4);
    pastEnd[20] = 0xF0;  // the entry's offset points past the file
    bigCount[17] = 0x40;  // 16,384 entry offsets in a small chunk
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* line;
    };
    const Case cases[] = {
        {"missing", {}, "Failed to load audiogroup1.dat\n"},
        {"wrong tag", wrongTag, "Format error loading audiogroup1.dat\n"},
        {"no length", noLength, "Format error loading audiogroup1.dat\n"},
        {"entry past the end", pastEnd, "Format error loading audiogroup1.dat\n"},
        {"count past the chunk", bigCount, "Format error loading audiogroup1.dat\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path);
        if (!c.bytes.empty()) put(c.bytes);
        ConsoleRecorder debug(&g_DebugConsole);
        EXPECT_FALSE(AudioGroup_LoadGroup(1)) << c.what;
        EXPECT_EQ(debug.Count(c.line), 1) << c.what << ": " << debug.text;
        EXPECT_FALSE(AudioGroup_IsLoaded(1)) << c.what;
        EXPECT_EQ(AudioGroup_GetLoadProgress(1), 0) << c.what;
        Audio_PlaySimpleSound(1, 1.0, 0);
        EXPECT_EQ(debug.Count("level_1: Audio Group 1 is not loaded\n"), 1) << c.what;
    }
    Audio_Tick();
    Async_Process();
    EXPECT_TRUE(Events().empty());
}

TEST_F(AudioGroupTest, UnloadingWaitsUntilTheGroupIsQuiet)
{
    FileTestTree tree;
    Build(1, tree);
    ASSERT_TRUE(AudioGroup_LoadGroup(1));
    WaitLoaded(1);
    AudioSoundData* r = Audio_GetSoundData(1);
    const uint32_t buffer = uint32_t(r->mixerBuffer);
    const int32_t voiceId = Audio_PlaySimpleSound(1, 1.0, 1);
    AudioVoice* v = Voice(voiceId);
    ConsoleRecorder debug(&g_DebugConsole);
    ASSERT_TRUE(AudioGroup_Unload(1));
    EXPECT_FALSE(AudioGroup_Unload(1));
    for (float f : Block(64)) ASSERT_EQ(f, 0.0f);  // muted at once
    Audio_Tick();
    EXPECT_TRUE(v->active);
    Audio_Tick();
    EXPECT_FALSE(v->active);
    EXPECT_EQ(debug.Count("Audio group 1 -> Unloaded\n"), 0);
    Audio_Tick();
    EXPECT_EQ(debug.Count("Audio group 1 -> Unloaded\n"), 1);
    EXPECT_FALSE(Mixer_IsBuffer(buffer));
    EXPECT_EQ(r->data, nullptr);
    EXPECT_EQ(r->compressedData, nullptr);
    EXPECT_EQ(Audio_GetSoundLength(1), -1.0);
    // And it loads again.
    ASSERT_TRUE(AudioGroup_LoadGroup(1));
    WaitLoaded(1);
    EXPECT_GT(Audio_GetSoundData(1)->mixerBuffer, 0);
}

TEST_F(AudioGroupTest, GroupGainReachesEverySoundOfTheGroup)
{
    FileTestTree tree;
    Build(2, tree);
    AudioGroup_SetGain(1, 0.25f, 0);
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(1), 0.25f);
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(2), 0.25f);
    EXPECT_FLOAT_EQ(Audio_SoundGetGain(0), 1.0f);
}
