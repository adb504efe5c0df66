// The options chunk in both layouts, its constants, and options.ini with the
// precedence of the sleep margin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/DataFile.h"
#include "render/Draw_State.h"
#include "library/ini/IniFile.h"
#include "runtime/Constants.h"
#include "runtime/Timing.h"
#include "runtime/vm/VM_Switches.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"
#include "gamedata/Options_Chunk.h"
#include "shell/Options_Ini.h"
#include "gamedata/Options_Constants.h"
#include "shell/Loader_Game.h"
#include "shell/Runner_CommandLine.h"

using namespace datafile;

namespace {
struct OptionsTest : ::testing::Test {
    std::vector<uint8_t> bytes;
    void SetUp() override
    {
        g_CommandLine = CommandLineSettings();
        g_SleepMargin = 10;
        g_Options = GameOptions();
        g_VMSwitches.trace = false;
        g_GameHeader.formatVersion = 0;
        Loader_ClearFailure();
        Options_SetDefaults();
    }
    void TearDown() override
    {
        Options_FreeConstants();
        g_WadBase = nullptr;
        g_WadSize = 0;
        g_SleepMargin = 10;
        g_CommandLine = CommandLineSettings();
        g_VMSwitches.trace = false;
    }
    // Builds a file holding only the options and reads its chunk.
    bool Read(const SOptions& o)
    {
        CDataFileBuilder b;
        b.SetOptions(o);
        std::string error;
        SLayout layout;
        EXPECT_TRUE(b.Build(bytes, error, &layout)) << error;
        g_WadBase = bytes.data();
        g_WadSize = bytes.size();
        const uint32_t at = layout.chunkContent.at("OPTN");
        return Options_Read(bytes.data() + at, layout.chunkLength.at("OPTN"));
    }
    std::vector<std::string> Constants()
    {
        std::vector<std::string> out;
        for (int i = 0; i < Options_GameConstantCount(); ++i)
            out.push_back(std::string(Options_GameConstantName(i)) + "=" + Options_GameConstantValue(i));
        return out;
    }
};
}  // namespace

TEST_F(OptionsTest, BothLayoutsRoundTripEveryUsedField)
{
    for (EOptionsLayout layout : {EOptionsLayout::Old, EOptionsLayout::New}) {
        SCOPED_TRACE(layout == EOptionsLayout::Old ? "older" : "newer");
        SetUp();
        SOptions o;
        o.layout = layout;
        o.fullscreen = true;
        o.newAudio = true;
        o.showCursor = false;
        o.changeDisplayMode = true;
        o.altEnterFullscreen = false;
        o.freezeWhileInactive = true;
        o.abortOnError = true;
        o.windowColour = 0x123456;
        o.colourDepth = 2;
        o.resolution = 4;
        o.frequency = 5;
        o.keptString = "kept";
        if (layout == EOptionsLayout::New) {
            o.collisionTree = true;
            o.boundingBoxMode = true;
        }
        EXPECT_TRUE(Read(o)) << Loader_FailureText();
        EXPECT_TRUE(g_Options.fullscreen);
        EXPECT_TRUE(g_Options.newAudio);
        EXPECT_TRUE(Options_NewAudio());
        EXPECT_FALSE(g_Options.showCursor);
        EXPECT_TRUE(g_Options.changeDisplayMode);
        EXPECT_FALSE(g_Options.altEnterFullscreen);
        EXPECT_TRUE(g_Options.freezeWhileInactive);
        EXPECT_TRUE(g_Options.abortOnError);
        EXPECT_EQ(g_Options.windowColour, 0x123456u);
        EXPECT_EQ(g_Options.colourDepth, 2);
        EXPECT_EQ(g_Options.resolution, 4);
        EXPECT_EQ(g_Options.frequency, 5);
        ASSERT_NE(g_Options.keptString, nullptr);
        EXPECT_STREQ(g_Options.keptString, "kept");
        EXPECT_EQ(g_Options.collisionTree, layout == EOptionsLayout::New);
        EXPECT_EQ(g_Options.boundingBoxMode, layout == EOptionsLayout::New);
        TearDown();
    }
}

TEST_F(OptionsTest, OlderLayoutLeavesCollisionTreeAndInAWindowForcesWindowed)
{
    g_Options.collisionTree = true;
    g_Options.boundingBoxMode = true;
    g_CommandLine.inAWindow = true;
    SOptions o;
    o.layout = EOptionsLayout::Old;
    o.fullscreen = true;
    EXPECT_TRUE(Read(o));
    EXPECT_FALSE(g_Options.fullscreen);
    EXPECT_TRUE(g_Options.collisionTree);
    EXPECT_TRUE(g_Options.boundingBoxMode);
}

TEST_F(OptionsTest, NewerLayoutOfAnotherVersionChangesNothing)
{
    SOptions o;
    o.layoutVersion = 3;
    o.showCursor = false;
    o.windowColour = 1;
    o.constants = {{"A", "1"}, {"@@SleepMargin", "3"}};
    EXPECT_FALSE(Read(o));
    EXPECT_TRUE(g_Options.showCursor);
    EXPECT_EQ(g_Options.windowColour, 0xFFFFFFu);
    EXPECT_EQ(Options_GameConstantCount(), 0);
    EXPECT_EQ(g_SleepMargin, 10);
}

TEST_F(OptionsTest, ConstantsAndTheirSpecialNames)
{
    struct Case {
        const char* drawColour;
        uint32_t expected;
    } cases[] = {{"0xff0000", 0xFF0000u}, {"16711680", 0xFF0000u}, {"0777", 0777u}, {"junk", 0u}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.drawColour);
        SetUp();
        SOptions o;
        o.constants = {{"MAX_LIVES", "3"}, {"@@SleepMargin", " -4x"}, {"VersionMajor", "7"},
                       {"@@DrawColour", k.drawColour}, {"VersionMinor", "12b"}, {"versionmajor", "9"}};
        EXPECT_TRUE(Read(o));
        EXPECT_EQ(g_Options.startDrawColour, k.expected);
        EXPECT_EQ(Draw_GetColour(), k.expected);  // the current draw colour word follows
        EXPECT_EQ(g_SleepMargin, -4);
        EXPECT_EQ(g_Options.versionMajor, 7);
        EXPECT_EQ(g_Options.versionMinor, 12);
        EXPECT_EQ(Constants(),
                  (std::vector<std::string>{"MAX_LIVES=3", "VersionMajor=7", "VersionMinor=12b", "versionmajor=9"}));
        TearDown();
    }
    // Only the two special records: no constant at all.
    SetUp();
    SOptions o;
    o.constants = {{"@@SleepMargin", "2"}, {"@@DrawColour", "255"}};
    EXPECT_TRUE(Read(o));
    EXPECT_EQ(Options_GameConstantCount(), 0);
    EXPECT_EQ(g_SleepMargin, 2);
    EXPECT_EQ(g_Options.startDrawColour, 255u);
    // Without the record a game starts drawing in opaque white.
    EXPECT_EQ(GameOptions().startDrawColour, 0xFFFFFFFFu);
}

TEST_F(OptionsTest, DamagedChunksAreRefused)
{
    SOptions o;
    o.constants = {{"A", "1"}, {"B", "2"}};
    ASSERT_TRUE(Read(o));
    // A constant count past the end of the chunk, a text offset outside the
    // file: refused before anything is read out of bounds.
    CDataFileBuilder b;
    b.SetOptions(o);
    std::string error;
    SLayout layout;
    ASSERT_TRUE(b.Build(bytes, error, &layout));
    const uint32_t at = layout.chunkContent.at("OPTN");
    const uint32_t len = layout.chunkLength.at("OPTN");
    g_WadBase = bytes.data();
    g_WadSize = bytes.size();
    Wad_Write32(bytes.data() + at + 60, 1000000);
    Loader_ClearFailure();
    EXPECT_FALSE(Options_Read(bytes.data() + at, len));
    EXPECT_TRUE(Loader_Failed());
    Wad_Write32(bytes.data() + at + 60, 2);
    Wad_Write32(bytes.data() + at + 64, 0xFFFFFF00u);
    Loader_ClearFailure();
    EXPECT_FALSE(Options_Read(bytes.data() + at, len));
    EXPECT_TRUE(Loader_Failed());
    // A chunk too short for its fixed part.
    Loader_ClearFailure();
    EXPECT_FALSE(Options_Read(bytes.data() + at, 20));
    Loader_ClearFailure();
}

TEST_F(OptionsTest, OptionsIniKeysAndSleepMarginPrecedence)
{
    struct Case {
        const char* name;
        const char* commandLine;
        const char* ini;
        const char* chunkMargin;  // null: no "@@SleepMargin"
        int32_t margin;
    } cases[] = {
        {"default", "", "", nullptr, 10},
        {"command line", "-sleepmargin 3", "", nullptr, 3},
        {"ini", "", "[Windows]\nSleepMargin=5\n", nullptr, 5},
        {"ini negative is 0", "", "[Windows]\nSleepMargin=-5\n", nullptr, 0},
        {"command line stops ini", "-sleepmargin 3", "[Windows]\nSleepMargin=5\n", nullptr, 3},
        {"chunk wins", "-sleepmargin 3", "[Windows]\nSleepMargin=5\n", "7", 7},
        {"chunk over ini", "", "[Windows]\nSleepMargin=5\n", "1", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        Runner_ParseCommandLine(k.commandLine);
        IniFile ini;
        ini.ParseText(k.ini);
        OptionsIni_ReadKeys(&ini);
        if (k.chunkMargin) {
            SOptions o;
            o.constants = {{"@@SleepMargin", k.chunkMargin}};
            EXPECT_TRUE(Read(o));
        }
        EXPECT_EQ(g_SleepMargin, k.margin);
        Runner_FreeParameters();
        TearDown();
    }
}

TEST_F(OptionsTest, OptionsIniWindowsAndDefaultKeys)
{
    IniFile ini;
    ini.ParseText(
        "[Windows]\nVertexBufferMethod=2\nAlternateSyncMethod=1\n"
        "[DEFAULT]\nOrientLandscape=True\nOrientLandscapeFlipped=False\nOrientPortrait=3\n"
        "OrientPortraitFlipped=true\nDebug=2\nTrace=1\n");
    OptionsIni_ReadKeys(&ini);
    EXPECT_EQ(g_Options.vertexBufferMethod, 2);
    EXPECT_TRUE(g_Options.alternateSync);
    EXPECT_TRUE(g_Options.orientation[0]);
    EXPECT_FALSE(g_Options.orientation[1]);
    EXPECT_TRUE(g_Options.orientation[2]);
    EXPECT_FALSE(g_Options.orientation[3]);  // "true" in lower case reads as the number 0
    EXPECT_EQ(g_CommandLine.debugOverlayFlags, 2u);
    EXPECT_TRUE(g_VMSwitches.trace);

    // The command line keeps its own values; "Debug" 0 changes nothing.
    SetUp();
    Runner_ParseCommandLine("-multivb -manualvsync -audiodebug");
    IniFile ini2;
    ini2.ParseText("[Windows]\nVertexBufferMethod=2\nAlternateSyncMethod=0\n[DEFAULT]\nDebug=0\nTrace=0\n");
    OptionsIni_ReadKeys(&ini2);
    EXPECT_EQ(g_Options.vertexBufferMethod, 0);
    EXPECT_TRUE(g_CommandLine.alternateSync);
    EXPECT_EQ(g_CommandLine.debugOverlayFlags, 0x10u);
    EXPECT_FALSE(g_VMSwitches.trace);
    Runner_FreeParameters();
}

TEST_F(OptionsTest, GameConstantsReachTheConstantTable)
{
    SOptions o;
    o.constants = {{"MAX_LIVES", "3"}, {"@@SleepMargin", "2"}, {"START_ROOM", "rm_intro"}};
    ASSERT_TRUE(Read(o));
    EXPECT_EQ(Constant_FindByName("@@SleepMargin"), nullptr);
    ASSERT_TRUE(Code_Constant_Prepare());
    EXPECT_NE(Constant_FindByName("MAX_LIVES"), nullptr);
    EXPECT_NE(Constant_FindByName("START_ROOM"), nullptr);
    EXPECT_EQ(Constant_FindByName("@@SleepMargin"), nullptr);
}

TEST(DisplayModeRequestTest, OptionCodesGiveTheModeAskedForAndOthersKeepTheirField)
{
    struct Case {
        int32_t resolution, frequency, depth;
        DisplayModeRequest want;
    };
    const Case cases[] = {
        {1, 1, 1, {320, 240, 60, 16}},     {2, 2, 2, {640, 480, 70, 32}},   {3, 3, 0, {800, 600, 85, -1}},
        {4, 4, 3, {1024, 768, 100, -1}},   {5, 5, -1, {1280, 1024, 120, -1}}, {6, 0, 2, {1600, 1200, -1, 32}},
        {0, 6, 1, {-1, -1, -1, 16}},       {7, -1, 0, {-1, -1, -1, -1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.resolution);
        const DisplayModeRequest m = Runner_DisplayModeRequest(k.resolution, k.frequency, k.depth);
        EXPECT_EQ(m.width, k.want.width);
        EXPECT_EQ(m.height, k.want.height);
        EXPECT_EQ(m.frequency, k.want.frequency);
        EXPECT_EQ(m.bits, k.want.bits);
    }
}
