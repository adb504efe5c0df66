#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Timing.h"
#include "runtime/vm/VM_Switches.h"
#include "shell/Runner_CommandLine.h"
#include "platform/Platform_Paths.h"

namespace {
std::vector<std::string> Params()
{
    std::vector<std::string> out;
    for (int i = 0; i < Runner_ParameterCount(); ++i) out.push_back(Runner_ParameterString(i));
    return out;
}

struct CommandLineTest : ::testing::Test {
    void SetUp() override
    {
        Paths_SetGamePath("");
        g_CommandLine = CommandLineSettings();
        g_SleepMargin = 10;
    }
    void TearDown() override
    {
        Runner_FreeParameters();
        Paths_SetGamePath("");
        g_SleepMargin = 10;
    }
};
}  // namespace

TEST_F(CommandLineTest, TokensSplitOnControlBytesAndQuotesJoin)
{
    Runner_ParseCommandLine("  /opt/x/ludaxis\t-x=\"a b\"  \"q r\"\x01z ab\"c d\"e");
    EXPECT_EQ(Params(), (std::vector<std::string>{"/opt/x/ludaxis", "-x=a b", "q r", "z", "abc de"}));
}

TEST_F(CommandLineTest, RestartLineYieldsUnquotedPaths)
{
    Runner_ParseCommandLine("-game \"/home/p/My Games/b.win\" -exit \"/home/p/a.win\"");
    EXPECT_STREQ(Paths_GamePath(), "/home/p/My Games/b.win");
    EXPECT_STREQ(CommandLine_ExitGame(), "/home/p/a.win");
    // Option values are parameters too.
    EXPECT_EQ(Runner_ParameterCount(), 4);
    EXPECT_EQ(Runner_ParameterString(4), nullptr);
    EXPECT_EQ(Runner_ParameterString(-1), nullptr);
}

TEST_F(CommandLineTest, GameAsLastTokenEmptiesThePath)
{
    Paths_SetGamePath("/x/data.win");
    Runner_ParseCommandLine("ludaxis -game");
    EXPECT_STREQ(Paths_GamePath(), "");
}

TEST_F(CommandLineTest, DebugOnlyBeforeAGamePathIsKnown)
{
    Runner_ParseCommandLine("-debug");
    EXPECT_EQ(g_CommandLine.debugOverlayFlags, 2u);

    g_CommandLine = CommandLineSettings();
    Runner_ParseCommandLine("-game g.win -debug");
    EXPECT_EQ(g_CommandLine.debugOverlayFlags, 0u);

    g_CommandLine = CommandLineSettings();
    Paths_SetGamePath("/exe/data.win");
    Runner_ParseCommandLine("-debug");
    EXPECT_EQ(g_CommandLine.debugOverlayFlags, 0u);
}

TEST_F(CommandLineTest, LaunchAddress)
{
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"lxplayer://abc/", "abc"},
        {"lxplayer:abc", "abc"},
        {"lxplayer://first lxplayer:second", "second"},
        {"lxplayer:", ""},
    };
    for (const Case& c : cases) {
        Runner_ParseCommandLine(c.line);
        EXPECT_STREQ(CommandLine_LaunchParameter(), c.expected) << c.line;
    }
}

TEST_F(CommandLineTest, ValuesAndNumbers)
{
    Runner_ParseCommandLine(
        "-output out.log -debugoutput dbg.log -headless -profiledump prof.txt 30 -sleepmargin \" 4x\" "
        "-record rec.bin -noerrors -oldexec");
    EXPECT_STREQ(CommandLine_OutputFile(), "out.log");
    EXPECT_STREQ(CommandLine_DebugOutputFile(), "dbg.log");
    EXPECT_TRUE(g_CommandLine.headless);
    EXPECT_STREQ(CommandLine_ProfileDumpFile(), "prof.txt");
    EXPECT_EQ(g_CommandLine.profileDumpPeriod, 30);
    EXPECT_EQ(g_SleepMargin, 4);
    EXPECT_TRUE(g_CommandLine.sleepMarginGiven);
    EXPECT_TRUE(g_CommandLine.record);
    EXPECT_STREQ(CommandLine_RecordFile(), "rec.bin");
    EXPECT_TRUE(g_CommandLine.noErrors);
    EXPECT_FALSE(g_CommandLine.executeCode);

    // A new parse resets the per-pass switches.
    Runner_ParseCommandLine("ludaxis");
    EXPECT_TRUE(g_CommandLine.executeCode);
    EXPECT_FALSE(g_CommandLine.record);
}

TEST_F(CommandLineTest, ProfileDumpAtTheEndReadsTwoEmptyValues)
{
    Runner_ParseCommandLine("-profiledump");
    EXPECT_STREQ(CommandLine_ProfileDumpFile(), "");
    EXPECT_EQ(g_CommandLine.profileDumpPeriod, 0);
}

TEST_F(CommandLineTest, OptionsAreCaseSensitiveAndUnknownTokensIgnored)
{
    Runner_ParseCommandLine("-HEADLESS -Game x.win --game y.win");
    EXPECT_FALSE(g_CommandLine.headless);
    EXPECT_STREQ(Paths_GamePath(), "");
    EXPECT_EQ(Runner_ParameterCount(), 5);
}

TEST_F(CommandLineTest, LimitsOnTokenLengthAndCount)
{
    std::string longToken(5000, 'a');
    Runner_ParseCommandLine((longToken + " -headless").c_str());
    ASSERT_EQ(Runner_ParameterCount(), 2);
    EXPECT_EQ(std::string(Runner_ParameterString(0)).size(), 4095u);
    EXPECT_TRUE(g_CommandLine.headless);

    std::string many;
    for (int i = 0; i < 150; ++i) many += "t ";
    many += "-noaudio";
    Runner_ParseCommandLine(many.c_str());
    EXPECT_EQ(Runner_ParameterCount(), 100);
    // Options past the kept list still take effect.
    EXPECT_TRUE(g_CommandLine.noAudio);
}

TEST(CommandLineNumbers, LeadingDecimalInteger)
{
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{"12", 12},   {"  -7x", -7},       {"+3", 3},         {"x3", 0},
                 {"", 0},      {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
    for (const Case& c : cases) EXPECT_EQ(CommandLine_ReadInt(c.text), c.value) << c.text;
}

TEST_F(CommandLineTest, NumberOptionsRefuseText)
{
    Runner_ParseCommandLine("-sleepmargin 5");
    EXPECT_EQ(CommandLine_Error(), nullptr);
    Runner_ParseCommandLine("-sleepmargin");
    EXPECT_EQ(CommandLine_Error(), nullptr);
    Runner_ParseCommandLine("-sleepmargin fast");
    ASSERT_NE(CommandLine_Error(), nullptr);
    EXPECT_STREQ(CommandLine_Error(), "-sleepmargin expects a number, got 'fast'");
    Runner_ParseCommandLine("-profiledump p.txt often");
    ASSERT_NE(CommandLine_Error(), nullptr);
    EXPECT_NE(std::string(CommandLine_Error()).find("-profiledump"), std::string::npos);
}

TEST_F(CommandLineTest, TraceSwitchesTheInterpreterTraceOnAndVmTraceDoesNot)
{
    g_VMSwitches.trace = false;
    Runner_ParseCommandLine("-vmtrace");
    EXPECT_FALSE(g_VMSwitches.trace);
    Runner_ParseCommandLine("-trace");
    EXPECT_TRUE(g_VMSwitches.trace);
    EXPECT_TRUE(g_CommandLine.trace);
    g_VMSwitches.trace = false;
}
