// The demo run headless with "-profiledump": the report it leaves names the
// frame's stages once per profiled frame, and a stage's time covers the
// stages it calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "E2E_Player.h"
#include "Test_Paths.h"

namespace fs = std::filesystem;
using e2e::Quote;

namespace {
struct ReportLine {
    double msPerFrame = 0, msPerCall = 0, callsPerFrame = 0;
};
}  // namespace

TEST(ProfilerE2E, TheDemoReportNamesItsStagesOncePerFrame)
{
    char tmpl[] = "/tmp/lx_profile_XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    const fs::path report = dir / "profile.txt";
    const std::string cmd = "cd " + Quote(dir.string()) + " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                            "XDG_DATA_HOME=" + Quote((dir / "save").string()) + " timeout 120 " +
                            Quote(LX_DEMO_PLAYER_PATH) + " -game " + Quote(LX_DEMO_DATA_FILE) + " -profiledump " +
                            Quote(report.string()) + " 60 2>&1";
    const e2e::PlayerRun run = e2e::RunCommand(cmd);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("Dumping profile data to " + report.string()), std::string::npos) << run.out;
    std::ifstream in(report);
    ASSERT_TRUE(in) << run.out;

    std::string line;
    int frames = 0;
    std::map<std::string, ReportLine> lines;
    while (std::getline(in, line)) {
        if (line.rfind("Frame Count:", 0) == 0) frames = std::atoi(line.c_str() + 12);
        if (line.empty() || line[0] != '[') continue;
        std::istringstream fields(line);
        std::string name;
        ReportLine r;
        fields >> name >> r.msPerFrame >> r.msPerCall >> r.callsPerFrame;
        lines[name] = r;
    }
    ASSERT_GE(frames, 50) << run.out;
    for (const char* name : {"[DoAStep]", "[End_Frame]"}) {
        ASSERT_TRUE(lines.count(name)) << name;
        EXPECT_DOUBLE_EQ(lines[name].callsPerFrame, 1.0) << name;
    }
    // The step that ends the game stops before it draws.
    ASSERT_TRUE(lines.count("[DrawRoom]"));
    const long drawn = std::lround(lines["[DrawRoom]"].callsPerFrame * frames);
    EXPECT_GE(drawn, frames - 1);
    EXPECT_LE(drawn, frames);
    // DrawRoom runs inside the step.
    EXPECT_GE(lines["[DoAStep]"].msPerFrame, lines["[DrawRoom]"].msPerFrame);
    fs::remove_all(dir);
}
