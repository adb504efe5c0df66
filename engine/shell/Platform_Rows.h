#pragma once
// The groups of rows the platform registrar adds, in its order; each group
// lives beside its routines (Platform_SystemBuiltins.cpp,
// Platform_OnlineBuiltins.cpp, Platform_Unsupported.cpp).
#include <cstdint>

#include "runtime/Function_Registry.h"

struct PlatformRowGroup {
    const BuiltinTableRow* rows;
    int count;
    uint8_t flag;
};

template <int N>
constexpr PlatformRowGroup PlatformGroup(const BuiltinTableRow (&rows)[N], uint8_t flag = 0)
{
    return {rows, N, flag};
}

// System services (Platform_SystemBuiltins.cpp).
extern const PlatformRowGroup kPlatformVirtualKeyRows, kPlatformWebRows, kPlatformRunnerRows, kPlatformOSRows,
    kPlatformDisplayRows, kPlatformMouseRows, kPlatformPauseRows, kPlatformDigestRows, kPlatformNetworkRows,
    kPlatformPowerRows, kPlatformOrientationRows, kPlatformSurfaceSwitchRows, kPlatformSurfacePositionRows,
    kPlatformPlayerRows, kPlatformExtensionStubRows;
// Online services (Platform_OnlineBuiltins.cpp).
extern const PlatformRowGroup kPlatformAchievementRows, kPlatformCloudRows, kPlatformAdvertisingRows,
    kPlatformClickableRows, kPlatformRatingRows, kPlatformChallengeRows, kPlatformAnalyticsRows;
// Other platforms (Platform_Unsupported.cpp).
extern const PlatformRowGroup kPlatformWinPhoneRows, kPlatformConsoleRows, kPlatformWin8Rows, kPlatformPushRows;

// The process-wide switch lxs_release_mode sets: 1 checked (at start), 0 unchecked.
uint8_t Platform_ReleaseChecks();
// Tests: the GUI, surface, tilt and release settings back to their start.
void PlatformBuiltins_Reset();
