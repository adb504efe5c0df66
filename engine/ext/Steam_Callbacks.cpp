// The callbacks the library raises on its own (statistics arrived or stored,
// a screenshot asked for, the overlay opened or closed, a workshop item
// subscribed, unsubscribed or installed), the module starts and ends that
// make and delete their handler objects, and the posting of Steam maps.
#include <algorithm>
#include <memory>
#include <vector>

#include "ext/Steam_Callback.h"
#include "ext/Steam_Leaderboards.h"
#include "ext/Steam_Main.h"
#include "ext/Steam_Modules.h"
#include "ext/Steam_Workshop.h"
#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Builtins.h"
#include "library/ds/Ds_Map.h"
#include "runtime/Console.h"

namespace {

constexpr int32_t kSteamAsyncEvent = 69;

uint32_t AppId()
{
    ISteamUtils* utils = Steam().interfaces.utils;
    return utils ? utils->GetAppID() : 0;
}

// A statistics result belongs to this game when its game id is the app id.
bool IsThisGame(uint64_t gameId) { return gameId == (uint64_t)AppId(); }

class UserStatCallbacks {
public:
    void OnStatsStored(UserStatsStored_t* r)
    {
        if (!IsThisGame(r->m_nGameID)) return;
        if (r->m_eResult == 1) g_DebugConsole->Output("StoreStats - success\n");
        else if (r->m_eResult == 8) g_DebugConsole->Output("StoreStats - some failed to validate\n");
        else g_DebugConsole->Output("Error storing stats\n");
    }
    void OnAchievementStored(UserAchievementStored_t* r)
    {
        if (!IsThisGame(r->m_nGameID)) return;
        g_DebugConsole->Output("achievement store SUCCESS\n");
    }
    void OnStatsReceived(UserStatsReceived_t* r)
    {
        if (!IsThisGame(r->m_nGameID)) return;
        if (r->m_eResult == 1) {
            g_DebugConsole->Output("Received stats and achievements from Steam\n");
            Steam().statsReady = true;
        } else {
            g_DebugConsole->Output("RequestStats - failed: %d\n", r->m_eResult);
        }
    }

private:
    CCallback<UserStatCallbacks, UserStatsStored_t> m_stored{this, &UserStatCallbacks::OnStatsStored};
    CCallback<UserStatCallbacks, UserAchievementStored_t> m_achievement{this, &UserStatCallbacks::OnAchievementStored};
    CCallback<UserStatCallbacks, UserStatsReceived_t> m_received{this, &UserStatCallbacks::OnStatsReceived};
};

class ScreenshotCallbacks {
public:
    void OnRequested(ScreenshotRequested_t*) { requested = true; }
    bool requested = false;

private:
    CCallback<ScreenshotCallbacks, ScreenshotRequested_t> m_requested{this, &ScreenshotCallbacks::OnRequested};
};

class CSteamFriendsCallbacks {
public:
    void OnOverlay(GameOverlayActivated_t* r)
    {
        active = r->m_bActive != 0;
        g_DebugConsole->Output(active ? "Steam overlay now active\n" : "Steam overlay now inactive\n");
    }
    bool active = false;

private:
    CCallback<CSteamFriendsCallbacks, GameOverlayActivated_t> m_overlay{this, &CSteamFriendsCallbacks::OnOverlay};
};

void PostItemMap(const char* eventType, PublishedFileId_t file)
{
    const DsMapPair pairs[] = {{"event_type", 0, eventType}};
    const int32_t map = DsMap_CreateFromPairsEx(1, pairs);
    DsMap_AddInt64(map, "published_file_id", (int64_t)file);
    Steam_PostMap(map);
}

class CUGCCallbacks {
public:
    void OnSubscribed(RemoteStoragePublishedFileSubscribed_t* r)
    {
        if (r->m_nAppID != AppId()) return;
        g_DebugConsole->Output("Steam UGC - an item was subscribed (%llu)\n", (unsigned long long)r->m_nPublishedFileId);
        PostItemMap("ugc_item_subscribed", r->m_nPublishedFileId);
    }
    void OnUnsubscribed(RemoteStoragePublishedFileUnsubscribed_t* r)
    {
        if (r->m_nAppID != AppId()) return;
        g_DebugConsole->Output("Steam UGC - an item was unsubscribed (%llu)\n",
                               (unsigned long long)r->m_nPublishedFileId);
        PostItemMap("ugc_item_unsubscribed", r->m_nPublishedFileId);
    }
    void OnInstalled(ItemInstalled_t* r)
    {
        if (r->m_unAppID != AppId()) return;
        g_DebugConsole->Output("SteamUGC - an item was installed (%llx)\n", (unsigned long long)r->m_nPublishedFileId);
        SteamUGC_AllowItemFolder(r->m_nPublishedFileId);
        PostItemMap("ugc_item_installed", r->m_nPublishedFileId);
    }

private:
    CCallback<CUGCCallbacks, RemoteStoragePublishedFileSubscribed_t> m_subscribed{this, &CUGCCallbacks::OnSubscribed};
    CCallback<CUGCCallbacks, RemoteStoragePublishedFileUnsubscribed_t> m_unsubscribed{
        this, &CUGCCallbacks::OnUnsubscribed};
    CCallback<CUGCCallbacks, ItemInstalled_t> m_installed{this, &CUGCCallbacks::OnInstalled};
};

struct Modules {
    std::unique_ptr<UserStatCallbacks> stats;
    std::unique_ptr<ScreenshotCallbacks> screenshots;
    std::unique_ptr<CSteamFriendsCallbacks> friends;
    std::unique_ptr<CUGCCallbacks> ugc;
};
Modules s_modules;

void AllowSubscribedItems(ISteamUGC* ugc)
{
    const uint32_t count = ugc->GetNumSubscribedItems();
    g_DebugConsole->Output("Found %d subscribed items\n", (int)count);
    if (count == 0) return;
    std::unique_ptr<PublishedFileId_t[]> ids(new PublishedFileId_t[count]);
    const uint32_t returned = ugc->GetSubscribedItems(ids.get(), count);
    for (uint32_t i = 0; i < returned && i < count; ++i) SteamUGC_AllowItemFolder(ids[i]);
}

}  // namespace

void Steam_PostMap(int32_t map) { Async_PostMapEvent(map, kSteamAsyncEvent); }

int32_t Steam_NewIdMap(int32_t id, const char* eventType)
{
    const DsMapPair pairs[] = {{"id", (double)id, nullptr}, {"event_type", 0, eventType}};
    return DsMap_CreateFromPairsEx(2, pairs);
}

void Steam_UserStats_Init()
{
    s_modules.stats = std::make_unique<UserStatCallbacks>();
    SteamLeaderboard_Init();
    Steam().statsReady = false;
    Steam().storePending = false;
    if (ISteamUserStats* stats = Steam().interfaces.userStats) stats->RequestCurrentStats();
}

void Steam_RemoteStorage_Init() { SteamPublish_Init(); }

void Steam_Screenshots_Init()
{
    s_modules.screenshots = std::make_unique<ScreenshotCallbacks>();
    if (ISteamScreenshots* screenshots = Steam().interfaces.screenshots) screenshots->HookScreenshots(true);
}

void Steam_Friends_Init() { s_modules.friends = std::make_unique<CSteamFriendsCallbacks>(); }

void Steam_UGC_Init()
{
    s_modules.ugc = std::make_unique<CUGCCallbacks>();
    ISteamUser* user = Steam().interfaces.user;
    if (user && user->BLoggedOn())
        g_DebugConsole->Output("Logged in steam user id %llu\n", (unsigned long long)user->GetSteamID());
    ISteamUGC* ugc = Steam().interfaces.ugc;
    if (!ugc) {
        g_DebugConsole->Output("SteamUGC is NULL, stopping init\n");
        return;
    }
    AllowSubscribedItems(ugc);
}

void Steam_UserStats_Shutdown()
{
    s_modules.stats.reset();
    SteamLeaderboard_Shutdown();
}

void Steam_RemoteStorage_Shutdown() { SteamPublish_Shutdown(); }
void Steam_Screenshots_Shutdown() { s_modules.screenshots.reset(); }
void Steam_Friends_Shutdown() { s_modules.friends.reset(); }
void Steam_UGC_Shutdown() { s_modules.ugc.reset(); }

bool Steam_TakeScreenshotRequest()
{
    if (!s_modules.screenshots || !s_modules.screenshots->requested) return false;
    s_modules.screenshots->requested = false;
    return true;
}

bool Steam_OverlayActive() { return s_modules.friends && s_modules.friends->active; }

namespace {
std::vector<CSteamPendingHandler*>& PendingHandlers()
{
    static std::vector<CSteamPendingHandler*> handlers;
    return handlers;
}
}  // namespace

CSteamPendingHandler::CSteamPendingHandler() { PendingHandlers().push_back(this); }

CSteamPendingHandler::~CSteamPendingHandler()
{
    auto& handlers = PendingHandlers();
    handlers.erase(std::remove(handlers.begin(), handlers.end(), this), handlers.end());
}

void Steam_DeletePendingHandlers()
{
    while (!PendingHandlers().empty()) delete PendingHandlers().back();
}
