// A stand-in Steam client library for the tests, built from the engine's own
// description of the library. It keeps every state in memory (logged on,
// names, statistics and achievements, leaderboards and their rows, cloud
// files, screenshots, the overlay, workshop items, subscriptions, queries),
// queues callbacks and call results and runs them inside
// SteamAPI_RunCallbacks, and logs the calls the engine makes. The extern "C"
// FakeSteam_* controls let a test steer it. Built a second time without one
// export (FAKE_STEAM_LACK_EXPORT).
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ext/Steam_Api.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Board {
    std::string name;
    SteamLeaderboard_t handle;
    struct Row {
        uint64_t user;
        int32_t score, rank;
        std::vector<int32_t> details;
    };
    std::vector<Row> rows;
};

struct Item {
    PublishedFileId_t id;
    std::string title, folder;
    uint32_t state;
};

struct Pending {
    SteamAPICall_t call;  // 0 for a callback
    int number;
    std::vector<uint8_t> bytes;
    bool ioFailure;
};

struct Fake {
    bool initSafe = true;
    bool loggedOn = true;
    uint32_t appId = 250;
    uint64_t steamId = 76561197960287930ull;
    std::string persona = "Tester";
    std::map<uint64_t, std::string> friendNames;
    bool nameFetching = false;
    int refuseStores = 0;
    int failNextCalls = 0;
    int zeroNextCalls = 0;
    int interfaceLimit = 100;
    bool overlayEnabled = true;
    std::map<std::string, int32_t> intStats;
    std::map<std::string, float> floatStats;
    std::map<std::string, bool> achievements;
    std::vector<Board> boards;
    std::map<std::string, std::string> files;
    std::vector<Item> items;
    std::vector<PublishedFileId_t> subscribed;
    SteamAPICall_t nextCall = 1000;
    uint64_t nextHandle = 500;
    std::vector<std::pair<CCallbackBase*, int>> callbacks;
    std::map<SteamAPICall_t, CCallbackBase*> callResults;
    std::vector<Pending> pending;
    std::string log;
    SteamAPIWarningMessageHook_t warningHook = nullptr;
};
Fake* s_fake = new Fake;

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    s_fake->log += line;
    s_fake->log += '\n';
}

template <typename Result>
SteamAPICall_t Answer(const Result& result)
{
    if (s_fake->zeroNextCalls > 0) {
        --s_fake->zeroNextCalls;
        return 0;
    }
    const SteamAPICall_t call = s_fake->nextCall++;
    Pending p{call, Result::k_iCallback, std::vector<uint8_t>(sizeof(Result)), false};
    std::memcpy(p.bytes.data(), &result, sizeof(Result));
    if (s_fake->failNextCalls > 0) {
        --s_fake->failNextCalls;
        p.ioFailure = true;
    }
    s_fake->pending.push_back(std::move(p));
    return call;
}

Board* FindBoard(const char* name)
{
    for (Board& b : s_fake->boards)
        if (b.name == name) return &b;
    return nullptr;
}
Board* FindBoard(SteamLeaderboard_t handle)
{
    for (Board& b : s_fake->boards)
        if (b.handle == handle) return &b;
    return nullptr;
}
Item* FindItem(PublishedFileId_t id)
{
    for (Item& i : s_fake->items)
        if (i.id == id) return &i;
    return nullptr;
}

class FakeUser final : public ISteamUser {
public:
    bool BLoggedOn() override { return s_fake->loggedOn; }
    uint64_t GetSteamID() override { return s_fake->steamId; }
};

class FakeFriends final : public ISteamFriends {
public:
    const char* GetPersonaName() override { return s_fake->persona.c_str(); }
    const char* GetFriendPersonaName(uint64_t id) override
    {
        auto it = s_fake->friendNames.find(id);
        return it == s_fake->friendNames.end() ? "" : it->second.c_str();
    }
    bool RequestUserInformation(uint64_t, bool) override { return s_fake->nameFetching; }
    void ActivateGameOverlay(const char* dialog) override { Log("ActivateGameOverlay(%s)", dialog); }
    void ActivateGameOverlayToWebPage(const char* url) override { Log("ActivateGameOverlayToWebPage(%s)", url); }
    void ActivateGameOverlayToStore(uint32_t app, int flag) override { Log("ActivateGameOverlayToStore(%u,%d)", app, flag); }
    void ActivateGameOverlayToUser(const char* dialog, uint64_t id) override
    {
        Log("ActivateGameOverlayToUser(%s,%llu)", dialog, (unsigned long long)id);
    }
};

class FakeUtils final : public ISteamUtils {
public:
    uint32_t GetAppID() override { return s_fake->appId; }
    bool IsOverlayEnabled() override { return s_fake->overlayEnabled; }
};

class FakeUserStats final : public ISteamUserStats {
public:
    bool RequestCurrentStats() override
    {
        Log("RequestCurrentStats");
        return true;
    }
    bool StoreStats() override
    {
        Log("StoreStats");
        if (s_fake->refuseStores > 0) {
            --s_fake->refuseStores;
            return false;
        }
        return true;
    }
    bool SetAchievement(const char* name) override { return s_fake->achievements[name] = true; }
    bool ClearAchievement(const char* name) override { return !(s_fake->achievements[name] = false); }
    bool GetAchievement(const char* name, bool* achieved) override
    {
        auto it = s_fake->achievements.find(name);
        if (it == s_fake->achievements.end()) return false;
        *achieved = it->second;
        return true;
    }
    bool SetStat(const char* name, int32_t value) override { return (s_fake->intStats[name] = value), true; }
    bool SetStat(const char* name, float value) override { return (s_fake->floatStats[name] = value), true; }
    bool UpdateAvgRateStat(const char* name, float count, double length) override
    {
        s_fake->floatStats[name] = (float)(count / length);
        return true;
    }
    bool GetStat(const char* name, int32_t* value) override
    {
        auto it = s_fake->intStats.find(name);
        if (it == s_fake->intStats.end()) return false;
        *value = it->second;
        return true;
    }
    bool GetStat(const char* name, float* value) override
    {
        auto it = s_fake->floatStats.find(name);
        if (it == s_fake->floatStats.end()) return false;
        *value = it->second;
        return true;
    }
    bool ResetAllStats(bool achievementsToo) override
    {
        Log("ResetAllStats(%d)", achievementsToo ? 1 : 0);
        return true;
    }
    SteamAPICall_t FindLeaderboard(const char* name) override
    {
        Log("FindLeaderboard(%s)", name);
        Board* b = FindBoard(name);
        return Answer(LeaderboardFindResult_t{b ? b->handle : 0, (uint8_t)(b ? 1 : 0)});
    }
    SteamAPICall_t FindOrCreateLeaderboard(const char* name, int32_t sort, int32_t display) override
    {
        Log("FindOrCreateLeaderboard(%s,%d,%d)", name, sort, display);
        if (!FindBoard(name)) s_fake->boards.push_back(Board{name, s_fake->nextHandle++, {}});
        return Answer(LeaderboardFindResult_t{FindBoard(name)->handle, 1});
    }
    const char* GetLeaderboardName(SteamLeaderboard_t handle) override
    {
        Board* b = FindBoard(handle);
        return b ? b->name.c_str() : "";
    }
    SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t board, int32_t method, int32_t score,
                                          const int32_t* details, int32_t count) override
    {
        std::string detailText;
        for (int32_t i = 0; i < count; ++i) detailText += (i ? "," : "") + std::to_string(details[i]);
        Log("UploadLeaderboardScore(%s,%d,%d,[%s])", GetLeaderboardName(board), method, score, detailText.c_str());
        return Answer(LeaderboardScoreUploaded_t{1, board, score, 1});
    }
    SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t board, int32_t kind, int32_t first,
                                              int32_t last) override
    {
        Log("DownloadLeaderboardEntries(%s,%d,%d,%d)", GetLeaderboardName(board), kind, first, last);
        Board* b = FindBoard(board);
        return Answer(LeaderboardScoresDownloaded_t{board, board, b ? (int32_t)b->rows.size() : 0});
    }
    bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int32_t index, LeaderboardEntry_t* entry,
                                       int32_t* details, int32_t maxDetails) override
    {
        Board* b = FindBoard(entries);
        if (!b || index < 0 || index >= (int32_t)b->rows.size()) return false;
        const Board::Row& row = b->rows[(size_t)index];
        *entry = LeaderboardEntry_t{row.user, row.rank, row.score, (int32_t)row.details.size(), 0};
        for (int32_t i = 0; i < (int32_t)row.details.size() && i < maxDetails; ++i) details[i] = row.details[(size_t)i];
        return true;
    }
};

class FakeApps final : public ISteamApps {
public:
    const char* GetCurrentGameLanguage() override { return "english"; }
    const char* GetAvailableGameLanguages() override { return "english,german"; }
};

class FakeRemoteStorage final : public ISteamRemoteStorage {
public:
    bool FileWrite(const char* name, const void* data, int32_t size) override
    {
        Log("FileWrite(%s,%d)", name, size);
        s_fake->files[name].assign(static_cast<const char*>(data), (size_t)size);
        return true;
    }
    int32_t FileRead(const char* name, void* data, int32_t size) override
    {
        auto it = s_fake->files.find(name);
        if (it == s_fake->files.end()) return 0;
        const int32_t n = std::min(size, (int32_t)it->second.size());
        std::memcpy(data, it->second.data(), (size_t)n);
        return n;
    }
    bool FileForget(const char* name) override { return Log("FileForget(%s)", name), true; }
    bool FileDelete(const char* name) override { return s_fake->files.erase(name) > 0; }
    SteamAPICall_t FileShare(const char* name) override
    {
        Log("FileShare(%s)", name);
        return Answer(RemoteStorageFileShareResult_t{1});
    }
    bool SetSyncPlatforms(const char* name, uint32_t platforms) override
    {
        Log("SetSyncPlatforms(%s,%x)", name, platforms);
        return true;
    }
    bool FileExists(const char* name) override { return s_fake->files.count(name) > 0; }
    bool FilePersisted(const char* name) override { return FileExists(name); }
    int32_t GetFileSize(const char* name) override
    {
        auto it = s_fake->files.find(name);
        return it == s_fake->files.end() ? 0 : (int32_t)it->second.size();
    }
    bool GetQuota(uint64_t* total, uint64_t* available) override
    {
        *total = 1000000;
        *available = 999000;
        return true;
    }
    bool IsCloudEnabledForAccount() override { return true; }
    bool IsCloudEnabledForApp() override { return false; }
    SteamAPICall_t UGCDownloadToLocation(UGCHandle_t content, const char* path, uint32_t priority) override
    {
        Log("UGCDownloadToLocation(%llu,%s,%u)", (unsigned long long)content, path, priority);
        RemoteStorageDownloadUGCResult_t r{1, content, {}};
        std::snprintf(r.m_pchFileName, sizeof(r.m_pchFileName), "shared_%llu.dat", (unsigned long long)content);
        return Answer(r);
    }
    SteamAPICall_t PublishWorkshopFile(const char* file, const char* preview, uint32_t app, const char* title,
                                       const char* description, int32_t visibility, const char* const*, int32_t tags,
                                       int32_t type) override
    {
        Log("PublishWorkshopFile(%s,%s,%u,%s,%s,%d,%d,%d)", file, preview, app, title, description, visibility, tags,
            type);
        return Answer(RemoteStoragePublishFileResult_t{1});
    }
};

class FakeScreenshots final : public ISteamScreenshots {
public:
    void HookScreenshots(bool hook) override { Log("HookScreenshots(%d)", hook ? 1 : 0); }
    ScreenshotHandle AddScreenshotToLibrary(const char* path, const char*, int32_t w, int32_t h) override
    {
        Log("AddScreenshotToLibrary(%s,%d,%d)", path, w, h);
        return 77;
    }
};

void FillDetails(const Item& item, SteamUGCDetails_t* d)
{
    *d = SteamUGCDetails_t{};
    d->m_nPublishedFileId = item.id;
    d->m_eResult = 1;
    std::snprintf(d->m_rgchTitle, sizeof(d->m_rgchTitle), "%s", item.title.c_str());
    d->m_ulSteamIDOwner = s_fake->steamId;
    d->m_nConsumerAppID = s_fake->appId;
}

class FakeUGC final : public ISteamUGC {
public:
    UGCQueryHandle_t CreateQueryUserUGCRequest(uint32_t account, int32_t list, int32_t matching, int32_t sort,
                                               uint32_t creator, uint32_t consumer, uint32_t page) override
    {
        Log("CreateQueryUserUGCRequest(%u,%d,%d,%d,%u,%u,%u)", account, list, matching, sort, creator, consumer, page);
        return s_fake->nextHandle++;
    }
    UGCQueryHandle_t CreateQueryAllUGCRequest(int32_t type, int32_t matching, uint32_t creator, uint32_t consumer,
                                              uint32_t page) override
    {
        Log("CreateQueryAllUGCRequest(%d,%d,%u,%u,%u)", type, matching, creator, consumer, page);
        return s_fake->nextHandle++;
    }
    SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t query) override
    {
        Log("SendQueryUGCRequest(%llu)", (unsigned long long)query);
        const uint32_t n = (uint32_t)s_fake->items.size();
        return Answer(SteamUGCQueryCompleted_t{query, 1, n, n, 0});
    }
    bool GetQueryUGCResult(UGCQueryHandle_t, uint32_t index, SteamUGCDetails_t* details) override
    {
        if (index >= s_fake->items.size()) return false;
        FillDetails(s_fake->items[index], details);
        return true;
    }
    bool ReleaseQueryUGCRequest(UGCQueryHandle_t query) override
    {
        Log("ReleaseQueryUGCRequest(%llu)", (unsigned long long)query);
        return true;
    }
    bool AddRequiredTag(UGCQueryHandle_t, const char* tag) override { return Log("AddRequiredTag(%s)", tag), true; }
    bool AddExcludedTag(UGCQueryHandle_t, const char* tag) override { return Log("AddExcludedTag(%s)", tag), true; }
    bool SetReturnLongDescription(UGCQueryHandle_t, bool on) override { return on; }
    bool SetReturnTotalOnly(UGCQueryHandle_t, bool on) override { return on; }
    bool SetAllowCachedResponse(UGCQueryHandle_t, uint32_t age) override { return age > 0; }
    bool SetCloudFileNameFilter(UGCQueryHandle_t, const char* name) override { return *name != 0; }
    bool SetMatchAnyTag(UGCQueryHandle_t, bool on) override { return on; }
    bool SetSearchText(UGCQueryHandle_t, const char* text) override { return *text != 0; }
    bool SetRankedByTrendDays(UGCQueryHandle_t, uint32_t days) override { return days > 0; }
    SteamAPICall_t RequestUGCDetails(PublishedFileId_t file, uint32_t) override
    {
        SteamUGCRequestUGCDetailsResult_t r{};
        if (Item* item = FindItem(file)) FillDetails(*item, &r.m_details);
        else r.m_details.m_eResult = 9;
        return Answer(r);
    }
    SteamAPICall_t CreateItem(uint32_t app, int32_t type) override
    {
        Log("CreateItem(%u,%d)", app, type);
        return Answer(CreateItemResult_t{1, 9000, 0});
    }
    UGCUpdateHandle_t StartItemUpdate(uint32_t app, PublishedFileId_t file) override
    {
        Log("StartItemUpdate(%u,%llu)", app, (unsigned long long)file);
        return s_fake->nextHandle++;
    }
    bool SetItemTitle(UGCUpdateHandle_t, const char* title) override { return Log("SetItemTitle(%s)", title), true; }
    bool SetItemDescription(UGCUpdateHandle_t, const char* text) override
    {
        return Log("SetItemDescription(%s)", text), true;
    }
    bool SetItemVisibility(UGCUpdateHandle_t, int32_t v) override { return Log("SetItemVisibility(%d)", v), true; }
    bool SetItemTags(UGCUpdateHandle_t, const char* const* tags, int32_t count) override
    {
        std::string text;
        for (int32_t i = 0; i < count; ++i) text += (i ? "," : "") + std::string(tags[i]);
        return Log("SetItemTags(%s)", text.c_str()), true;
    }
    bool SetItemContent(UGCUpdateHandle_t, const char* folder) override { return Log("SetItemContent(%s)", folder), true; }
    bool SetItemPreview(UGCUpdateHandle_t, const char* file) override { return Log("SetItemPreview(%s)", file), true; }
    SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t, const char* note) override
    {
        Log("SubmitItemUpdate(%s)", note);
        return Answer(SubmitItemUpdateResult_t{1, 1});
    }
    int32_t GetItemUpdateProgress(UGCUpdateHandle_t, uint64_t* processed, uint64_t* total) override
    {
        *processed = 40;
        *total = 100;
        return 3;
    }
    SteamAPICall_t SubscribeItem(PublishedFileId_t file) override
    {
        s_fake->subscribed.push_back(file);
        return Answer(RemoteStorageSubscribePublishedFileResult_t{1, file});
    }
    SteamAPICall_t UnsubscribeItem(PublishedFileId_t file) override
    {
        return Answer(RemoteStorageUnsubscribePublishedFileResult_t{1, file});
    }
    uint32_t GetNumSubscribedItems() override { return (uint32_t)s_fake->subscribed.size(); }
    uint32_t GetSubscribedItems(PublishedFileId_t* ids, uint32_t count) override
    {
        uint32_t n = 0;
        for (; n < count && n < s_fake->subscribed.size(); ++n) ids[n] = s_fake->subscribed[n];
        return n;
    }
    uint32_t GetItemState(PublishedFileId_t file) override
    {
        Item* item = FindItem(file);
        return item ? item->state : 0;
    }
    bool GetItemInstallInfo(PublishedFileId_t file, uint64_t* size, char* folder, uint32_t room,
                            uint32_t* stamp) override
    {
        Item* item = FindItem(file);
        if (!item || item->folder.empty()) return false;
        *size = 4096;
        *stamp = 1;
        std::snprintf(folder, room, "%s", item->folder.c_str());
        return true;
    }
    bool GetItemDownloadInfo(PublishedFileId_t file, uint64_t* downloaded, uint64_t* total) override
    {
        if (!FindItem(file)) return false;
        *downloaded = 10;
        *total = 20;
        return true;
    }
};

FakeUser s_user;
FakeFriends s_friends;
FakeUtils s_utils;
FakeUserStats s_stats;
FakeApps s_apps;
FakeRemoteStorage s_storage;
FakeScreenshots s_screenshots;
FakeUGC s_ugc;

class FakeClient final : public ISteamClient {
public:
    void* GetInterface(HSteamUser, HSteamPipe, const char* version) override { return Lookup(version); }
    void* GetUtilsInterface(HSteamPipe, const char* version) override { return Lookup(version); }
    void SetWarningMessageHook(SteamAPIWarningMessageHook_t hook) override { s_fake->warningHook = hook; }

private:
    // Answers by the engine's request order; from index interfaceLimit on, null.
    void* Lookup(const char* version)
    {
        static const char* const kOrder[] = {
            "SteamUser018", "SteamFriends015", "SteamUtils007", "SteamMatchMaking009", "SteamMatchMakingServers002",
            "STEAMUSERSTATS_INTERFACE_VERSION011", "STEAMAPPS_INTERFACE_VERSION007", "SteamNetworking005",
            "STEAMREMOTESTORAGE_INTERFACE_VERSION013", "STEAMSCREENSHOTS_INTERFACE_VERSION002",
            "STEAMHTTP_INTERFACE_VERSION002", "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001", "SteamController003",
            "STEAMUGC_INTERFACE_VERSION007", "STEAMAPPLIST_INTERFACE_VERSION001", "STEAMMUSIC_INTERFACE_VERSION001",
            "STEAMMUSICREMOTE_INTERFACE_VERSION001", "STEAMHTMLSURFACE_INTERFACE_VERSION_003",
            "STEAMINVENTORY_INTERFACE_V001", "STEAMVIDEO_INTERFACE_V001"};
        static int s_unused = 0;  // stands for the interfaces the engine only requests
        void* const answers[] = {&s_user, &s_friends, &s_utils, &s_unused, &s_unused, &s_stats, &s_apps, &s_unused,
                                 &s_storage, &s_screenshots, &s_unused, &s_unused, &s_unused, &s_ugc, &s_unused,
                                 &s_unused, &s_unused, &s_unused, &s_unused, &s_unused};
        Log("interface %s", version);
        for (int i = 0; i < 20; ++i)
            if (!std::strcmp(kOrder[i], version)) return i < s_fake->interfaceLimit ? answers[i] : nullptr;
        return nullptr;
    }
};
FakeClient s_client;

}  // namespace

// ---- The eleven exports ----------------------------------------------------------
FAKE_EXPORT bool SteamAPI_InitSafe() { return Log("SteamAPI_InitSafe"), s_fake->initSafe; }
FAKE_EXPORT bool SteamAPI_Init() { return Log("SteamAPI_Init"), true; }
FAKE_EXPORT ISteamClient* SteamClient() { return &s_client; }
FAKE_EXPORT void SteamAPI_Shutdown() { Log("SteamAPI_Shutdown"); }
FAKE_EXPORT HSteamUser SteamAPI_GetHSteamUser() { return 1; }
#ifndef FAKE_STEAM_LACK_EXPORT
FAKE_EXPORT HSteamPipe SteamAPI_GetHSteamPipe() { return 2; }
#endif
FAKE_EXPORT void SteamAPI_RegisterCallback(CCallbackBase* handler, int callback)
{
    s_fake->callbacks.emplace_back(handler, callback);
}
FAKE_EXPORT void SteamAPI_UnregisterCallback(CCallbackBase* handler)
{
    auto& list = s_fake->callbacks;
    for (size_t i = 0; i < list.size();) {
        if (list[i].first == handler) list.erase(list.begin() + (long)i);
        else ++i;
    }
}
FAKE_EXPORT void SteamAPI_RegisterCallResult(CCallbackBase* handler, SteamAPICall_t call)
{
    s_fake->callResults[call] = handler;
}
FAKE_EXPORT void SteamAPI_UnregisterCallResult(CCallbackBase* handler, SteamAPICall_t call)
{
    auto it = s_fake->callResults.find(call);
    if (it != s_fake->callResults.end() && it->second == handler) s_fake->callResults.erase(it);
}

// What was queued before this call runs now; what the handlers start runs
// at the next call.
FAKE_EXPORT void SteamAPI_RunCallbacks()
{
    std::vector<Pending> due;
    due.swap(s_fake->pending);
    for (Pending& p : due) {
        if (p.call == 0) {
            const auto handlers = s_fake->callbacks;
            for (const auto& [handler, number] : handlers)
                if (number == p.number) handler->Run(p.bytes.data());
            continue;
        }
        auto it = s_fake->callResults.find(p.call);
        if (it == s_fake->callResults.end()) continue;
        CCallbackBase* handler = it->second;
        s_fake->callResults.erase(it);
        handler->Run(p.bytes.data(), p.ioFailure, p.call);
    }
}

// ---- Controls -------------------------------------------------------------------------
FAKE_EXPORT void FakeSteam_Reset()
{
    delete s_fake;
    s_fake = new Fake;
}
FAKE_EXPORT void FakeSteam_SetInitSafe(bool ok) { s_fake->initSafe = ok; }
FAKE_EXPORT void FakeSteam_SetLoggedOn(bool on) { s_fake->loggedOn = on; }
FAKE_EXPORT void FakeSteam_SetAppId(uint32_t app) { s_fake->appId = app; }
FAKE_EXPORT void FakeSteam_SetNameFetching(bool fetching) { s_fake->nameFetching = fetching; }
FAKE_EXPORT void FakeSteam_SetFriendName(uint64_t id, const char* name) { s_fake->friendNames[id] = name; }
FAKE_EXPORT void FakeSteam_RefuseStoreStats(int times) { s_fake->refuseStores = times; }
FAKE_EXPORT void FakeSteam_FailNextCalls(int count) { s_fake->failNextCalls = count; }
FAKE_EXPORT void FakeSteam_ZeroNextCalls(int count) { s_fake->zeroNextCalls = count; }
FAKE_EXPORT void FakeSteam_LimitInterfaces(int count) { s_fake->interfaceLimit = count; }
FAKE_EXPORT void FakeSteam_QueueCallback(int number, const void* data, int size)
{
    Pending p{0, number, std::vector<uint8_t>((size_t)size), false};
    if (size) std::memcpy(p.bytes.data(), data, (size_t)size);
    s_fake->pending.push_back(std::move(p));
}
FAKE_EXPORT void FakeSteam_AddLeaderboard(const char* name) { s_fake->boards.push_back(Board{name, s_fake->nextHandle++, {}}); }
FAKE_EXPORT void FakeSteam_AddLeaderboardRow(const char* board, uint64_t user, int32_t score, int32_t rank,
                                             const int32_t* details, int32_t count)
{
    if (Board* b = FindBoard(board)) b->rows.push_back(Board::Row{user, score, rank, std::vector<int32_t>(details, details + count)});
}
FAKE_EXPORT void FakeSteam_AddItem(uint64_t id, const char* title, const char* folder, uint32_t state)
{
    s_fake->items.push_back(Item{id, title, folder, state});
}
FAKE_EXPORT void FakeSteam_Subscribe(uint64_t id) { s_fake->subscribed.push_back(id); }
FAKE_EXPORT void FakeSteam_PutFile(const char* name, const char* bytes, int32_t size) { s_fake->files[name].assign(bytes, (size_t)size); }
FAKE_EXPORT const char* FakeSteam_File(const char* name)
{
    auto it = s_fake->files.find(name);
    return it == s_fake->files.end() ? nullptr : it->second.c_str();
}
FAKE_EXPORT const char* FakeSteam_Log() { return s_fake->log.c_str(); }
FAKE_EXPORT void FakeSteam_ClearLog() { s_fake->log.clear(); }
FAKE_EXPORT int FakeSteam_CallbackCount() { return (int)s_fake->callbacks.size(); }
FAKE_EXPORT int FakeSteam_CallResultCount() { return (int)s_fake->callResults.size(); }
FAKE_EXPORT void FakeSteam_Warn(const char* text)
{
    if (s_fake->warningHook) s_fake->warningHook(1, text);
}
