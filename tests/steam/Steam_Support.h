#pragma once
// The Steam tests' fixture: the fake client library copied into a folder of
// its own as the library's file name, that folder made the library's and
// "steam_appid.txt"'s, the fake's controls bound from the same library, the
// consoles recorded, a save area and a game folder, an injected sleep, and
// every Steam asynchronous map captured at its delivery.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ext/Steam_Api.h"
#include "ext/Steam_Builtins.h"
#include "ext/Steam_Main.h"
#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "platform/Platform_Library.h"
#include "runtime/Function_Registry.h"
#include "runtime/Timing.h"
#include "support/Builtin_Call.h"
#include "support/Console_Recorder.h"
#include "support/FileTestTree.h"

namespace steamtest {

// A delivered Steam map: key order and each value as text (numbers without
// a fraction printed as integers, int64 values with an "i" after them).
struct Delivered {
    int32_t subType = 0;
    std::vector<std::string> keys;
    std::map<std::string, std::string> values;
};
std::vector<Delivered>& DeliveredMaps();

// The fake's controls.
struct FakeControls {
    void (*Reset)();
    void (*SetInitSafe)(bool);
    void (*SetLoggedOn)(bool);
    void (*SetAppId)(uint32_t);
    void (*SetNameFetching)(bool);
    void (*SetFriendName)(uint64_t, const char*);
    void (*RefuseStoreStats)(int);
    void (*FailNextCalls)(int);
    void (*ZeroNextCalls)(int);
    void (*LimitInterfaces)(int);
    void (*QueueCallback)(int, const void*, int);
    void (*AddLeaderboard)(const char*);
    void (*AddLeaderboardRow)(const char*, uint64_t, int32_t, int32_t, const int32_t*, int32_t);
    void (*AddItem)(uint64_t, const char*, const char*, uint32_t);
    void (*Subscribe)(uint64_t);
    void (*PutFile)(const char*, const char*, int32_t);
    const char* (*File)(const char*);
    const char* (*Log)();
    void (*ClearLog)();
    int (*CallbackCount)();
    int (*CallResultCount)();
    void (*Warn)(const char*);
};

class SteamTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Links the fake (or the one lacking an export) into the library folder.
    void InstallLibrary(bool lacking = false);
    // Registers the family, which starts Steam for `appId`.
    void Start(int32_t appId = 250);
    // One step's Steam service and asynchronous-results stage.
    void Step();
    template <typename T>
    void Raise(const T& result)
    {
        fake.QueueCallback(T::k_iCallback, &result, (int)sizeof(T));
    }
    void StatsArrive();
    std::string DebugText() const { return tree->console.text; }
    std::string FakeLog() const { return fake.Log(); }
    static double Number(const char* name, std::vector<RValue> args = {});
    static std::string Text(const char* name, std::vector<RValue> args = {});

    std::unique_ptr<FileTestTree> tree;
    std::unique_ptr<ConsoleRecorder> mainConsole;
    std::string folder;
    NativeLibrary own = nullptr;
    FakeControls fake{};
    AsyncHooks savedAsync;  // the world's hand-over of events, put back after
    static std::vector<int64_t>& Sleeps();
};

}  // namespace steamtest
