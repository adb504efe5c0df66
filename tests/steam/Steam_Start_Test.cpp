// Steam's start, step service and shutdown over the fake client library: no
// app id leaves everything off; an app id writes "steam_appid.txt", loads the
// library, starts the modules in order; load failures leave Steam off with
// their lines; the store is retried while refused; the shutdown lines and
// the one-second wait.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "Steam_Support.h"
#include "ext/Steam_Loader.h"
#include "library/file/LoadSave.h"
#include "support/Values.h"

using namespace steamtest;
using testvalue::Real;
using testvalue::Str;

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each line's position in `text`, which must hold them all in this order.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\nin:\n" << text;
        at = found + line.size();
    }
}

TEST_F(SteamTest, NoAppIdLoadsNothingLogsNothingAndEveryBuiltinAnswersItsOffValue)
{
    InstallLibrary();
    Start(0);
    EXPECT_FALSE(Steam_IsInitialised());
    EXPECT_EQ(DebugText(), "");
    EXPECT_FALSE(std::filesystem::exists(folder + "/steam_appid.txt"));
    EXPECT_EQ(FakeLog(), "");
    struct Row {
        const char* name;
        int argc;
        double off;
    };
    const Row rows[] = {{"steam_activate_overlay", 1, -1}, {"steam_is_overlay_enabled", 0, -1},
                        {"steam_initialised", 0, 0},        {"steam_get_app_id", 0, -1},
                        {"steam_set_achievement", 1, -1},   {"steam_stats_ready", 0, -1},
                        {"steam_file_write", 3, -1},        {"steam_activate_overlay_browser", 1, 0},
                        {"steam_get_user_persona_name", 1, 0}, {"steam_upload_score", 2, -1},
                        {"steam_download_friends_scores", 1, -1}, {"steam_create_leaderboard", 3, -1},
                        {"steam_ugc_create_item", 2, -1},   {"steam_publish_workshop_file", 4, -1},
                        {"steam_ugc_get_item_install_info", 2, -1}};
    for (const Row& r : rows) {
        std::vector<RValue> args;
        for (int i = 0; i < r.argc; ++i) args.push_back(i == 0 ? Str("x") : Real(1));
        if (r.argc && std::string(r.name).find("overlay") != std::string::npos) args[0] = Real(0);
        EXPECT_EQ(Number(r.name, args), r.off) << r.name;
    }
    EXPECT_EQ(Text("steam_get_persona_name"), "");
    EXPECT_EQ(Text("steam_file_read", {Str("a")}), "");
    EXPECT_TRUE(std::isnan(Number("steam_reset_all_stats")));
    EXPECT_TRUE(std::isnan(Number("steam_ugc_start_item_update", {Real(1), Real(2)})));
    std::vector<RValue> none;
    RValue id = builtincall::CallValues("steam_get_user_steam_id", none);
    EXPECT_EQ(id.Kind(), (uint32_t)VALUE_INT64);
    EXPECT_EQ(id.v64, -1);
}

TEST_F(SteamTest, TheRegistrarAddsTheEightyTwoNamesInOrder)
{
    Start(0);
    int32_t first = -1, last = -1, id = -1;
    ASSERT_TRUE(Function_Find("steam_activate_overlay", &first));
    ASSERT_TRUE(Function_Find("steam_ugc_send_query", &last));
    EXPECT_EQ(last - first, 81);
    ASSERT_TRUE(Function_Find("steam_get_user_account_id", &id));
    EXPECT_EQ(id - first, 49);
}

TEST_F(SteamTest, ANegativeAppIdWritesNoFileAndLogsItsMagnitude)
{
    InstallLibrary();
    Start(-250);
    EXPECT_FALSE(std::filesystem::exists(folder + "/steam_appid.txt"));
    EXPECT_NE(DebugText().find("Steam being initialised with appId 250\n"), std::string::npos);
    EXPECT_TRUE(Steam_IsInitialised());
}

// The lowest 32-bit id has a magnitude no 32-bit integer holds.
TEST_F(SteamTest, TheLowestAppIdLogsItsFullMagnitude)
{
    InstallLibrary();
    Start(INT32_MIN);
    EXPECT_FALSE(std::filesystem::exists(folder + "/steam_appid.txt"));
    EXPECT_NE(DebugText().find("Steam being initialised with appId 2147483648\n"), std::string::npos) << DebugText();
}

TEST_F(SteamTest, AStartWritesTheAppIdFileAndStartsTheModulesInOrder)
{
    InstallLibrary();
    Start(250);
    ASSERT_TRUE(Steam_IsInitialised());
    EXPECT_EQ(ReadFile(folder + "/steam_appid.txt"), "250");
    ExpectInOrder(DebugText(), {"steamfile:" + folder + "/steam_appid.txt\n", "Steam_Init\n",
                                "Steam - SteamAPI_InitSafe\n", "Steam - SteamClient()->SetWarningMessageHook()\n",
                                "Steam - Steam_UserStats_Init()\n", "Steam - Steam_RemoteStorage_Init()\n",
                                "Steam - Steam_Screenshots_Init()\n", "Steam - Steam_Friends_Init()\n",
                                "Steam - Steam_UGC_Init()\n", "Logged in steam user id 76561197960287930\n",
                                "Found 0 subscribed items\n", "g_bSteamInitialised being set to true",
                                "Steam_Init\n", "LoadSteamLib and _steamInit both ok\n"});
    // Three statistics callbacks, the screenshot, the overlay and three workshop callbacks.
    EXPECT_EQ(fake.CallbackCount(), 8);
    ExpectInOrder(FakeLog(), {"SteamAPI_InitSafe\n", "interface SteamUser018\n", "interface SteamFriends015\n",
                              "interface SteamUtils007\n", "interface STEAMVIDEO_INTERFACE_V001\n",
                              "RequestCurrentStats\n", "HookScreenshots(1)\n"});
    EXPECT_EQ(FakeLog().find("SteamAPI_Init\n"), std::string::npos);  // looked up, never called
    fake.Warn("careful\n");
    EXPECT_NE(DebugText().find("careful\n"), std::string::npos);
    Start(250);
    EXPECT_NE(DebugText().find("Steam already initialised\n"), std::string::npos);
}

TEST_F(SteamTest, RequestsStopAtTheFirstMissingInterfaceAndTheStartGoesOn)
{
    InstallLibrary();
    fake.LimitInterfaces(3);
    Start(250);
    ASSERT_TRUE(Steam_IsInitialised());
    EXPECT_NE(Steam().interfaces.utils, nullptr);
    EXPECT_EQ(Steam().interfaces.userStats, nullptr);
    EXPECT_EQ(FakeLog().find("interface SteamMatchMakingServers002"), std::string::npos);
    EXPECT_NE(DebugText().find("SteamUGC is NULL, stopping init\n"), std::string::npos);
    StatsArrive();
    EXPECT_EQ(Number("steam_set_achievement", {Str("A")}), 0);
}

TEST_F(SteamTest, LoadFailuresLeaveSteamOffWithTheirLines)
{
    struct Case {
        const char* name;
        bool install, lacking, initSafe;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"missing library", false, false, true,
         {"ERROR: Failed to load steam_api.dll error ", "Failed LoadSteamLib() call: Error loading steam_api.dll\n",
          "SteamInit failed: Error loading steam_api.dll\n"}},
        {"missing export", true, true, true,
         {"ERROR: Failed to find function SteamAPI_GetHSteamPipe error 0\n",
          "Failed LoadSteamLib() call: Failed to find steam api functions\n",
          "SteamInit failed: Failed to find steam api functions\n"}},
        {"client not running", true, false, false,
         {"Steam - SteamAPI_InitSafe\n", "SteamAPI_InitSafe() failed\n", "Steam_Init\n",
          "SteamInit failed: Steam must be running to play this game (SteamAPI_InitSafe() failed)\n"}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Steam_ResetForTest();
        tree->console.text.clear();
        // Each case loads from a folder of its own: a closed library may stay
        // mapped under the name it was loaded by (a sanitizer build never
        // unloads one), and a later load by that name would find it again.
        folder = tree->root + "/steam-case" + std::to_string(index++);
        std::filesystem::create_directories(folder);
        SteamApiLoader_SetFolder(folder.c_str());
        if (c.install) InstallLibrary(c.lacking);
        fake.SetInitSafe(c.initSafe);
        Start(250);
        EXPECT_FALSE(Steam_IsInitialised());
        ExpectInOrder(DebugText(), c.lines);
        EXPECT_EQ(Number("steam_initialised"), 0);
        Start(250);
        EXPECT_NE(DebugText().find("Steam already initialised\n"), std::string::npos);
        fake.SetInitSafe(true);
    }
}

TEST_F(SteamTest, NoStoreBeforeTheStatsArriveAndARefusedStoreIsRetriedEachStep)
{
    InstallLibrary();
    Start(250);
    EXPECT_EQ(Number("steam_set_achievement", {Str("WIN")}), 0);
    EXPECT_FALSE(Steam().storePending);
    Raise(UserStatsReceived_t{251, 1});  // another game's
    Step();
    EXPECT_FALSE(Steam().statsReady);
    StatsArrive();
    EXPECT_NE(DebugText().find("Received stats and achievements from Steam\n"), std::string::npos);
    EXPECT_EQ(Number("steam_stats_ready"), 1);
    fake.RefuseStoreStats(2);
    EXPECT_EQ(Number("steam_set_achievement", {Str("WIN")}), 1);
    EXPECT_EQ(Number("steam_get_achievement", {Str("WIN")}), 1);
    EXPECT_EQ(Number("steam_set_stat_int", {Str("kills"), Real(7)}), 1);
    EXPECT_EQ(Number("steam_get_stat_int", {Str("kills")}), 7);
    EXPECT_EQ(Number("steam_set_stat_float", {Str("time"), Real(0.1)}), 1);
    EXPECT_EQ(Number("steam_get_stat_float", {Str("time")}), (double)0.1f);
    EXPECT_EQ(Number("steam_get_stat_int", {Str("never")}), 0);
    for (int step = 0; step < 4; ++step) Step();
    size_t stores = 0;
    for (size_t at = DebugText().find("StoreStats called\n"); at != std::string::npos;
         at = DebugText().find("StoreStats called\n", at + 1))
        ++stores;
    EXPECT_EQ(stores, 3u);  // two refusals, then accepted
    EXPECT_FALSE(Steam().storePending);
    Raise(UserStatsStored_t{250, 8});
    Raise(UserStatsStored_t{250, 2});
    Raise(UserAchievementStored_t{250});
    Step();
    ExpectInOrder(DebugText(), {"StoreStats - some failed to validate\n", "Error storing stats\n",
                                "achievement store SUCCESS\n"});
    EXPECT_TRUE(std::isnan(Number("steam_reset_all_stats")));
    EXPECT_TRUE(Steam().storePending);
}

TEST_F(SteamTest, ShutdownWritesItsNineLinesThenWaitsOneSecond)
{
    Steam_Shutdown();
    EXPECT_EQ(mainConsole->text, "Not shutting down steam as it is not initialised\n");
    EXPECT_TRUE(Sleeps().empty());
    InstallLibrary();
    Start(250);
    mainConsole->text.clear();
    Steam_Shutdown();
    EXPECT_EQ(mainConsole->text,
              "Steam_Shutdown1\nSteam_Shutdown2\nSteam_Shutdown3\nSteam_Shutdown4\nSteam_Shutdown5\n"
              "Steam_Shutdown6\nSteam_Shutdown7\nSteam_Shutdown8\nSteam_Shutdown9\n");
    int64_t slept = 0;
    for (int64_t ms : Sleeps()) slept += ms;
    EXPECT_GE(slept, 980);
    EXPECT_LE(slept, 1000);
    EXPECT_FALSE(Steam_IsInitialised());
    EXPECT_EQ(fake.CallbackCount(), 0);
    EXPECT_NE(FakeLog().find("SteamAPI_Shutdown\n"), std::string::npos);
    // A normal shutdown allows a new start.
    Start(250);
    EXPECT_TRUE(Steam_IsInitialised());
}

TEST_F(SteamTest, OverlayScreenshotAndSubscribedItemFolders)
{
    InstallLibrary();
    const std::string items = tree->root + "/workshop";
    fake.AddItem(11, "Modern", (items + "/11").c_str(), 4);
    fake.AddItem(12, "Legacy", (items + "/12/file.bin").c_str(), 4 | 2);
    fake.Subscribe(11);
    fake.Subscribe(12);
    Start(250);
    EXPECT_NE(DebugText().find("Found 2 subscribed items\n"), std::string::npos);
    EXPECT_NE(DebugText().find("Adding Workshop Item to whitelist: " + items + "/11\n"), std::string::npos);
    EXPECT_NE(DebugText().find("Adding Workshop Item to whitelist: " + items + "/12\n"), std::string::npos);
    EXPECT_TRUE(Whitelist_HasPrefixEntry(OpenWhitelist, (items + "/12/file.bin").c_str()));
    Raise(GameOverlayActivated_t{1});
    Raise(ScreenshotRequested_t{});
    Step();
    EXPECT_EQ(Number("steam_is_overlay_activated"), 1);
    EXPECT_EQ(Number("steam_is_screenshot_requested"), 1);
    EXPECT_EQ(Number("steam_is_screenshot_requested"), 0);
    Raise(GameOverlayActivated_t{0});
    Step();
    EXPECT_EQ(Number("steam_is_overlay_activated"), 0);
    ExpectInOrder(DebugText(), {"Steam overlay now active\n", "Steam overlay now inactive\n"});
    EXPECT_EQ(Number("steam_activate_overlay", {Real(6)}), 0);
    EXPECT_EQ(Number("steam_activate_overlay", {Real(-1)}), 0);
    EXPECT_EQ(Number("steam_activate_overlay", {Real(5)}), 1);
    EXPECT_NE(FakeLog().find("ActivateGameOverlay(Achievements)\n"), std::string::npos);
    EXPECT_EQ(FakeLog().find("ActivateGameOverlay(Friends)"), std::string::npos);
}

TEST_F(SteamTest, ItemCallbacksPostMapsOnlyForThisApplication)
{
    InstallLibrary();
    const std::string items = tree->root + "/workshop";
    fake.AddItem(21, "New", (items + "/21").c_str(), 4);
    Start(250);
    Raise(RemoteStoragePublishedFileSubscribed_t{21, 999});
    Raise(RemoteStoragePublishedFileSubscribed_t{21, 250});
    Raise(RemoteStoragePublishedFileUnsubscribed_t{21, 250});
    Raise(ItemInstalled_t{250, 21});
    Step();
    Async_Process();
    ASSERT_EQ(DeliveredMaps().size(), 3u);
    EXPECT_EQ(DeliveredMaps()[0].subType, 69);
    EXPECT_EQ(DeliveredMaps()[0].values.at("event_type"), "ugc_item_subscribed");
    EXPECT_EQ(DeliveredMaps()[0].values.at("published_file_id"), "21i");
    EXPECT_EQ(DeliveredMaps()[1].values.at("event_type"), "ugc_item_unsubscribed");
    EXPECT_EQ(DeliveredMaps()[2].values.at("event_type"), "ugc_item_installed");
    EXPECT_NE(DebugText().find("SteamUGC - an item was installed (15)\n"), std::string::npos);
    EXPECT_TRUE(Whitelist_HasPrefixEntry(OpenWhitelist, (items + "/21/x").c_str()));
}

}  // namespace
