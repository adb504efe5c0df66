// The demo's extension package played by the built program without a
// screen: its library logs every call with its arguments to the file
// LXDEMO_EXT_LOG names, read back here in order — the registration at
// definition, the initialisation, the controller's chain of calls (each
// result feeding the next), the map the library posts coming back through the
// asynchronous event as one more call, the finalisation. With "-ext" no call
// reaches the library but the registration.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "E2E_Player.h"
#include "Test_Paths.h"

namespace fs = std::filesystem;

namespace {

struct ExtensionRun {
    e2e::PlayerRun player;
    std::vector<std::string> log;
};

ExtensionRun PlayDemo(const std::string& extra)
{
    char tmpl[] = "/tmp/lx_ext_e2e_XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    const fs::path log = dir / "ext.log";
    const std::string cmd = "cd " + e2e::Quote(dir.string()) +
                            " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LXDEMO_EXT_LOG=" +
                            e2e::Quote(log.string()) + " XDG_DATA_HOME=" + e2e::Quote((dir / "save").string()) +
                            " timeout 120 " + e2e::Quote(LX_DEMO_PLAYER_PATH) + " -game " +
                            e2e::Quote(LX_DEMO_DATA_FILE) + extra + " 2>&1";
    ExtensionRun run;
    run.player = e2e::RunCommand(cmd);
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) run.log.push_back(line);
    fs::remove_all(dir);
    return run;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

}  // namespace

TEST(DemoExtensionE2E, LogHoldsRegistrationInitEveryCallThePostedMapsCallAndFinal)
{
    const ExtensionRun run = PlayDemo("");
    ASSERT_EQ(run.player.exitCode, 0) << run.player.out;
    // seed() = 7; mix(7, "demo") = 7 * 10 + 4; join4 gives "lx|74|ext|demo"
    // (14 characters); sum16 weighs argument i by i + 1.
    std::string sum16 = "sum16 14";
    double sum = 14;
    for (int i = 1; i < 16; ++i) {
        sum16 += " " + std::to_string(i);
        sum += (i + 1) * i;
    }
    const std::string total = std::to_string(int(sum));
    const std::vector<std::string> expected = {"register four functions",
                                               "init",
                                               "seed",
                                               "mix 7 demo",
                                               "join4 lx 74 ext demo",
                                               sum16,
                                               "window handle",
                                               "post " + total,
                                               "ack " + total,
                                               "final"};
    EXPECT_EQ(Joined(run.log), Joined(expected)) << run.player.out;
}

TEST(DemoExtensionE2E, WithExtensionCallsOffOnlyTheRegistrationReachesTheLibrary)
{
    const ExtensionRun run = PlayDemo(" -ext");
    ASSERT_EQ(run.player.exitCode, 0) << run.player.out;
    EXPECT_EQ(Joined(run.log), "register four functions\n") << run.player.out;
}
