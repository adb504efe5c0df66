// The game's program given the demo's data file: the file names code the
// program does not carry, so the program refuses it at load, naming the
// first such unit, and ends at once with code 1 rather than running the
// game's routines in the demo's places.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "E2E_Player.h"
#include "Test_Paths.h"

namespace fs = std::filesystem;

TEST(ForeignDataE2E, TheGameRefusesTheDemosDataFileNamingItsFirstUnit)
{
    char tmpl[] = "/tmp/lx_foreign_XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    const std::string cmd = "cd " + e2e::Quote(dir.string()) +
                            " && exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME=" +
                            e2e::Quote((dir / "save").string()) + " " + e2e::Quote(LX_PLAYER_PATH) +
                            " -headless -game " + e2e::Quote(LX_DEMO_DATA_FILE);
    const e2e::PlayerRun run = e2e::RunWithin(cmd, 60);
    fs::remove_all(dir);
    ASSERT_TRUE(run.ended) << run.out;
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("The game data file was not made for this program: this program does not carry its "
                           "code unit lxs_Object_obj_ship_Create_0"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("Exception detected"), std::string::npos) << run.out;
}
