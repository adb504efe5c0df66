// The container, the pre-scan of the header and the chunk walk.
#include <cstring>

#include "support/Loader_Support.h"
#include "runtime/Function_Registry.h"
#include "gamedata/Game_Header.h"
#include "shell/Loader_Game.h"
#include "gamedata/Loader_Wad.h"
#include "shell/Runner_CommandLine.h"
#include "platform/Platform_Paths.h"
#include "shell/Runner_State.h"
#include "world/Frame_RateTimer.h"

using datafile::CDataFileBuilder;

TEST_F(LoaderTest, HeaderFieldsArriveThroughPreScanAndWalk)
{
    datafile::SHeader h;
    h.disableDebugger = 1;
    h.overlayName = "Overlay";
    h.configName = "Release";
    h.gameName = "kestra";
    h.gameId = 4242;
    h.firstInstanceId = 123456;
    h.windowWidth = 1024;
    h.windowHeight = 600;
    h.optionFlags = datafile::HEADER_FLAG_FULLSCREEN | datafile::HEADER_FLAG_ROAMING_SAVE;
    h.displayName = "Kestra";
    h.featureFlagsLow = 0x80000004u;
    h.featureFlagsHigh = 0x2000000u;
    h.steamAppId = 480;
    h.roomOrder = {3, 1, 2};
    h.gameSpeed = 30.0f;
    h.afterGameId[0] = 9;
    g_FrameRateTimer.SetFrameRate(0.0);
    CDataFileBuilder b;
    b.Header() = h;
    ASSERT_TRUE(Load(b)) << DebugText();
    EXPECT_TRUE(exits.empty());
    const GameHeader& g = g_GameHeader;
    EXPECT_EQ(g.disableDebugger, 1);
    EXPECT_EQ(Header_DebugMode(), 0);
    EXPECT_STREQ(g.overlayName, "Overlay");
    EXPECT_STREQ(g.configName, "Release");
    EXPECT_STREQ(g.gameName, "kestra");
    EXPECT_STREQ(Paths_GameName(), "kestra");
    EXPECT_STREQ(g.displayName, "Kestra");
    EXPECT_EQ(g.gameId, 4242);
    EXPECT_EQ(g.afterGameId[0], 9);
    EXPECT_EQ(g.firstInstanceId, 123456);
    EXPECT_EQ(Game_WindowWidth(), 1024);
    EXPECT_EQ(Game_WindowHeight(), 600);
    EXPECT_EQ(g.optionFlags, kHeaderFlagFullscreen | kHeaderFlagRoamingSave);
    // Low word sign-extended: the high word reads all ones.
    EXPECT_EQ(g.featureFlags, (int64_t)0xFFFFFFFF80000004ull);
    EXPECT_EQ(g.steamAppId, 480);
    ASSERT_EQ(g.roomOrderCount, 3);
    EXPECT_EQ(Header_RoomOrderAt(0), 3);
    EXPECT_EQ(Header_RoomOrderAt(2), 2);
    EXPECT_EQ(Header_RoomOrderAt(3), -1);
    EXPECT_TRUE(g.hasGameSpeed);
    EXPECT_FLOAT_EQ(g.gameSpeed, 30.0f);
    // The frame-rate timer paces the game from the header on.
    EXPECT_EQ(g_FrameRateTimer.GetFPS(), 30.0);
    EXPECT_TRUE(Header_IsVersion2());
    EXPECT_TRUE(Console_GetStdoutNewlines());  // the console was told
    EXPECT_TRUE(g_NewCodeLayout);
    EXPECT_EQ(g_GameFormatMark, 800);
    // The built-ins were registered by the pre-scan.
    EXPECT_NE(QuietText().find("Fini\n"), std::string::npos);
    std::string q = QuietText();
    EXPECT_LT(q.find("Get Header Information\n"), q.find("InitLXSFunctions\n"));
    EXPECT_NE(q.find("Process Chunk: GEN8   "), std::string::npos);
}

TEST_F(LoaderTest, HeaderFieldsByFormatVersion)
{
    struct Case {
        int version;
        const char* tag;
        int32_t width;        // read only above 7
        int64_t features;     // read from 12
        const char* display;  // read above 9
        int mark;
    } cases[] = {
        {7, "GEN7", 0, -1, "Made with Ludaxis: Kestra", 700},
        {11, "GEN8", 800, -1, "", 800},
        {12, "GENL", 800, 0x4, "", 700},
        {14, "GEN8", 800, 0x4, "", 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CDataFileBuilder b;
        b.Header().tag = c.tag;
        b.Header().formatVersion = (uint8_t)c.version;
        b.Header().windowWidth = 800;
        b.Header().featureFlagsLow = 0x4;
        b.Header().displayName.reset();  // offset 0: empty
        if (c.version <= 7) {
            b.Header().gameName.reset();
            b.Header().majorVersion = 0;
        }
        b.Header().roomOrder = {5};
        ASSERT_TRUE(Load(b)) << DebugText();
        EXPECT_EQ(Game_WindowWidth(), c.width);
        EXPECT_EQ(g_GameHeader.featureFlags, c.features);
        EXPECT_STREQ(g_GameHeader.displayName, c.display);
        EXPECT_EQ(g_GameFormatMark, c.mark);
        EXPECT_EQ(Header_RoomOrderAt(0), 5);  // at 36 for 7, further on for the others
        EXPECT_FALSE(g_NewCodeLayout);
        EXPECT_EQ(Console_GetStdoutNewlines(), c.version > 7);  // from the header's major version
        EXPECT_EQ(Header_IsVersion2(), c.version > 7);
        Function_FreeAll();
    }
}

TEST_F(LoaderTest, InAWindowClearsTheFullscreenBit)
{
    CDataFileBuilder b;
    b.Header().optionFlags = datafile::HEADER_FLAG_FULLSCREEN | datafile::HEADER_FLAG_RESIZABLE;
    g_CommandLine.inAWindow = true;
    bool ok = Load(b);
    g_CommandLine.inAWindow = false;
    ASSERT_TRUE(ok);
    EXPECT_EQ(g_GameHeader.optionFlags, kHeaderFlagResizable);
}

TEST_F(LoaderTest, UnknownAndEmptyChunks)
{
    CDataFileBuilder b;
    b.AddRawChunk("ZZZZ", {1, 2, 3, 4});
    b.AddRawChunk("SPRT", {});
    b.AddRawChunk("DAFL", {7, 7, 7, 7});
    EXPECT_FALSE(Load(b));  // the unknown tag fails the load after the walk
    EXPECT_TRUE(exits.empty());
    std::string d = DebugText();
    uint32_t word;
    memcpy(&word, "ZZZZ", 4);
    EXPECT_NE(d.find("unknown Chunk ZZZZ:" + std::to_string((int)word) + "\n"), std::string::npos) << d;
    // The empty sprite chunk is announced but not handed to its reader.
    EXPECT_NE(QuietText().find("Process Chunk: SPRT   0\n"), std::string::npos);
    EXPECT_EQ(d.find("SPRT chunk"), std::string::npos);
    EXPECT_EQ(d.find("DAFL"), std::string::npos);
}

TEST_F(LoaderTest, DamagedFilesAreRefusedNamingChunkAndOffset)
{
    CDataFileBuilder good;
    good.Header().roomOrder = {0, 1};
    good.AddScript("scr_a", 0);
    good.AddCode({"scr_a", {}, 0, 0, 0, -1, 0});
    const std::vector<uint8_t> base = Build(good);
    const uint32_t gen8 = layout.chunkContent.at("GEN8");
    const uint32_t scpt = layout.chunkContent.at("SCPT");
    const uint32_t code = layout.chunkContent.at("CODE");
    auto put = [](std::vector<uint8_t>& v, size_t at, uint32_t w) { memcpy(&v[at], &w, 4); };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string named;
    };
    std::vector<Case> cases;
    {
        auto v = base;
        v.resize(v.size() - 4);
        cases.push_back({"truncated", v, "chunk FORM at offset 4"});
    }
    {
        auto v = base;
        put(v, gen8 - 4, 0x7FFFFFF0);
        put(v, 4, (uint32_t)v.size() - 8);
        cases.push_back({"chunk past the end", v, "chunk GEN8 at offset " + std::to_string(gen8 - 4)});
    }
    {
        auto v = base;
        put(v, gen8 + 128, 0x10000000);  // room-order count
        cases.push_back({"room count", v, "chunk GEN8 at offset " + std::to_string(gen8 + 128)});
    }
    {
        auto v = base;
        put(v, gen8 + 40, 0xFFFFFF00u);  // game name offset
        cases.push_back({"text outside", v, "chunk GEN8 at offset " + std::to_string(gen8 + 40)});
    }
    {
        auto v = base;
        put(v, scpt, 5000);  // script count
        cases.push_back({"script count", v, "chunk SCPT at offset " + std::to_string(scpt)});
    }
    {
        auto v = base;
        put(v, scpt + 4, (uint32_t)v.size() - 2);  // script record offset
        cases.push_back({"record outside", v, "chunk SCPT at offset " + std::to_string(scpt + 4)});
    }
    {
        auto v = base;
        put(v, code, 0x40000000);  // code count
        cases.push_back({"code count", v, "chunk CODE at offset " + std::to_string(code)});
    }
    {
        // No header at all.
        std::vector<uint8_t> v = {'F', 'O', 'R', 'M', 8, 0, 0, 0, 'S', 'T', 'R', 'G', 0, 0, 0, 0};
        cases.push_back({"no header", v, "chunk FORM at offset 8"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exits.clear();
        Loader_ClearFailure();
        Function_FreeAll();
        EXPECT_FALSE(LoadBytes(c.bytes));
        ASSERT_EQ(exits.size(), 1u) << DebugText();
        EXPECT_EQ(exits[0], 1);
        EXPECT_NE(std::string(Loader_FailureText()).find(c.named), std::string::npos) << Loader_FailureText();
        EXPECT_NE(DebugText().find("The game data file is damaged: " + c.named), std::string::npos);
    }
}

TEST_F(LoaderTest, EveryPrefixOfAFileIsRefusedCleanly)
{
    CDataFileBuilder b;
    b.Header().roomOrder = {0};
    b.AddScript("scr_a", 0);
    b.AddCode({"scr_a", Words({0xC0050000, 0xA0000000, 0, 0}), 0, 0, 0, -1, 0});
    int v = b.AddVariable("hp", -1, 0);
    b.SetVariableCounts(0, 1, 0);
    b.AddVariableRef(v, 0, 0);
    const std::vector<uint8_t> full = Build(b);
    for (size_t n = 0; n < full.size(); n += 3) {
        std::vector<uint8_t> cut(full.begin(), full.begin() + n);
        exits.clear();
        Loader_ClearFailure();
        Function_FreeAll();
        LoadBytes(cut);
        EXPECT_EQ(exits.size(), 1u) << n;
    }
}

namespace {
int s_subGameEnds = 0;
void CountSubGameEnd() { ++s_subGameEnds; }
}  // namespace

TEST_F(LoaderTest, AFailedLoadInASubGameEndsTheSubGameNotTheProcess)
{
    const LoaderHooks installed = Loader_Hooks();
    const bool wasSubGame = g_SubGame;
    LoaderHooks counting;
    counting.endSubGame = CountSubGameEnd;
    Loader_SetHooks(&counting);
    s_subGameEnds = 0;

    g_SubGame = true;
    Loader_Exit(1);
    EXPECT_EQ(s_subGameEnds, 1);
    EXPECT_TRUE(exits.empty());
    // Without the world's hook a sub-game's failed load just returns.
    Loader_SetHooks(nullptr);
    Loader_Exit(1);
    EXPECT_EQ(s_subGameEnds, 1);
    EXPECT_TRUE(exits.empty());
    // The first game ends the process with the code; the hook is not asked.
    Loader_SetHooks(&counting);
    g_SubGame = false;
    Loader_Exit(3);
    EXPECT_EQ(s_subGameEnds, 1);
    EXPECT_EQ(exits, std::vector<int>{3});

    g_SubGame = wasSubGame;
    Loader_SetHooks(&installed);
}
