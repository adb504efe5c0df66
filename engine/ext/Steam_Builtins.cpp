// The Steam registrar and the steam_* built-ins of the overlay, the user and
// application, achievements and statistics, cloud files, screenshots and
// leaderboards. Every routine answers its off value while Steam is off and
// calls nothing then.
#include "ext/Steam_Builtins.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "ext/Steam_BuiltinRows.h"
#include "ext/Steam_Leaderboards.h"
#include "ext/Steam_Modules.h"
#include "ext/Steam_Workshop.h"
#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Builtins.h"
#include "library/ds/Ds_Map.h"
#include "library/file/LoadSave.h"
#include "runtime/Console.h"
#include "runtime/Function_Registry.h"

namespace {

const SteamInterfaces& Api() { return Steam().interfaces; }

// ---- Overlay ----------------------------------------------------------------
void F_SteamActivateOverlay(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, -1, argc, 1)) return;
    static const char* const kDialogs[] = {"Friends", "Community", "Players", "Settings", "OfficialGameGroup",
                                           "Achievements"};
    const int32_t type = Arg_GetInt32(args, 0);
    Result_SetReal(result, 0);
    if (type < 0 || type > 5 || !Api().friends) return;
    Api().friends->ActivateGameOverlay(kDialogs[type]);
    Result_SetReal(result, 1);
}

void F_SteamActivateOverlayBrowser(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, 0, argc, 1)) return;
    if (Api().friends) Api().friends->ActivateGameOverlayToWebPage(Arg_GetString(args, 0));
    Result_SetReal(result, 1);
}

void F_SteamActivateOverlayStore(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, 0, argc, 1)) return;
    if (Api().friends) Api().friends->ActivateGameOverlayToStore((uint32_t)Arg_GetInt32(args, 0), 0);
    Result_SetReal(result, 1);
}

void F_SteamActivateOverlayUser(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, 0, argc, 2)) return;
    const char* dialog = Arg_GetString(args, 0);
    const int64_t steamId = Arg_GetInt64(args, 1);
    if (Api().friends) Api().friends->ActivateGameOverlayToUser(dialog, (uint64_t)steamId);
    Result_SetReal(result, 1);
}

void F_SteamIsOverlayEnabled(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    if (!Steam_BuiltinReady(result, -1, argc, 0)) return;
    Result_SetReal(result, Api().utils && Api().utils->IsOverlayEnabled() ? 1 : 0);
}

void F_SteamIsOverlayActivated(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    if (!Steam_BuiltinReady(result, -1, argc, 0)) return;
    Result_SetReal(result, Steam_OverlayActive() ? 1 : 0);
}

// ---- User and application ----------------------------------------------------
void F_SteamInitialised(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, Steam_IsInitialised() ? 1 : 0);
}

void F_SteamIsUserLoggedOn(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    if (!Steam_BuiltinReady(result, -1, argc, 0)) return;
    Result_SetReal(result, Api().user && Api().user->BLoggedOn() ? 1 : 0);
}

uint64_t SteamId() { return Api().user ? Api().user->GetSteamID() : 0; }

void F_SteamGetUserSteamId(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    if (!Steam_BuiltinReadyInt64(result, -1, argc, 0)) return;
    Result_SetInt64(result, (int64_t)SteamId());
}

void F_SteamGetUserAccountId(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    if (!Steam_BuiltinReady(result, -1, argc, 0)) return;
    Result_SetReal(result, (double)(uint32_t)SteamId());
}

void F_SteamGetAppId(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    if (!Steam_BuiltinReady(result, -1, argc, 0)) return;
    Result_SetReal(result, (double)(Api().utils ? Api().utils->GetAppID() : 0u));
}

void SetText(RValue& result, const char* text) { Result_SetString(result, text ? text : ""); }

void F_SteamGetPersonaName(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    Result_SetString(result, "");
    if (!Steam_IsInitialised() || argc < 0) return;
    SetText(result, Api().friends ? Api().friends->GetPersonaName() : "Unknown");
}

void F_SteamGetUserPersonaName(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, 0, argc, 1)) return;
    const uint64_t steamId = (uint64_t)Arg_GetInt64(args, 0);
    ISteamFriends* friends = Api().friends;
    const bool fetching = !friends || friends->RequestUserInformation(steamId, true);
    const int32_t id = Async_TakeRequestId();
    Result_SetReal(result, id);
    if (fetching) return;  // no event follows while the name is being fetched
    const char* name = friends->GetFriendPersonaName(steamId);
    const DsMapPair pairs[] = {{"id", (double)id, nullptr},
                               {"event_type", 0, "user_persona_name"},
                               {"persona_name", 0, name ? name : ""}};
    const int32_t map = DsMap_CreateFromPairsEx(3, pairs);
    DsMap_AddInt64(map, "steamid", (int64_t)steamId);
    Steam_PostMap(map);
}

void F_SteamCurrentGameLanguage(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetString(result, "");
    if (Steam_IsInitialised() && Api().apps) SetText(result, Api().apps->GetCurrentGameLanguage());
}

void F_SteamAvailableLanguages(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetString(result, "");
    if (Steam_IsInitialised() && Api().apps) SetText(result, Api().apps->GetAvailableGameLanguages());
}

// ---- Achievements and statistics ---------------------------------------------
// Until the statistics arrived every one of these answers 0 and calls nothing.
ISteamUserStats* ReadyStats(RValue& result, int argc, int needed)
{
    if (!Steam_BuiltinReady(result, -1, argc, needed)) return nullptr;
    Result_SetReal(result, 0);
    return Steam().statsReady ? Api().userStats : nullptr;
}

void AnswerChange(RValue& result, bool accepted)
{
    if (accepted) Steam().storePending = true;
    Result_SetReal(result, accepted ? 1 : 0);
}

void F_SteamSetAchievement(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (ISteamUserStats* stats = ReadyStats(result, argc, 1)) AnswerChange(result, stats->SetAchievement(Arg_GetString(args, 0)));
}

void F_SteamClearAchievement(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (ISteamUserStats* stats = ReadyStats(result, argc, 1))
        AnswerChange(result, stats->ClearAchievement(Arg_GetString(args, 0)));
}

void F_SteamGetAchievement(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    ISteamUserStats* stats = ReadyStats(result, argc, 1);
    bool achieved = false;
    if (stats && stats->GetAchievement(Arg_GetString(args, 0), &achieved)) Result_SetReal(result, achieved ? 1 : 0);
}

void F_SteamSetStatInt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (ISteamUserStats* stats = ReadyStats(result, argc, 2)) {
        const char* name = Arg_GetString(args, 0);
        AnswerChange(result, stats->SetStat(name, Arg_GetInt32(args, 1)));
    }
}

void F_SteamSetStatFloat(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (ISteamUserStats* stats = ReadyStats(result, argc, 2)) {
        const char* name = Arg_GetString(args, 0);
        AnswerChange(result, stats->SetStat(name, (float)Arg_GetReal(args, 1)));
    }
}

void F_SteamSetStatAvgRate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (ISteamUserStats* stats = ReadyStats(result, argc, 3)) {
        const char* name = Arg_GetString(args, 0);
        const float count = (float)Arg_GetReal(args, 1);
        AnswerChange(result, stats->UpdateAvgRateStat(name, count, Arg_GetReal(args, 2)));
    }
}

void F_SteamGetStatInt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    ISteamUserStats* stats = ReadyStats(result, argc, 1);
    int32_t value = 0;
    if (stats && stats->GetStat(Arg_GetString(args, 0), &value)) Result_SetReal(result, value);
}

void F_SteamGetStatFloat(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    ISteamUserStats* stats = ReadyStats(result, argc, 1);
    float value = 0;
    if (stats && stats->GetStat(Arg_GetString(args, 0), &value)) Result_SetReal(result, (double)value);
}

void ResetStats(RValue& result, bool achievementsToo)
{
    Result_SetUndefined(result);
    if (!Steam_IsInitialised() || !Steam().statsReady || !Api().userStats) return;
    Api().userStats->ResetAllStats(achievementsToo);
    Steam().storePending = true;
}

void F_SteamResetAllStats(RValue& result, CInstance*, CInstance*, int, RValue*) { ResetStats(result, false); }
void F_SteamResetAllStatsAchievements(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    ResetStats(result, true);
}

void F_SteamStatsReady(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    if (!Steam_BuiltinReady(result, -1, argc, 0)) return;
    Result_SetReal(result, Steam().statsReady ? 1 : 0);
}

// ---- Cloud files -----------------------------------------------------------------
ISteamRemoteStorage* ReadyStorage(RValue& result, int argc, int needed)
{
    if (!Steam_BuiltinReady(result, -1, argc, needed)) return nullptr;
    Result_SetReal(result, 0);
    return Api().remoteStorage;
}

void F_SteamFileExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (ISteamRemoteStorage* s = ReadyStorage(result, argc, 1)) Result_SetReal(result, s->FileExists(Arg_GetString(args, 0)));
}

void F_SteamFilePersisted(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (ISteamRemoteStorage* s = ReadyStorage(result, argc, 1))
        Result_SetReal(result, s->FilePersisted(Arg_GetString(args, 0)));
}

void F_SteamFileDelete(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (ISteamRemoteStorage* s = ReadyStorage(result, argc, 1)) Result_SetReal(result, s->FileDelete(Arg_GetString(args, 0)));
}

void F_SteamFileSize(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (ISteamRemoteStorage* s = ReadyStorage(result, argc, 1)) Result_SetReal(result, s->GetFileSize(Arg_GetString(args, 0)));
}

void F_SteamFileRead(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetString(result, "");
    ISteamRemoteStorage* s = Steam_IsInitialised() && argc >= 1 ? Api().remoteStorage : nullptr;
    if (!s) return;
    const char* name = Arg_GetString(args, 0);
    if (!s->FileExists(name)) {
        g_DebugConsole->Output("File read failed: file does not exist\n");
        return;
    }
    const int32_t size = s->GetFileSize(name);
    if (size <= 0) return;
    std::unique_ptr<char[]> bytes(new char[(size_t)size + 1]);
    if (s->FileRead(name, bytes.get(), size) != size) return;
    bytes[(size_t)size] = '\0';
    Result_SetString(result, bytes.get());
}

// The write is at most the text's byte length: a larger size would read past it.
int32_t WriteCloud(ISteamRemoteStorage* s, const char* name, const char* bytes, size_t available, double size)
{
    int32_t length = (int32_t)size;
    if (length < 0) length = 0;
    if ((size_t)length > available) length = (int32_t)available;
    s->FileForget(name);
    if (!s->FileWrite(name, bytes, length)) return 0;
    s->SetSyncPlatforms(name, 0xFFFFFFFFu);
    return 1;
}

void F_SteamFileWrite(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    ISteamRemoteStorage* s = ReadyStorage(result, argc, 3);
    if (!s) return;
    const char* name = Arg_GetString(args, 0);
    const char* text = Arg_GetString(args, 1);
    Result_SetReal(result, WriteCloud(s, name, text, std::strlen(text), Arg_GetReal(args, 2)));
}

// A local file looked for in the save area, then in the game's bundle folder;
// empty when neither has it.
std::string LocalPath(const char* name)
{
    char path[1024] = {};
    if (LoadSave_SaveFileExists(name)) LoadSave_SavePath(path, sizeof(path), name);
    else if (LoadSave_BundleFileExists(name)) LoadSave_BundlePath(path, sizeof(path), name);
    return path;
}

void F_SteamFileWriteFile(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    ISteamRemoteStorage* s = ReadyStorage(result, argc, 2);
    if (!s) return;
    const char* cloudName = Arg_GetString(args, 0);
    const char* localName = Arg_GetString(args, 1);
    const std::string path = LocalPath(localName);
    if (path.empty()) {
        g_DebugConsole->Output("Failed to find local file %s\n", localName);
        return;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return;
    }
    std::string bytes;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof(chunk), f)) > 0;) bytes.append(chunk, n);
    std::fclose(f);
    Result_SetReal(result, WriteCloud(s, cloudName, bytes.c_str(), bytes.size(), (double)bytes.size()));
}

void F_SteamFileShare(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    ISteamRemoteStorage* s = ReadyStorage(result, argc, 1);
    if (!s) return;
    const char* name = Arg_GetString(args, 0);
    if (!Api().user || !Api().user->BLoggedOn()) {
        g_DebugConsole->Output("File share failed: must be logged on\n");
        return;
    }
    if (!s->FileExists(name)) {
        g_DebugConsole->Output("File share failed: \"%s\" does not exist, must write first\n", name);
        return;
    }
    g_DebugConsole->Output("Uploading %s to cloud...\n", name);
    SteamCloud_Share(name);
    Result_SetReal(result, 1);
}

void F_SteamIsCloudEnabledForAccount(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    if (ISteamRemoteStorage* s = ReadyStorage(result, argc, 0)) Result_SetReal(result, s->IsCloudEnabledForAccount());
}

void F_SteamIsCloudEnabledForApp(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    if (ISteamRemoteStorage* s = ReadyStorage(result, argc, 0)) Result_SetReal(result, s->IsCloudEnabledForApp());
}

void Quota(RValue& result, int argc, bool total)
{
    ISteamRemoteStorage* s = ReadyStorage(result, argc, 0);
    if (!s) return;
    uint64_t all = 0, available = 0;
    s->GetQuota(&all, &available);
    Result_SetReal(result, (double)(total ? all : available));
}

void F_SteamGetQuotaTotal(RValue& result, CInstance*, CInstance*, int argc, RValue*) { Quota(result, argc, true); }
void F_SteamGetQuotaFree(RValue& result, CInstance*, CInstance*, int argc, RValue*) { Quota(result, argc, false); }

// ---- Screenshots -------------------------------------------------------------------
void F_SteamIsScreenshotRequested(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    if (!Steam_BuiltinReady(result, -1, argc, 0)) return;
    Result_SetReal(result, Steam_TakeScreenshotRequest() ? 1 : 0);
}

void F_SteamSendScreenshot(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, -1, argc, 3)) return;
    const char* name = Arg_GetString(args, 0);
    const int32_t width = Arg_GetInt32(args, 1);
    const int32_t height = Arg_GetInt32(args, 2);
    const std::string path = LocalPath(name);
    if (path.empty()) {
        g_DebugConsole->Output("steam_send_screenshot: failed to find file %s\n", name);
        return;
    }
    ISteamScreenshots* screenshots = Api().screenshots;
    if (!screenshots) return;
    Result_SetReal(result, (double)screenshots->AddScreenshotToLibrary(path.c_str(), nullptr, width, height));
}

// ---- Leaderboards ----------------------------------------------------------------------
void F_SteamCreateLeaderboard(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, -1, argc, 3)) return;
    const char* name = Arg_GetString(args, 0);
    const int32_t sortMethod = Arg_GetInt32(args, 1);
    const int32_t displayType = Arg_GetInt32(args, 2);
    Result_SetReal(result, 0);
    if (!Api().user || !Api().user->BLoggedOn()) return;
    SteamLeaderboard_t handle = 0;
    SteamLeaderboard_FindOrCreate(name, sortMethod, displayType, &handle);
    Result_SetReal(result, 1);
}

void Upload(RValue& result, int argc, RValue* args, int needed, bool withBuffer, bool withForce)
{
    if (!Steam_BuiltinReady(result, -1, argc, needed)) return;
    const char* name = Arg_GetString(args, 0);
    const int32_t score = Arg_GetInt32(args, 1);
    const int32_t buffer = withBuffer ? Arg_GetInt32(args, 2) : -1;
    const bool force = withForce && Arg_GetBool(args, withBuffer ? 3 : 2);
    Result_SetReal(result, SteamLeaderboard_UploadScore(name, score, buffer, force));
}

void F_SteamUploadScore(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Upload(r, argc, a, 2, false, false); }
void F_SteamUploadScoreExt(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Upload(r, argc, a, 3, false, true); }
void F_SteamUploadScoreBuffer(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Upload(r, argc, a, 3, true, false);
}
void F_SteamUploadScoreBufferExt(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Upload(r, argc, a, 4, true, true);
}

void Download(RValue& result, int argc, RValue* args, int32_t dataKind)
{
    const int needed = dataKind == 2 ? 1 : 3;
    if (!Steam_BuiltinReady(result, -1, argc, needed)) return;
    const char* name = Arg_GetString(args, 0);
    const int32_t first = dataKind == 2 ? 0 : Arg_GetInt32(args, 1);
    const int32_t last = dataKind == 2 ? 0 : Arg_GetInt32(args, 2);
    Result_SetReal(result, SteamLeaderboard_Download(name, dataKind, first, last));
}

void F_SteamDownloadScores(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Download(r, argc, a, 0); }
void F_SteamDownloadScoresAroundUser(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Download(r, argc, a, 1);
}
void F_SteamDownloadFriendsScores(RValue& r, CInstance*, CInstance*, int argc, RValue* a) { Download(r, argc, a, 2); }

const BuiltinTableRow kSteamRows[] = {
    {"steam_activate_overlay", F_SteamActivateOverlay, 1},
    {"steam_is_overlay_enabled", F_SteamIsOverlayEnabled, 0},
    {"steam_is_overlay_activated", F_SteamIsOverlayActivated, 0},
    {"steam_get_persona_name", F_SteamGetPersonaName, 0},
    {"steam_initialised", F_SteamInitialised, 0},
    {"steam_is_cloud_enabled_for_app", F_SteamIsCloudEnabledForApp, 0},
    {"steam_is_cloud_enabled_for_account", F_SteamIsCloudEnabledForAccount, 0},
    {"steam_file_persisted", F_SteamFilePersisted, 1},
    {"steam_get_quota_total", F_SteamGetQuotaTotal, 0},
    {"steam_get_quota_free", F_SteamGetQuotaFree, 0},
    {"steam_file_write", F_SteamFileWrite, 3},
    {"steam_file_write_file", F_SteamFileWriteFile, 2},
    {"steam_file_read", F_SteamFileRead, 1},
    {"steam_file_delete", F_SteamFileDelete, 1},
    {"steam_file_exists", F_SteamFileExists, 1},
    {"steam_file_size", F_SteamFileSize, 1},
    {"steam_file_share", F_SteamFileShare, 1},
    {"steam_publish_workshop_file", F_SteamPublishWorkshopFile, 4},
    {"steam_is_screenshot_requested", F_SteamIsScreenshotRequested, 0},
    {"steam_send_screenshot", F_SteamSendScreenshot, 3},
    {"steam_is_user_logged_on", F_SteamIsUserLoggedOn, 0},
    {"steam_get_user_steam_id", F_SteamGetUserSteamId, 0},
    {"steam_current_game_language", F_SteamCurrentGameLanguage, 1},
    {"steam_available_languages", F_SteamAvailableLanguages, 1},
    {"steam_activate_overlay_browser", F_SteamActivateOverlayBrowser, 1},
    {"steam_activate_overlay_user", F_SteamActivateOverlayUser, 2},
    {"steam_activate_overlay_store", F_SteamActivateOverlayStore, 1},
    {"steam_get_user_persona_name", F_SteamGetUserPersonaName, 1},
    {"steam_set_achievement", F_SteamSetAchievement, 1},
    {"steam_get_achievement", F_SteamGetAchievement, 1},
    {"steam_clear_achievement", F_SteamClearAchievement, 1},
    {"steam_set_stat_int", F_SteamSetStatInt, 2},
    {"steam_set_stat_float", F_SteamSetStatFloat, 2},
    {"steam_set_stat_avg_rate", F_SteamSetStatAvgRate, 3},
    {"steam_get_stat_int", F_SteamGetStatInt, 1},
    {"steam_get_stat_float", F_SteamGetStatFloat, 1},
    {"steam_get_stat_avg_rate", F_SteamGetStatFloat, 1},
    {"steam_reset_all_stats", F_SteamResetAllStats, 0},
    {"steam_reset_all_stats_achievements", F_SteamResetAllStatsAchievements, 0},
    {"steam_stats_ready", F_SteamStatsReady, 0},
    {"steam_create_leaderboard", F_SteamCreateLeaderboard, 3},
    {"steam_upload_score", F_SteamUploadScore, 2},
    {"steam_download_scores_around_user", F_SteamDownloadScoresAroundUser, 3},
    {"steam_download_scores", F_SteamDownloadScores, 3},
    {"steam_download_friends_scores", F_SteamDownloadFriendsScores, 1},
    {"steam_upload_score_buffer", F_SteamUploadScoreBuffer, 3},
    {"steam_upload_score_ext", F_SteamUploadScoreExt, 3},
    {"steam_upload_score_buffer_ext", F_SteamUploadScoreBufferExt, 4},
    {"steam_get_app_id", F_SteamGetAppId, 0},
    {"steam_get_user_account_id", F_SteamGetUserAccountId, 0},
    {"steam_ugc_download", F_SteamUgcDownload, 2},
    {"steam_ugc_create_item", F_SteamUgcCreateItem, 2},
    {"steam_ugc_start_item_update", F_SteamUgcStartItemUpdate, 2},
    {"steam_ugc_set_item_title", F_SteamUgcSetItemTitle, 2},
    {"steam_ugc_set_item_description", F_SteamUgcSetItemDescription, 2},
    {"steam_ugc_set_item_visibility", F_SteamUgcSetItemVisibility, 2},
    {"steam_ugc_set_item_tags", F_SteamUgcSetItemTags, 2},
    {"steam_ugc_set_item_content", F_SteamUgcSetItemContent, 2},
    {"steam_ugc_set_item_preview", F_SteamUgcSetItemPreview, 2},
    {"steam_ugc_submit_item_update", F_SteamUgcSubmitItemUpdate, 2},
    {"steam_ugc_get_item_update_progress", F_SteamUgcGetItemUpdateProgress, 2},
    {"steam_ugc_subscribe_item", F_SteamUgcSubscribeItem, 1},
    {"steam_ugc_unsubscribe_item", F_SteamUgcUnsubscribeItem, 1},
    {"steam_ugc_num_subscribed_items", F_SteamUgcNumSubscribedItems, 0},
    {"steam_ugc_get_subscribed_items", F_SteamUgcGetSubscribedItems, 1},
    {"steam_ugc_get_item_install_info", F_SteamUgcGetItemInstallInfo, 2},
    {"steam_ugc_get_item_update_info", F_SteamUgcGetItemUpdateInfo, 2},
    {"steam_ugc_request_item_details", F_SteamUgcRequestItemDetails, 2},
    {"steam_ugc_create_query_user", F_SteamUgcCreateQueryUser, 4},
    {"steam_ugc_create_query_user_ex", F_SteamUgcCreateQueryUserEx, 7},
    {"steam_ugc_create_query_all", F_SteamUgcCreateQueryAll, 3},
    {"steam_ugc_create_query_all_ex", F_SteamUgcCreateQueryAllEx, 5},
    {"steam_ugc_query_set_cloud_filename_filter", F_SteamUgcQuerySetCloudFilenameFilter, 2},
    {"steam_ugc_query_set_match_any_tag", F_SteamUgcQuerySetMatchAnyTag, 2},
    {"steam_ugc_query_set_search_text", F_SteamUgcQuerySetSearchText, 2},
    {"steam_ugc_query_set_ranked_by_trend_days", F_SteamUgcQuerySetRankedByTrendDays, 2},
    {"steam_ugc_query_add_required_tag", F_SteamUgcQueryAddRequiredTag, 2},
    {"steam_ugc_query_add_excluded_tag", F_SteamUgcQueryAddExcludedTag, 2},
    {"steam_ugc_query_set_return_long_description", F_SteamUgcQuerySetReturnLongDescription, 2},
    {"steam_ugc_query_set_return_total_only", F_SteamUgcQuerySetReturnTotalOnly, 2},
    {"steam_ugc_query_set_allow_cached_response", F_SteamUgcQuerySetAllowCachedResponse, 2},
    {"steam_ugc_send_query", F_SteamUgcSendQuery, 1},
};
static_assert(sizeof(kSteamRows) / sizeof(kSteamRows[0]) == 82, "the Steam family has 82 names");

}  // namespace

void Steam_RegisterBuiltins()
{
    Steam_Init();
    Function_AddTable(kSteamRows, 0);
}
