// Runs the built program the way a player or a script would and checks what
// it prints and how it exits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
struct PlayerRun {
    int exitCode = -1;
    std::string out;  // stdout and stderr together
};

std::string Quote(const std::string& s) { return "'" + s + "'"; }

PlayerRun RunPlayer(const std::string& args, const fs::path& cwd)
{
    std::string cmd = "cd " + Quote(cwd.string()) + " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                      Quote(LX_PLAYER_PATH) + " " + args + " 2>&1";
    PlayerRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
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
    { std::ofstream(dir / "game.win", std::ios::binary) << "FORM\x04\0\0\0abcd"; }
    PlayerRun r = RunPlayer("-headless -game game.win -debugoutput dbg.txt", dir);
    EXPECT_NE(r.exitCode, 0) << r.out;
    std::string log = ReadFile(dir / "dbg.txt");
    const char* lines[] = {
        "Create Error Form\n",
        "*     Trevant Games Runner v1.0(999)[r32908]    *\n",
        "RunnerLoadGame: ",
        "Get Resolution\n",
        "HighScore..Game..Math..Graphic..Action..File..Resource..Interaction..3D..Particle..Misc..DS..Sound.."
        "Physics..Gamepad..Buffers..Networking..Shaders..",
        "Trevant..",
        "Fini\n",
        "Create Window\n",
        "Init Graphics\n",
    };
    size_t at = 0;
    for (const char* l : lines) {
        size_t found = log.find(l, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << l << "\n--- log:\n" << log;
        at = found + 1;
    }
    // The start stops at the first failure.
    EXPECT_EQ(log.find("IO Init"), std::string::npos);
}

TEST_F(StartupE2E, WithoutDebugOutputTheQuietConsoleIsSilent)
{
    { std::ofstream(dir / "game.win", std::ios::binary) << "FORM\x04\0\0\0abcd"; }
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
