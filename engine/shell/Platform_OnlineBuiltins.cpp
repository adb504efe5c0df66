// The platform built-ins that front online services (store achievements and
// leaderboards, a challenge service, cloud saves, advertising, analytics,
// ratings, clickable areas). None of the services exists on this desktop:
// each built-in reads and checks its arguments as it would for a working
// service, reports misuse, and ends in the back end's fixed answer.
#include <cstring>
#include <vector>

#include "library/async/Async_Requests.h"
#include "library/file/LoadSave.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "shell/Achievement_Cache.h"
#include "shell/Platform_Rows.h"
#include "shell/Platform_Services.h"

namespace {
constexpr size_t kPathArea = 1024;
constexpr uint32_t kAdSlots = 5;

bool IsString(const RValue* args, int index) { return args[index].Kind() == VALUE_STRING; }
bool IsReal(const RValue* args, int index) { return args[index].Kind() == VALUE_REAL; }

// Reads the arguments the way a working service would (t text, i integer,
// r real), at most as many as the call has; the getters report wrong kinds.
void ReadArgs(const RValue* args, int argc, const char* kinds)
{
    for (int i = 0; kinds[i] && i < argc; ++i) {
        switch (kinds[i]) {
        case 't': (void)Arg_GetString(args, i); break;
        case 'i': (void)Arg_GetInt32(args, i); break;
        default: (void)Arg_GetReal(args, i); break;
        }
    }
}

// Rows whose routine reads its arguments and leaves the result undefined.
template <const char* Kinds>
void F_Request(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    ReadArgs(args, argc, Kinds);
}

// The same with the result 0.
template <const char* Kinds>
void F_RequestZero(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    ReadArgs(args, argc, Kinds);
}

constexpr char kNone[] = "";
constexpr char kT[] = "t";
constexpr char kTT[] = "tt";
constexpr char kTTT[] = "ttt";
constexpr char kTTTT[] = "tttt";
constexpr char kTI[] = "ti";
constexpr char kTIII[] = "tiii";
constexpr char kTTIIT[] = "ttiit";
constexpr char kIII[] = "iii";
constexpr char kII[] = "ii";

// ---------------------------------------------------------------- achievements

void F_LoginStatus(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, Achievements_LoginStatus() ? 1 : 0);
}

void F_AchievementAvailable(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, Achievements_Available() ? 1 : 0);
}

// achievement_post, achievement_increment and achievement_post_score: two
// arguments, a text and a real of the real kind exactly.
template <char ValueKind>
void F_AchievementPost(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    if (argc != 2) return Error_ReportRuntime("Illegal argument count", false);
    if (!IsString(args, 0) || !IsReal(args, 1)) return Error_ReportRuntime("Illegal argument type", false);
    if (!Achievements_Available()) return;
    const char kinds[] = {'t', ValueKind, '\0'};
    ReadArgs(args, argc, kinds);
}

void F_AchievementEvent(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    g_MainConsole->Output("Calling F_Trevant_AchievementEvent\n");
    ReadArgs(args, argc, kT);
}

void F_AchievementShow(RValue&, CInstance*, CInstance*, int argc, RValue* args) { ReadArgs(args, argc, "iti"); }

void F_AchievementShowChallengeNotifications(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    ReadArgs(args, argc, kIII);
}

void F_MapLeaderboard(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    ReadArgs(args, argc, kTT);
    if (argc == 3) (void)Arg_GetInt32(args, 2);
}

// ---------------------------------------------------------------- challenges

void F_AcceptChallenge(RValue& result, CInstance*, CInstance*, int, RValue*) { Result_SetString(result, ""); }

// ---------------------------------------------------------------- cloud

// The shared checks of the two cloud saves; false after a report.
bool CloudArgsUsable(int argc, const RValue* args)
{
    if (argc != 2) {
        Error_ReportRuntime("Illegal argument count", false);
        return false;
    }
    if (!IsString(args, 0) && !IsString(args, 1)) {
        Error_ReportRuntime("Illegal argument type", false);
        return false;
    }
    return true;
}

// The back end's cloud save would receive the contents, the description and
// Cloud_OnResult; it has no service to send them to. The result is the id the
// next request will carry: the counter is read, not advanced.
void F_CloudFileSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    if (!CloudArgsUsable(argc, args)) return;
    const char* name = Arg_GetString(args, 0);
    char path[kPathArea] = {};
    if (LoadSave_SaveFileExists(name)) {
        LoadSave_SavePath(path, sizeof path, name);
    } else if (LoadSave_BundleFileExists(name)) {
        LoadSave_BundlePath(path, sizeof path, name);
    } else {
        g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name);
        return;
    }
    size_t size = 0;
    uint8_t* contents = LoadSave_ReadWholeFile(path, &size);
    if (!contents) {
        g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path);
        return;
    }
    (void)Arg_GetString(args, 1);
    Result_SetReal(result, Async_NextRequestId());
    LX_FREE(contents);
}

void F_CloudStringSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    if (!CloudArgsUsable(argc, args)) return;
    ReadArgs(args, argc, kTT);
    Result_SetReal(result, Async_NextRequestId());
}

void F_CloudSynchronise(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, Async_NextRequestId());
}

// ---------------------------------------------------------------- advertising

// Slots are 0 to 4; compared unsigned, so a negative slot is refused too.
bool AdSlotUsable(int32_t slot)
{
    if (uint32_t(slot) < kAdSlots) return true;
    Error_ReportRuntime("Illegal advertising slot number", false);
    return false;
}

void F_AdsEnable(RValue&, CInstance*, CInstance*, int argc, RValue* args) { ReadArgs(args, argc, kIII); }
void F_TrevantEnableAds(RValue&, CInstance*, CInstance*, int argc, RValue* args) { ReadArgs(args, argc, kII); }

// Trevant_DisableAds is registered without arguments: it names slot 0 then.
void F_AdsDisable(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    AdSlotUsable(argc >= 1 ? Arg_GetInt32(args, 0) : 0);
}

void F_AdsMove(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 3 || !AdSlotUsable(Arg_GetInt32(args, 2))) return;
    ReadArgs(args, argc, kII);
}

void F_AdsDisplaySize(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc >= 1) AdSlotUsable(Arg_GetInt32(args, 0));
    Result_SetReal(result, 0);
}

// ---------------------------------------------------------------- analytics

void F_AnalyticsEventExt(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return;
    (void)Arg_GetString(args, 0);
    const int pairs = (argc - 1) / 2;
    bool malformed = false;
    for (int i = 0; i < pairs; ++i) {
        const int key = 1 + 2 * i, value = key + 1;
        if (IsString(args, key) && IsReal(args, value)) {
            (void)Arg_GetString(args, key);
            (void)Arg_GetReal(args, value);
        } else {
            malformed = true;
        }
    }
    if (malformed) Error_Show("malformed analytics parameter must be string, number pair", false);
}

// ---------------------------------------------------------------- rows

constexpr BuiltinTableRow kAchievements[] = {
    {"achievement_login", F_Request<kNone>, 0},
    {"Trevant_LoginAchievements", F_Request<kNone>, 0},
    {"achievement_logout", F_Request<kNone>, 0},
    {"Trevant_LogoutAchievements", F_Request<kNone>, 0},
    {"achievement_login_status", F_LoginStatus, 0},
    {"Trevant_OF_IsOnline", F_LoginStatus, 0},
    {"achievement_available", F_AchievementAvailable, 0},
    {"Trevant_AchievementsAvailable", F_AchievementAvailable, 0},
    {"achievement_post", F_AchievementPost<'r'>, 2},
    {"Trevant_PostAchievement", F_AchievementPost<'r'>, 2},
    {"achievement_increment", F_AchievementPost<'r'>, 2},
    {"achievement_post_score", F_AchievementPost<'i'>, 2},
    {"Trevant_PostScore", F_AchievementPost<'i'>, 2},
    {"achievement_event", F_AchievementEvent, 1},
    {"achievement_reset", F_Request<kNone>, 0},
    {"achievement_show_achievements", F_Request<kNone>, 0},
    {"achievement_show_leaderboards", F_Request<kNone>, 0},
    {"achievement_show", F_AchievementShow, 2},
    {"achievement_load_friends", F_Request<kNone>, 0},
    {"achievement_get_challenges", F_Request<kNone>, 0},
    {"achievement_load_progress", F_RequestZero<kNone>, 0},
    {"achievement_load_leaderboard", F_RequestZero<kTIII>, 4},
    {"achievement_get_info", F_RequestZero<kT>, 1},
    {"achievement_get_pic", F_Request<kT>, 1},
    {"achievement_send_challenge", F_RequestZero<kTTIIT>, 5},
    {"achievement_show_challenge_notifications", F_AchievementShowChallengeNotifications, 3},
    {"achievement_map_achievement", F_Request<kTT>, 2},
    {"Trevant_OF_AddAchievement", F_Request<kTT>, 2},
    {"achievement_map_leaderboard", F_MapLeaderboard, 3},
    {"Trevant_OF_AddLeaderboard", F_MapLeaderboard, 3},
};
constexpr BuiltinTableRow kCloud[] = {
    {"cloud_file_save", F_CloudFileSave, 2},
    {"cloud_string_save", F_CloudStringSave, 2},
    {"cloud_synchronise", F_CloudSynchronise, 0},
};
constexpr BuiltinTableRow kAdvertising[] = {
    {"ads_enable", F_AdsEnable, 3},
    {"Trevant_EnableAds", F_TrevantEnableAds, 5},
    {"ads_disable", F_AdsDisable, 1},
    {"Trevant_DisableAds", F_AdsDisable, 0},
    {"ads_move", F_AdsMove, 3},
    {"ads_get_display_width", F_AdsDisplaySize, 1},
    {"ads_get_display_height", F_AdsDisplaySize, 1},
    {"ads_event", F_Request<kT>, 1},
    {"ads_event_preload", F_Request<kT>, 1},
    {"ads_setup", F_Request<kT>, 2},
    {"ads_interstitial_available", F_RequestZero<kNone>, 0},
    {"ads_interstitial_display", F_RequestZero<kNone>, 0},
    {"ads_engagement_available", F_RequestZero<kNone>, 1},
    {"ads_engagement_active", F_RequestZero<kNone>, 1},
    {"ads_engagement_launch", F_Request<kNone>, 1},
    {"ads_set_reward_callback", F_Request<kNone>, 1},
    {"Trevant_LeaveRating", F_Request<kTTTT>, 4},
};
constexpr BuiltinTableRow kClickable[] = {
    {"clickable_add", F_Request<kNone>, 6},        {"clickable_add_ext", F_Request<kNone>, 8},
    {"clickable_change", F_Request<kNone>, 4},     {"clickable_change_ext", F_Request<kNone>, 5},
    {"clickable_delete", F_Request<kNone>, 1},     {"clickable_exists", F_Request<kNone>, 1},
    {"clickable_set_style", F_Request<kNone>, 2},
};
constexpr BuiltinTableRow kRating[] = {{"shop_leave_rating", F_Request<kTTTT>, 4}};
constexpr BuiltinTableRow kChallenge[] = {
    {"openfeint_start", F_Request<kNone>, 0},
    {"Trevant_OF_StartDashboard", F_Request<kNone>, 0},
    {"openfeint_send_challenge", F_Request<kTTT>, 3},
    {"Trevant_OF_SendChallenge", F_Request<kTTT>, 3},
    {"openfeint_send_invite", F_Request<kT>, 1},
    {"Trevant_OF_SendInvite", F_Request<kT>, 1},
    {"openfeint_send_social", F_Request<kTTT>, 3},
    {"Trevant_OF_SendSocial", F_Request<kTTT>, 3},
    {"openfeint_set_url", F_Request<kT>, 1},
    {"Trevant_OF_SetURL", F_Request<kT>, 1},
    {"openfeint_send_result", F_Request<kTI>, 2},
    {"Trevant_OF_SendChallengeResult", F_Request<kTI>, 2},
    {"openfeint_accept_challenge", F_AcceptChallenge, 0},
    {"Trevant_OF_AcceptChallenge", F_AcceptChallenge, 0},
};
constexpr BuiltinTableRow kAnalytics[] = {
    {"analytics_event", F_Request<kT>, 1},
    {"analytics_event_ext", F_AnalyticsEventExt, -1},
};
}  // namespace

const PlatformRowGroup kPlatformAchievementRows = PlatformGroup(kAchievements);
const PlatformRowGroup kPlatformCloudRows = PlatformGroup(kCloud, 1);
const PlatformRowGroup kPlatformAdvertisingRows = PlatformGroup(kAdvertising);
const PlatformRowGroup kPlatformClickableRows = PlatformGroup(kClickable);
const PlatformRowGroup kPlatformRatingRows = PlatformGroup(kRating);
const PlatformRowGroup kPlatformChallengeRows = PlatformGroup(kChallenge);
const PlatformRowGroup kPlatformAnalyticsRows = PlatformGroup(kAnalytics);
