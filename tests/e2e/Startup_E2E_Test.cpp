// Runs the built player the way a player or a script would and checks what
// it prints and how it exits. These runs need a player with no game beside
// it: the demo program, whose folder holds no data.win.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "E2E_Player.h"
#include "datafile/Assembler.h"
#include "datafile/DataFile.h"
#include "Test_Paths.h"

namespace fs = std::filesystem;

namespace {
using e2e::PlayerRun;
using e2e::Quote;

PlayerRun RunPlayer(const std::string& args, const fs::path& cwd)
{
    std::string cmd = "cd " + Quote(cwd.string()) + " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                      Quote(LX_DEMO_PLAYER_PATH) + " " + args + " 2>&1";
    return e2e::RunCommand(cmd);
}

std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A small valid data file: the header, one room whose creation code is a
// byte-code unit that only returns (the program carries no unit of that
// name), and the string table.
void WriteMinimalGame(const fs::path& p)
{
    datafile::CDataFileBuilder b;
    b.Header().gameName = "e2e";
    datafile::SCodeEntry cc;
    cc.name = "lxs_RoomCC_rm_start_Create";
    std::string asmError;
    const auto none = [](const std::string&) { return -1; };
    const int32_t code = datafile::Assembler_AddCode(b, cc, "exit.i\n", none, none, nullptr, asmError);
    ASSERT_GE(code, 0) << asmError;
    datafile::SRoom room;
    room.name = "rm_start";
    room.creationCode = code;
    b.Header().roomOrder = {b.AddRoom(room)};
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(b.Build(bytes, error)) << error;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

struct StartupE2E : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        char tmpl[] = "/tmp/lx_e2e_XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }
};
}  // namespace

TEST_F(StartupE2E, NoGameFileExitsWithOneAndSaysSo)
{
    PlayerRun r = RunPlayer("-headless", dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("no game data file"), std::string::npos) << r.out;
}

TEST_F(StartupE2E, GamePathThatIsAFolderIsNamed)
{
    fs::create_directory(dir / "folder.win");
    PlayerRun r = RunPlayer("-headless -game folder.win", dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find((dir / "folder.win").string()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("folder"), std::string::npos);
}

TEST_F(StartupE2E, StartSequenceLinesGoToTheDebugOutputFileInOrder)
{
    WriteMinimalGame(dir / "game.win");
    PlayerRun r = RunPlayer("-headless -game game.win -debugoutput dbg.txt", dir);
    // A headless run ends right after the first room creation code.
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::string log = ReadFile(dir / "dbg.txt");
    const char* lines[] = {
        "Create Error Form\n",
        "*     Trevant Games Runner v1.0(999)[r32908]    *\n",
        "RunnerLoadGame: ",
        "Get Resolution\n",
        "Get Header Information\n",
        "InitLXSFunctions\n",
        // Reading the high-score table is the first use of the save folder.
        "HighScore..SavePrePend = ",
        "Game..Math..Graphic..Action..File..Resource..Interaction..3D..Particle..Misc..DS..Sound.."
        "Physics..Gamepad..Buffers..Networking..Shaders..",
        "Trevant..",
        "Fini\n",
        "Create Window\n",
        "Init Graphics\n",
        "IO Init\n",
        "Start Frame\n",
        "VM Init\n",
        "Do The Work\n",
        "Process Chunk: ROOM",
        "PrepareGame()\n",
        "Room_Prepare()",
        "Run_Start\n",
    };
    size_t at = 0;
    for (const char* l : lines) {
        size_t found = log.find(l, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << l << "\n--- log:\n" << log;
        at = found + 1;
    }
    // Nothing of a main loop runs after the creation code.
    EXPECT_EQ(log.find("Entering main loop"), std::string::npos) << log;
}

TEST_F(StartupE2E, WithoutDebugOutputTheQuietConsoleIsSilent)
{
    WriteMinimalGame(dir / "game.win");
    PlayerRun r = RunPlayer("-headless -game game.win", dir);
    EXPECT_EQ(r.out.find("Create Error Form"), std::string::npos) << r.out;
}

TEST_F(StartupE2E, BadOptionValuesAreNamed)
{
    struct Case {
        const char* args;
        const char* named;
    } cases[] = {
        {"-headless -output /nonexistent/dir/out.log", "-output"},
        {"-headless -debugoutput /nonexistent/dir/dbg.log", "-debugoutput"},
        {"-headless -sleepmargin soon", "-sleepmargin"},
    };
    for (const Case& c : cases) {
        PlayerRun r = RunPlayer(c.args, dir);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.out.find(c.named), std::string::npos) << c.args << "\n" << r.out;
        // One clear line, not a cascade.
        EXPECT_LE(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
    }
}

TEST_F(StartupE2E, AtFilesAreMovedBeforeTheStart)
{
    { std::ofstream(dir / "levels@one@data.txt") << "x"; }
    RunPlayer("-headless", dir);
    EXPECT_TRUE(fs::exists(dir / "levels" / "one" / "data.txt"));
}

TEST_F(StartupE2E, DamagedGameFileIsRefusedNamingTheChunkAndOffset)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* named;
    } cases[] = {
        // FORM length 4, then a chunk head cut short after its tag.
        {"truncated chunk head", std::string("FORM\x04\0\0\0abcd", 12), "chunk abcd at offset 8"},
        // The FORM length does not match the file's size.
        {"size mismatch", std::string("FORM\x10\0\0\0GEN8\0\0\0\0", 16), "chunk FORM at offset 4"},
        // A chunk whose length runs past the end.
        {"chunk past the end", std::string("FORM\x08\0\0\0GEN8\xff\0\0\0", 16), "chunk GEN8 at offset 12"},
    };
    for (const Case& c : cases) {
        { std::ofstream(dir / "game.win", std::ios::binary) << c.bytes; }
        PlayerRun r = RunPlayer("-headless -game game.win", dir);
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find("The game data file is damaged: "), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(c.named), std::string::npos) << c.what << "\n" << r.out;
    }
}
