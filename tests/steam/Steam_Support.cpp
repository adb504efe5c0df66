#include "Steam_Support.h"

#include <cmath>
#include <cstdio>

#include "ext/Steam_Leaderboards.h"
#include "library/file/LoadSave.h"
#include "runtime/Args.h"
#include "Test_Paths.h"

namespace steamtest {

namespace {

int64_t s_clock = 0;
int64_t FakeNow() { return s_clock += 1000; }

std::string ValueText(const RValue& v)
{
    char text[64];
    switch (v.Kind()) {
    case VALUE_STRING:
        return RValue_GetStringText(&v);
    case VALUE_INT64:
        std::snprintf(text, sizeof(text), "%lldi", (long long)v.v64);
        return text;
    default:
        std::snprintf(text, sizeof(text), "%.10g", RValue_GetReal(&v));
        return text;
    }
}

void OnEvent(int32_t subType, int32_t map)
{
    Delivered d;
    d.subType = subType;
    if (CDS_Map* m = DsMap_Get(map))
        m->ForEachEntry([&](CDS_MapEntry* e) {
            const std::string key = RValue_GetStringText(&e->key);
            d.keys.push_back(key);
            d.values[key] = ValueText(e->value);
            return true;
        });
    DeliveredMaps().push_back(d);
}

const AsyncHooks kHooks{OnEvent};

template <typename T>
void BindControl(NativeLibrary library, T* slot, const char* name)
{
    *slot = reinterpret_cast<T>(NativeLibrary_Find(library, name));
    ASSERT_NE(*slot, nullptr) << name;
}

}  // namespace

std::vector<Delivered>& DeliveredMaps()
{
    static std::vector<Delivered> maps;
    return maps;
}

std::vector<int64_t>& SteamTest::Sleeps()
{
    static std::vector<int64_t> sleeps;
    return sleeps;
}

void SteamTest::SetUp()
{
    tree = std::make_unique<FileTestTree>();
    mainConsole = std::make_unique<ConsoleRecorder>(&g_MainConsole);
    folder = tree->root + "/steam";
    std::filesystem::create_directories(folder);
    own = NativeLibrary_Open(LX_FAKE_STEAM_LIB, nullptr, nullptr);
    ASSERT_NE(own, nullptr);
    FakeControls& f = fake;
    BindControl(own, &f.Reset, "FakeSteam_Reset");
    BindControl(own, &f.SetInitSafe, "FakeSteam_SetInitSafe");
    BindControl(own, &f.SetLoggedOn, "FakeSteam_SetLoggedOn");
    BindControl(own, &f.SetAppId, "FakeSteam_SetAppId");
    BindControl(own, &f.SetNameFetching, "FakeSteam_SetNameFetching");
    BindControl(own, &f.SetFriendName, "FakeSteam_SetFriendName");
    BindControl(own, &f.RefuseStoreStats, "FakeSteam_RefuseStoreStats");
    BindControl(own, &f.FailNextCalls, "FakeSteam_FailNextCalls");
    BindControl(own, &f.ZeroNextCalls, "FakeSteam_ZeroNextCalls");
    BindControl(own, &f.LimitInterfaces, "FakeSteam_LimitInterfaces");
    BindControl(own, &f.QueueCallback, "FakeSteam_QueueCallback");
    BindControl(own, &f.AddLeaderboard, "FakeSteam_AddLeaderboard");
    BindControl(own, &f.AddLeaderboardRow, "FakeSteam_AddLeaderboardRow");
    BindControl(own, &f.AddItem, "FakeSteam_AddItem");
    BindControl(own, &f.Subscribe, "FakeSteam_Subscribe");
    BindControl(own, &f.PutFile, "FakeSteam_PutFile");
    BindControl(own, &f.File, "FakeSteam_File");
    BindControl(own, &f.Log, "FakeSteam_Log");
    BindControl(own, &f.ClearLog, "FakeSteam_ClearLog");
    BindControl(own, &f.CallbackCount, "FakeSteam_CallbackCount");
    BindControl(own, &f.CallResultCount, "FakeSteam_CallResultCount");
    BindControl(own, &f.Warn, "FakeSteam_Warn");
    fake.Reset();
    Steam_ResetForTest();
    SteamLeaderboard_ResetPostIds();
    SteamApiLoader_SetFolder(folder.c_str());
    savedAsync = Async_Hooks();
    Async_SetHooks(&kHooks);
    static const TimingHooks kTiming{FakeNow, [](int64_t ms) {
                                         s_clock += ms * 1000;
                                         Sleeps().push_back(ms);
                                     },
                                     [] {}};
    Timing_SetHooks(&kTiming);
    Sleeps().clear();
    DeliveredMaps().clear();
    Function_FreeAll();
}

void SteamTest::TearDown()
{
    Steam_ResetForTest();
    Steam_SetAppId(0);
    Async_Shutdown();
    Ds_FreeAll();
    Function_FreeAll();
    Timing_SetHooks(nullptr);
    Async_SetHooks(&savedAsync);
    SteamApiLoader_SetFolder(nullptr);
    Whitelist_FreeAll();
    NativeLibrary_Close(own);
    mainConsole.reset();
    tree.reset();
}

void SteamTest::InstallLibrary(bool lacking)
{
    // A link, so that the engine's load and the test's own handle are one
    // library with one state.
    std::filesystem::remove(folder + "/libsteam_api.so");
    std::filesystem::create_symlink(lacking ? LX_FAKE_STEAM_LACKING_LIB : LX_FAKE_STEAM_LIB, folder + "/libsteam_api.so");
}

void SteamTest::Start(int32_t appId)
{
    Steam_SetAppId(appId);
    Steam_RegisterBuiltins();
}

void SteamTest::Step()
{
    Steam_Process();
    Async_Process();
}

void SteamTest::StatsArrive()
{
    Raise(UserStatsReceived_t{250, 1});
    Step();
}

double SteamTest::Number(const char* name, std::vector<RValue> args)
{
    RValue r = builtincall::CallValues(name, args);
    for (RValue& a : args) RValue_Free(&a);
    const double v = r.Kind() == VALUE_UNDEFINED ? NAN : RValue_GetReal(&r);
    RValue_Free(&r);
    return v;
}

std::string SteamTest::Text(const char* name, std::vector<RValue> args)
{
    RValue r = builtincall::CallValues(name, args);
    for (RValue& a : args) RValue_Free(&a);
    std::string text = r.Kind() == VALUE_STRING ? RValue_GetStringText(&r) : "<not a text>";
    RValue_Free(&r);
    return text;
}

}  // namespace steamtest
