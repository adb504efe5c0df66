// Steam in a game built with lxpack (app id 250) and run in this process
// through the real start-up and frame loop, with the fake client library as
// "libsteam_api.so" in the library folder: the start's lines and the app id
// file, statistics arriving and a refused store retried each step, two
// uploads waiting for one search, a download whose rows carry a quote and a
// backslash, a query's results, a publish of two shared files, every answer
// reaching the game's Steam event (Other 69) in its async_load map; then the
// run's end with the shutdown lines and the injected one-second wait. A game
// without an app id loads nothing and logs nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ext/Steam_Leaderboards.h"
#include "ext/Steam_Main.h"
#include "library/ds/Ds_Map.h"
#include "platform/Platform_Library.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/RValue.h"
#include "runtime/Script_Frame.h"
#include "runtime/Timing.h"
#include "runtime/Value_Convert.h"
#include "support/Console_Recorder.h"
#include "support/Packed_Game.h"
#include "world/Instance.h"
#include "world/Instance_Variable.h"
#include "Test_Paths.h"

namespace fs = std::filesystem;

namespace {

using Values = std::map<std::string, std::string>;

enum { VAR_ASYNC_LOAD };
CompiledNameRef s_variables[] = {{"async_load", -1}, {nullptr, 0}};
enum {
    FN_INITIALISED,
    FN_SET_ACHIEVEMENT,
    FN_STATS_READY,
    FN_UPLOAD,
    FN_DOWNLOAD,
    FN_QUERY_ALL,
    FN_SEND_QUERY,
    FN_FILE_WRITE,
    FN_PUBLISH,
};
CompiledNameRef s_functions[] = {{"steam_initialised", 0},
                                 {"steam_set_achievement", 0},
                                 {"steam_stats_ready", 0},
                                 {"steam_upload_score", 0},
                                 {"steam_download_scores", 0},
                                 {"steam_ugc_create_query_all", 0},
                                 {"steam_ugc_send_query", 0},
                                 {"steam_file_write", 0},
                                 {"steam_publish_workshop_file", 0},
                                 {nullptr, 0}};

CInstance* s_player = nullptr;
std::vector<Values> s_events;  // what Other 69 saw in async_load, in order

void Player_Create(CInstance* self, CInstance*) { s_player = self; }

std::string ValueText(const RValue& v)
{
    char text[64];
    if (v.Kind() == VALUE_STRING) return RValue_GetStringText(&v);
    if (v.Kind() == VALUE_INT64) {
        std::snprintf(text, sizeof(text), "%lldi", (long long)v.v64);
        return text;
    }
    std::snprintf(text, sizeof(text), "%.10g", RValue_GetReal(&v));
    return text;
}

// Other 69: the map in async_load.
void Player_Steam(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_player_steam");
    RValue map;
    RValue_InitUnset(&map);
    Variable_GetValue(self, int32_t(s_variables[VAR_ASYNC_LOAD].id), ARRAY_INDEX_NONE, &map);
    Values values;
    if (CDS_Map* m = DsMap_Get(int32_t(RValue_GetReal(&map))))
        m->ForEachEntry([&](CDS_MapEntry* e) {
            values[RValue_GetStringText(&e->key)] = ValueText(e->value);
            return true;
        });
    RValue_Release(&map);
    s_events.push_back(values);
}

const CompiledFunctionEntry kFunctions[] = {
    {"lxs_player_create", {.event = Player_Create}},
    {"lxs_player_steam", {.event = Player_Steam}},
    {nullptr, {.routine = nullptr}},
};

void FillCode(CompiledCodeDescriptor* d) { RunnerGame_Describe(d, 0, s_variables, s_functions, kFunctions); }

std::string Manifest(int appId)
{
    return R"({
 "header": {"game_name": "steam_e2e", "display_name": "Steam", "major_version": 2, "room_order": [0],
            "window_width": 64, "window_height": 48, "game_speed": 60, "steam_app_id": )" +
           std::to_string(appId) + R"(},
 "options": {"layout": "new"},
 "has_code": true,
 "code": [{"name": "lxs_player_create"}, {"name": "lxs_player_steam"}],
 "objects": [{"name": "obj_player", "events": [{"type": "create", "code": 0},
                                               {"type": "other", "subtype": 69, "code": 1}]}],
 "rooms": [{"name": "rm_play", "width": 64, "height": 48,
            "instances": [{"x": 0, "y": 0, "object": 0, "id": 100001}]}]
})";
}

double Call(int f, std::vector<RValue> args) { return packedgame::Call(s_player, &s_functions[f], std::move(args)); }

RValue CallValue(int f, std::vector<RValue> args)
{
    return RunnerGame_CallValue(s_player, &s_functions[f], std::move(args));
}

// The fake's controls, from the same library the engine loaded.
struct Fake {
    NativeLibrary library = nullptr;
    template <typename T>
    T Get(const char* name)
    {
        return reinterpret_cast<T>(NativeLibrary_Find(library, name));
    }
};

const Values* FindEvent(const std::string& type, size_t from = 0)
{
    for (size_t i = from; i < s_events.size(); ++i)
        if (s_events[i].count("event_type") && s_events[i].at("event_type") == type) return &s_events[i];
    return nullptr;
}

std::vector<std::string> LinesOf(const std::string& log, const std::string& start)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, start.size(), start) == 0) lines.push_back(line);
    return lines;
}

int64_t s_clock = 0;
int64_t s_slept = 0;

}  // namespace

TEST(SteamE2E, AGameWithAnAppIdTalksToTheClientLibraryThroughTheFrameLoop)
{
    const fs::path dir = RunnerGame_Folder("lx_steam_e2e");
    ASSERT_FALSE(dir.empty());
    const std::string data = packedgame::Pack(dir, Manifest(250));
    ASSERT_FALSE(data.empty());
    s_events.clear();
    s_player = nullptr;
    const fs::path libraryFolder = dir / "steam";
    fs::create_directories(libraryFolder);
    fs::create_symlink(LX_FAKE_STEAM_LIB, libraryFolder / "libsteam_api.so");
    Fake fake{NativeLibrary_Open(LX_FAKE_STEAM_LIB, nullptr, nullptr)};
    ASSERT_NE(fake.library, nullptr);
    fake.Get<void (*)()>("FakeSteam_Reset")();
    fake.Get<void (*)(const char*)>("FakeSteam_AddLeaderboard")("hi");
    fake.Get<void (*)(uint64_t, const char*)>("FakeSteam_SetFriendName")(7, "Q\"uote \\back");
    const int32_t details[] = {42};
    fake.Get<void (*)(const char*, uint64_t, int32_t, int32_t, const int32_t*, int32_t)>(
        "FakeSteam_AddLeaderboardRow")("hi", 7, 1234, 1, details, 1);
    fake.Get<void (*)(uint64_t, const char*, const char*, uint32_t)>("FakeSteam_AddItem")(31, "One", "", 0);
    fake.Get<void (*)(uint64_t, const char*, const char*, uint32_t)>("FakeSteam_AddItem")(32, "Two", "", 0);
    fake.Get<void (*)(int)>("FakeSteam_RefuseStoreStats")(2);
    auto fakeLog = [&] { return std::string(fake.Get<const char* (*)()>("FakeSteam_Log")()); };
    Steam_ResetForTest();
    SteamLeaderboard_ResetPostIds();
    SteamApiLoader_SetFolder(libraryFolder.c_str());

    ConsoleRecorder debug(&g_DebugConsole);
    ConsoleRecorder main(&g_MainConsole);
    ASSERT_EQ(packedgame::Start("steam_e2e", data, FillCode), "");
    packedgame::RunFrames(1);
    ASSERT_NE(s_player, nullptr);

    // The start, in order, and the app id file.
    size_t at = 0;
    for (const char* line : {"steamfile:", "Steam_Init\n", "Steam - SteamAPI_InitSafe\n",
                             "Steam - Steam_UserStats_Init()\n", "Steam - Steam_RemoteStorage_Init()\n",
                             "Steam - Steam_Screenshots_Init()\n", "Steam - Steam_Friends_Init()\n",
                             "Steam - Steam_UGC_Init()\n", "g_bSteamInitialised being set to true",
                             "LoadSteamLib and _steamInit both ok\n"}) {
        at = debug.text.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << debug.text;
    }
    std::ifstream idFile(libraryFolder / "steam_appid.txt", std::ios::binary);
    std::string id((std::istreambuf_iterator<char>(idFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(id, "250");
    EXPECT_EQ(Call(FN_INITIALISED, {}), 1);

    // Statistics arrive; the achievement's store is refused twice and tried each step.
    UserStatsReceived_t received{250, 1};
    fake.Get<void (*)(int, const void*, int)>("FakeSteam_QueueCallback")(UserStatsReceived_t::k_iCallback, &received,
                                                                         (int)sizeof(received));
    packedgame::RunFrames(1);
    EXPECT_EQ(Call(FN_STATS_READY, {}), 1);
    EXPECT_EQ(Call(FN_SET_ACHIEVEMENT, {packedgame::Text("WIN")}), 1);
    packedgame::RunFrames(4);
    EXPECT_EQ(LinesOf(fakeLog(), "StoreStats").size(), 3u);

    // Two uploads before the board is found: one search, both sent newest first.
    using packedgame::Real;
    using packedgame::Text;
    EXPECT_EQ(Call(FN_UPLOAD, {Text("hi"), Real(10)}), 1);
    EXPECT_EQ(Call(FN_UPLOAD, {Text("hi"), Real(20)}), 2);
    const double download = Call(FN_DOWNLOAD, {Text("hi"), Real(1), Real(10)});
    packedgame::RunFrames(3);
    EXPECT_EQ(LinesOf(fakeLog(), "FindLeaderboard(hi)").size(), 1u);
    EXPECT_EQ(LinesOf(fakeLog(), "UploadLeaderboardScore"),
              (std::vector<std::string>{"UploadLeaderboardScore(hi,1,20,[])", "UploadLeaderboardScore(hi,1,10,[])"}));
    const Values* got = FindEvent("leaderboard_download");
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->at("id"), std::to_string(int(download)));
    EXPECT_EQ(got->at("entries"),
              "{\n\"entries\": [\n{ \"name\":\"Q\\\"uote \\\\back\" , \"score\":1234 , \"rank\":1, \"data\":\"KgAAAA==\" }\n]}");
    const Values* first = FindEvent("leaderboard_upload");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->at("post_id"), "2");

    // A query lists its items.
    RValue query = CallValue(FN_QUERY_ALL, {Real(0), Real(0), Real(1)});
    ASSERT_EQ(query.Kind(), (uint32_t)VALUE_INT64);
    const double queryId = Call(FN_SEND_QUERY, {testvalue::I64(query.v64)});
    packedgame::RunFrames(2);
    const Values* results = FindEvent("ugc_query");
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->at("id"), std::to_string(int(queryId)));
    EXPECT_EQ(results->at("num_results"), "2");
    EXPECT_EQ(results->count("results_list"), 1u);

    // A publish shares its two files, then publishes.
    EXPECT_EQ(Call(FN_FILE_WRITE, {Text("level.txt"), Text("data"), Real(4)}), 1);
    EXPECT_EQ(Call(FN_FILE_WRITE, {Text("shot.png"), Text("png"), Real(3)}), 1);
    EXPECT_EQ(Call(FN_PUBLISH, {Text("level.txt"), Text("shot.png"), Text("Title"), Text("About")}), 1);
    packedgame::RunFrames(3);
    EXPECT_EQ(LinesOf(fakeLog(), "FileShare").size(), 2u);
    EXPECT_EQ(LinesOf(fakeLog(), "PublishWorkshopFile(level.txt,shot.png,250,Title,About,0,0,0)").size(), 1u);
    EXPECT_NE(debug.text.find("workshop publish success\n"), std::string::npos);

    // The run's end: the shutdown lines, then the one-second wait (injected).
    static const TimingHooks kTiming{[] { return s_clock += 1000; },
                                     [](int64_t ms) {
                                         s_clock += ms * 1000;
                                         s_slept += ms;
                                     },
                                     [] {}};
    Timing_SetHooks(&kTiming);
    main.text.clear();
    RunnerGame_End();
    Timing_SetHooks(nullptr);
    const size_t shutdown = main.text.find("Steam_Shutdown1\n");
    ASSERT_NE(shutdown, std::string::npos) << main.text;
    EXPECT_EQ(main.text.substr(shutdown, 9 * 16),
              "Steam_Shutdown1\nSteam_Shutdown2\nSteam_Shutdown3\nSteam_Shutdown4\nSteam_Shutdown5\n"
              "Steam_Shutdown6\nSteam_Shutdown7\nSteam_Shutdown8\nSteam_Shutdown9\n");
    EXPECT_GE(s_slept, 980);
    EXPECT_FALSE(Steam_IsInitialised());
    SteamApiLoader_SetFolder(nullptr);
    NativeLibrary_Close(fake.library);
}

TEST(SteamE2E, AGameWithoutAnAppIdLoadsNothingAndLogsNothing)
{
    const fs::path dir = RunnerGame_Folder("lx_steam_e2e_off");
    ASSERT_FALSE(dir.empty());
    const std::string data = packedgame::Pack(dir, Manifest(0));
    ASSERT_FALSE(data.empty());
    const fs::path libraryFolder = dir / "steam";
    fs::create_directories(libraryFolder);
    fs::create_symlink(LX_FAKE_STEAM_LIB, libraryFolder / "libsteam_api.so");
    Steam_ResetForTest();
    SteamApiLoader_SetFolder(libraryFolder.c_str());
    ConsoleRecorder debug(&g_DebugConsole);
    ConsoleRecorder main(&g_MainConsole);
    ASSERT_EQ(packedgame::Start("steam_e2e_off", data, FillCode), "");
    packedgame::RunFrames(2);
    ASSERT_NE(s_player, nullptr);
    EXPECT_EQ(Call(FN_INITIALISED, {}), 0);
    EXPECT_EQ(Call(FN_UPLOAD, {packedgame::Text("hi"), packedgame::Real(1)}), -1);
    EXPECT_EQ(Call(FN_PUBLISH, {packedgame::Text("a"), packedgame::Text(""), packedgame::Text("t"),
                                packedgame::Text("d")}),
              -1);
    RunnerGame_End();
    EXPECT_FALSE(fs::exists(libraryFolder / "steam_appid.txt"));
    EXPECT_EQ(debug.text.find("Steam"), std::string::npos) << debug.text;
    EXPECT_EQ(debug.text.find("steam"), std::string::npos) << debug.text;
    // The run's end says only that there was nothing to shut down.
    EXPECT_EQ(main.Count("Not shutting down steam as it is not initialised\n"), 1);
    EXPECT_EQ(main.text.find("Steam_Shutdown"), std::string::npos);
    SteamApiLoader_SetFolder(nullptr);
}
