#include "shell/Platform_Builtins.h"

#include "ext/Iap_Main.h"
#include "runtime/Console.h"
#include "runtime/object/JS_Runtime_Builtins.h"
#include "shell/Achievement_Cache.h"
#include "shell/Platform_Rows.h"
#include "shell/Platform_Services.h"

namespace {
void AddGroup(const PlatformRowGroup& group) { Function_AddTable(group.rows, group.count, group.flag); }

// The registration order scripts' function ids depend on.
const PlatformRowGroup* const kTrevantGroups[] = {
    &kPlatformVirtualKeyRows,   &kPlatformAchievementRows,   &kPlatformCloudRows,
    &kPlatformWebRows,          &kPlatformAdvertisingRows,   &kPlatformClickableRows,
    &kPlatformRatingRows,       &kPlatformRunnerRows,        &kPlatformOSRows,
    &kPlatformDisplayRows,      &kPlatformChallengeRows,     &kPlatformMouseRows,
    &kPlatformPauseRows,        &kPlatformDigestRows,        &kPlatformNetworkRows,
    &kPlatformPowerRows,        &kPlatformOrientationRows,   &kPlatformAnalyticsRows,
    &kPlatformWinPhoneRows,     &kPlatformSurfaceSwitchRows, &kPlatformSurfacePositionRows,
    &kPlatformPlayerRows,       &kPlatformExtensionStubRows, &kPlatformConsoleRows,
};
}  // namespace

void InitTrevantFunctions()
{
    AchievementCache_Init();
    PlatformCallbacks_Init();
    AchievementCache_Read();
    // The purchase family comes before the platform names.
    Iap_Register();
    Achievements_InitAvailability();
    for (const PlatformRowGroup* group : kTrevantGroups) AddGroup(*group);
    // The script object runtime's built-ins come after the platform names.
    JS_RegisterRuntimeHelpers();
}

void InitWin8Functions() { AddGroup(kPlatformWin8Rows); }

void InitPushFunctions()
{
    g_QuietConsole->Output("InitPushFunctions...");
    AddGroup(kPlatformPushRows);
}
