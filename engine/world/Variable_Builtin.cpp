#include "world/Variable_Builtin.h"

#include <cmath>
#include <cstring>

#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/Value_Convert.h"
#include "runtime/Variable_Names.h"
#include "platform/Platform_Paths.h"

BuiltinVariableEntry g_BuiltinVariables[kMaxBuiltinVariables];
int32_t g_BuiltinVariableCount = 0;
CStringHashMap g_BuiltinVariableNames(128);
int32_t InstanceBuiltinCount = 0;

namespace {
constexpr int32_t kNameMapCapacity = 128;

char* CopyText(const char* text)
{
    const size_t n = strlen(text) + 1;
    char* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n));
    if (copy) memcpy(copy, text, n);
    return copy;
}

// Every name freed, every entry cleared, the count 0 and the name map empty
// at its first capacity.
void ClearTable()
{
    for (BuiltinVariableEntry& e : g_BuiltinVariables) {
        if (e.name) LX_FREE(e.name);
        e = BuiltinVariableEntry{};
    }
    g_BuiltinVariableCount = 0;
    // The keys were the entries' name copies, just freed.
    g_BuiltinVariableNames.Free();
    g_BuiltinVariableNames.m_capacity = kNameMapCapacity;
}

// The working-directory text; set once per process.
char* s_workingDirectory = nullptr;
bool s_workingDirectorySet = false;
}  // namespace

void BuiltinVariables_Create()
{
    if (!g_BuiltinVariableNames.m_slots) g_BuiltinVariableNames.Init();
}

void BuiltinVariables_FreeAll()
{
    ClearTable();
    GlobalScopeFlags_Free();
}

void Variable_AddBuiltin(const char* name, PFUNC_BUILTIN_GET getter, PFUNC_BUILTIN_SET setter)
{
    if (g_BuiltinVariableCount >= kMaxBuiltinVariables) {
        // LX_PENDING: the message box of the operating-system support; the
        // text goes to the main console until it exists.
        g_MainConsole->Output("%s\n", "INTERNAL ERROR: Adding too many variables");
        return;
    }
    if (!name) return;
    BuiltinVariableEntry& e = g_BuiltinVariables[g_BuiltinVariableCount];
    if (e.name) LX_FREE(e.name);
    e.name = CopyText(name);
    e.getter = getter;
    e.setter = setter;
    e.canSet = setter != nullptr;
    if (!g_BuiltinVariableNames.m_slots) g_BuiltinVariableNames.Init();
    if (e.name) g_BuiltinVariableNames.Insert(e.name, g_BuiltinVariableCount);
    ++g_BuiltinVariableCount;
}

int32_t Variable_FindBuiltin(const char* name)
{
    if (!name || !g_BuiltinVariableNames.m_slots) return -1;
    return g_BuiltinVariableNames.FindValue(name);
}

const char* Variable_BuiltinName(int32_t index)
{
    if (index < 0 || index >= g_BuiltinVariableCount || !g_BuiltinVariables[index].name)
        return "<unknown built-in variable>";
    return g_BuiltinVariables[index].name;
}

void Variable_BuiltIn_Init()
{
    ClearTable();
    g_BuiltinVariableNames.Init();
    Variable_BuiltIn_InitInstance();
    InstanceBuiltinCount = g_BuiltinVariableCount;
    Variable_BuiltIn_InitGlobal();
    // LX_PENDING: the operating-system variables (os_type, os_device,
    // os_version, os_browser, browser_width, browser_height) are appended here
    // by the platform layer's registrar once it exists.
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

double BuiltinValue_Number(const RValue* value)
{
    if (value->Kind() == VALUE_REAL) return value->val;
    return RValue_GetReal(value);
}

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

float BuiltinValue_Single(const RValue* value) { return static_cast<float>(BuiltinValue_Number(value)); }

bool BuiltinValue_SwitchByRounding(const RValue* value) { return BuiltinValue_Rounded(value) >= 1; }

bool BuiltinValue_SwitchByNonZero(const RValue* value) { return BuiltinValue_RoundedSingle(value) != 0; }

bool BuiltinValue_SwitchByHalf(const RValue* value) { return BuiltinValue_Number(value) > 0.5; }

// ---------------------------------------------------------------- results

bool BuiltinResult_Real(RValue* result, double d)
{
    RValue_Free(result);
    RValue_InitReal(result, d);
    return true;
}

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
