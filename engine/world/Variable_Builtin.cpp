#include "world/Variable_Builtin.h"

#include <cmath>
#include <cstring>

#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/Value_Convert.h"
#include "runtime/Variable_Names.h"
#include "platform/Platform_Paths.h"

int32_t InstanceBuiltinCount = 0;

namespace {
// The working-directory text; set once per process.
char* s_workingDirectory = nullptr;
bool s_workingDirectorySet = false;
}  // namespace

void Variable_BuiltIn_Init()
{
    BuiltinVariables_Clear();
    g_BuiltinVariableNames.Init();
    Variable_BuiltIn_InitInstance();
    InstanceBuiltinCount = g_BuiltinVariableCount;
    Variable_BuiltIn_InitGlobal();
    InitOSVariables();
}

// ---------------------------------------------------------------- folders

void Variable_BuiltIn_SetWorkingDirectory()
{
    if (s_workingDirectorySet) return;
    s_workingDirectorySet = true;
    const char* path = Paths_GamePath();
    if (!path) path = "";
    const char* cut = strrchr(path, '/');
    if (!cut) cut = strrchr(path, '\\');
    const size_t n = cut ? static_cast<size_t>(cut - path) + 1 : 0;
    s_workingDirectory = static_cast<char*>(LX_ALLOC_NOCLEAR(n + 1));
    if (!s_workingDirectory) return;
    memcpy(s_workingDirectory, path, n);
    s_workingDirectory[n] = '\0';
    if (n > 0) {
        static const char kRule[] = "#########################################################################\n";
        g_QuietConsole->Output("%s", kRule);
        g_QuietConsole->Output("####!!!!$$$$$$ pwd - %s\n", s_workingDirectory);
        g_QuietConsole->Output("%s", kRule);
    }
}

const char* Variable_BuiltIn_WorkingDirectory() { return s_workingDirectory ? s_workingDirectory : ""; }

void Variable_BuiltIn_ForgetWorkingDirectory()
{
    if (s_workingDirectory) LX_FREE(s_workingDirectory);
    s_workingDirectory = nullptr;
    s_workingDirectorySet = false;
}

void Variable_BuiltIn_MakeDirectoryString(RValue* result, const char* text)
{
    if (!text) text = "";
    const size_t n = strlen(text);
    if (n > 0 && (text[n - 1] == '/' || text[n - 1] == '\\')) {
        RValue_SetString(result, text);
        return;
    }
    char* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n + 2));
    if (!copy) {
        RValue_SetString(result, text);
        return;
    }
    memcpy(copy, text, n);
    copy[n] = '\\';
    copy[n + 1] = '\0';
    RValue_SetString(result, copy);
    LX_FREE(copy);
}

// ---------------------------------------------------------------- conversions

int32_t BuiltinValue_RoundDouble(double d)
{
    // Worked out by hand rather than through the floating-point environment,
    // whose rounding mode game code or a library could have changed.
    if (!(d >= -2147483648.5 && d <= 2147483647.5)) return 0;  // NaN, infinities, far out
    const double low = std::floor(d);
    const double diff = d - low;
    double r = low;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(low, 2.0) != 0.0)) r = low + 1.0;
    if (r < -2147483648.0 || r > 2147483647.0) return 0;
    return static_cast<int32_t>(r);
}

int32_t BuiltinValue_Rounded(const RValue* value) { return BuiltinValue_RoundDouble(BuiltinValue_Number(value)); }

int32_t BuiltinValue_RoundedSingle(const RValue* value)
{
    return BuiltinValue_RoundDouble(static_cast<double>(static_cast<float>(BuiltinValue_Number(value))));
}

int32_t BuiltinValue_Truncated(const RValue* value) { return Value_TruncToInt32(BuiltinValue_Number(value)); }

bool BuiltinValue_SwitchByRounding(const RValue* value) { return BuiltinValue_Rounded(value) >= 1; }

bool BuiltinValue_SwitchByNonZero(const RValue* value) { return BuiltinValue_RoundedSingle(value) != 0; }

bool BuiltinValue_SwitchByHalf(const RValue* value) { return BuiltinValue_Number(value) > 0.5; }

// ---------------------------------------------------------------- results

bool BuiltinResult_String(RValue* result, const char* text)
{
    RValue_SetString(result, text ? text : "");
    return true;
}

bool BuiltinResult_Undefined(RValue* result)
{
    RValue_Release(result);
    return true;
}
