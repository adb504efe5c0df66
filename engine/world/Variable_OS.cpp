// The operating-system variables: read-only, each with a getter.
#include "platform/Platform_System.h"
#include "render/Display_Size.h"
#include "runtime/Variable_Table.h"
#include "world/Variable_Builtin.h"

namespace {
// The values of os_windows and browser_not_a_browser: the game sees the
// platform it was made for.
constexpr double kOSType = 0, kOSDevice = -1, kOSBrowser = -1;

template <const double* Value>
bool GetConstant(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, *Value);
}

bool GetOSVersion(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, PlatformSys_OSVersion());
}

bool GetBrowserWidth(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, Platform_GetDisplayWidth());
}

bool GetBrowserHeight(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, Platform_GetDisplayHeight());
}
}  // namespace

void InitOSVariables()
{
    Variable_AddBuiltin("os_type", GetConstant<&kOSType>, nullptr);
    Variable_AddBuiltin("os_device", GetConstant<&kOSDevice>, nullptr);
    Variable_AddBuiltin("os_version", GetOSVersion, nullptr);
    Variable_AddBuiltin("os_browser", GetConstant<&kOSBrowser>, nullptr);
    Variable_AddBuiltin("browser_width", GetBrowserWidth, nullptr);
    Variable_AddBuiltin("browser_height", GetBrowserHeight, nullptr);
}
