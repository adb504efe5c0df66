#pragma once
// The platform services back end: the small operations every platform
// built-in ends in. A few do real work on this desktop (screen density,
// system version, locale, network state, opening a web address, the graphics
// information map, the machine identifier; the display size is the render
// layer's, render/Display_Size.h); the services a
// desktop lacks (store achievements, advertising, cloud saves, ratings,
// challenges) are fixed answers, so the built-ins check their arguments the
// same whatever the back end can do.
#include <cstdint>
#include <string>

#include "render/Display_Size.h"

// ---------------------------------------------------------------- real work

double Platform_GetDpiX();
double Platform_GetDpiY();
double Platform_GetOSVersion();
// The language code of the user's locale, "--" when it is not in the table.
// A constant text.
const char* Platform_GetLanguageCode();
// The region (territory) of the user's locale as a new text of the memory
// manager (empty when the locale names none); the caller frees it.
char* Platform_GetRegionCode();
bool Platform_IsNetworkConnected();
// 0 when the address was handed to the browser (or, without a desktop, shown
// on the debug console instead), 1 on failure (reported).
int32_t OpenURL(const char* url);
// A new ds_map of the graphics adapter's values, in their fixed key order.
int32_t Platform_GetInfoMap();
// The machine identifier, or "NOT SUPPORTED".
std::string Platform_GetDeviceID();

// ---------------------------------------------------------------- fixed answers

int32_t Platform_GetDeviceType();
int32_t Platform_GetOrientation();
int32_t Platform_GetCPUDetails();
const char* Achievements_GetPlayerPrefix();
bool Achievements_SendAchievement(int32_t kind, const char* name);
bool Achievements_SendScore(int32_t kind, const char* name, int32_t value);
bool Achievements_LoginStatus();
// Sets the achievements-available flag false (registration).
void Achievements_InitAvailability();

// ---------------------------------------------------------------- pieces, for tests

// The code of the language table for a locale name ("da_DK.UTF-8" gives
// "da"); codes sharing a language id give the first row's code; "--" when
// the language is not in the table.
const char* PlatformLanguage_FromLocale(const char* locale);
// The territory of a locale name ("da_DK.UTF-8" gives "DK"); empty when none.
std::string PlatformRegion_FromLocale(const char* locale);
// Backslashes become slashes; a doubled slash loses one slash unless its run
// of slashes follows a colon ("http://a//b" gives "http://a/b"; "file:///x"
// stays).
std::string OpenURL_Normalise(const char* url);

// Where OpenURL sends a normalised address. The default asks the platform:
// a desktop exists, and xdg-open started with the address. Null restores it.
struct UrlLauncher {
    bool (*hasDesktop)();
    // False on failure; *found false when no launcher program exists.
    bool (*launch)(const char* address, bool* found);
};
void OpenURL_SetLauncher(const UrlLauncher* launcher);
