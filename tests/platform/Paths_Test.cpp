// The paths the process keeps: the temporary folder and the save area.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform_Paths.h"

namespace {

// Sets environment variables for one test and puts the old values back.
struct EnvScope {
    std::vector<std::pair<std::string, std::string>> old;
    void Set(const char* name, const char* value)
    {
        const char* o = getenv(name);
        old.emplace_back(name, o ? std::string(o) : std::string("\x01"));
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvScope()
    {
        for (auto it = old.rbegin(); it != old.rend(); ++it) {
            if (it->second == "\x01") unsetenv(it->first.c_str());
            else setenv(it->first.c_str(), it->second.c_str(), 1);
        }
        Paths_Reset();
    }
};

TEST(PathsTest, TempFolderFromTmpdir)
{
    EnvScope env;
    env.Set("TMPDIR", "/var/tmp");
    EXPECT_STREQ(Paths_InitTempFolder(), "/var/tmp");
    EXPECT_STREQ(Paths_TempFolder(), "/var/tmp");
    env.Set("TMPDIR", nullptr);
    EXPECT_STREQ(Paths_InitTempFolder(), "/tmp");
    env.Set("TMPDIR", "relative/tmp");  // only a full path counts
    EXPECT_STREQ(Paths_InitTempFolder(), "/tmp");
}

TEST(PathsTest, SaveFolderIsMadeOnceAfterTheGameName)
{
    EnvScope env;
    env.Set("HOME", "/home/player");
    env.Set("XDG_DATA_HOME", nullptr);
    env.Set("XDG_CONFIG_HOME", "/cfg");
    Paths_Reset();
    bool made = true;
    EXPECT_STREQ(Paths_SaveFolder(&made), "");  // no game name yet
    EXPECT_FALSE(made);
    Paths_SetGameName("Kestra");
    EXPECT_STREQ(Paths_SaveFolder(&made), "/home/player/.local/share/Kestra/");
    EXPECT_TRUE(made);
    // Kept: a later change of the environment does not move it.
    env.Set("XDG_DATA_HOME", "/data");
    EXPECT_STREQ(Paths_SaveFolder(&made), "/home/player/.local/share/Kestra/");
    EXPECT_FALSE(made);

    struct {
        const char* dataHome;
        bool roaming;
        const char* folder;
    } cases[] = {
        {"/data", false, "/data/Kestra/"},
        {"data", false, "/home/player/.local/share/Kestra/"},  // a relative value is ignored
        {"/data", true, "/cfg/Kestra/"},
    };
    for (const auto& c : cases) {
        Paths_Reset();
        env.Set("XDG_DATA_HOME", c.dataHome);
        Paths_SetGameName("Kestra");
        Paths_SetSaveRoaming(c.roaming);
        EXPECT_STREQ(Paths_SaveFolder(), c.folder) << c.dataHome << " " << c.roaming;
    }

    // A folder set by a game change wins over the rules.
    Paths_SetSaveFolder("/next/game/");
    EXPECT_STREQ(Paths_SaveFolder(&made), "/next/game/");
    EXPECT_FALSE(made);
}

TEST(PathsTest, GameFolderFollowsTheGamePath)
{
    EnvScope env;
    Paths_SetGamePath("/games/kestra/data.win");
    EXPECT_STREQ(Paths_GameFolder(), "/games/kestra/");
    Paths_SetGamePath("C:\\games\\data.win");
    EXPECT_STREQ(Paths_GameFolder(), "C:\\games\\");
    Paths_SetGamePath("data.win");
    EXPECT_STREQ(Paths_GameFolder(), "");
    EXPECT_NE(Paths_Executable()[0], 0);
    const std::string exe = Paths_Executable();
    EXPECT_EQ(exe.substr(0, exe.rfind('/') + 1), Paths_ExecutableFolder());
}

}  // namespace
