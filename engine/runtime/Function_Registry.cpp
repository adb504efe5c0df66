#include "runtime/Function_Registry.h"

#include <cstring>

#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"

BuiltinFunctionEntry* g_BuiltinFunctions = nullptr;
int32_t g_BuiltinFunctionCount = 0;
int32_t g_BuiltinFunctionCapacity = 0;
bool g_FunctionByteCodeMode = false;

namespace {
constexpr int32_t kGrowBy = 500;
FunctionNameFinder s_scriptFinder = nullptr;
FunctionNameFinder s_extensionFinder = nullptr;
}  // namespace

void Function_SetScriptFinder(FunctionNameFinder finder) { s_scriptFinder = finder; }
void Function_SetExtensionFinder(FunctionNameFinder finder) { s_extensionFinder = finder; }

bool Function_Add(const char* name, PFUNC_BUILTIN routine, int argumentCount, uint8_t flag)
{
    if (!name) name = "";
    const size_t length = strlen(name);
    if (length >= static_cast<size_t>(kBuiltinNameSize)) {
        g_DebugConsole->Output("Built-in name too long (%zu bytes), not registered: %.*s...\n", length,
                               kBuiltinNameSize - 1, name);
        return false;
    }
    if (g_BuiltinFunctionCount >= g_BuiltinFunctionCapacity) {
        const int32_t capacity = g_BuiltinFunctionCapacity + kGrowBy;
        auto* grown = static_cast<BuiltinFunctionEntry*>(MemoryManager::ReAlloc(
            g_BuiltinFunctions, sizeof(BuiltinFunctionEntry) * static_cast<size_t>(capacity), "Code_Function", __LINE__));
        if (!grown) return false;
        memset(grown + g_BuiltinFunctionCapacity, 0, sizeof(BuiltinFunctionEntry) * kGrowBy);
        g_BuiltinFunctions = grown;
        g_BuiltinFunctionCapacity = capacity;
    }
    BuiltinFunctionEntry& e = g_BuiltinFunctions[g_BuiltinFunctionCount++];
    memcpy(e.name, name, length + 1);
    e.routine = routine;
    e.argumentCount = argumentCount;
    e.flag = flag;
    e.tail = -1;
    return true;
}

void Function_AddTable(const BuiltinTableRow* rows, int count, uint8_t flag)
{
    for (int i = 0; i < count; ++i) Function_Add(rows[i].name, rows[i].routine, rows[i].argumentCount, flag);
}

void F_NotYetAvailable(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    g_DebugConsole->Output("%s() - not yet available\n", g_CurrentBuiltin ? g_CurrentBuiltin : "?");
    RValue_InitReal(&result, 0.0);
}

bool Function_Find(const char* name, int32_t* id)
{
    *id = -1;
    if (!name || !*name) return false;
    if (s_scriptFinder) {
        const int32_t n = s_scriptFinder(name);
        if (n >= 0) {
            *id = kFunctionIdScriptBase + n;
            return true;
        }
    }
    if (s_extensionFinder) {
        const int32_t n = s_extensionFinder(name);
        if (n >= 0) {
            *id = kFunctionIdExtensionBase + n;
            return true;
        }
    }
    if (g_FunctionByteCodeMode && strcmp(name, "script_execute") == 0) {
        *id = kFunctionIdScriptExecute;
        return true;
    }
    for (int32_t i = 0; i < g_BuiltinFunctionCount; ++i) {
        if (strcmp(g_BuiltinFunctions[i].name, name) == 0) {
            *id = i;
            return true;
        }
    }
    return false;
}

void Function_GetInfo(int32_t index, const BuiltinFunctionEntry** entry, PFUNC_BUILTIN* routine, int32_t* argumentCount,
                      uint8_t* flag)
{
    if (index < 0 || index >= g_BuiltinFunctionCount) return;
    const BuiltinFunctionEntry& e = g_BuiltinFunctions[index];
    if (entry) *entry = &e;
    if (routine) *routine = e.routine;
    if (argumentCount) *argumentCount = e.argumentCount;
    if (flag) *flag = e.flag;
}

void Function_Replace(const char* name, PFUNC_BUILTIN routine)
{
    if (!name) return;
    for (int32_t i = 0; i < g_BuiltinFunctionCount; ++i) {
        if (strcmp(g_BuiltinFunctions[i].name, name) == 0) {
            g_BuiltinFunctions[i].routine = routine;
            return;
        }
    }
}

void Function_ClearAll()
{
    if (g_BuiltinFunctions)
        memset(g_BuiltinFunctions, 0, sizeof(BuiltinFunctionEntry) * static_cast<size_t>(g_BuiltinFunctionCapacity));
    g_BuiltinFunctionCount = 0;
}

void Function_FreeAll()
{
    if (g_BuiltinFunctions) LX_FREE(g_BuiltinFunctions);
    g_BuiltinFunctions = nullptr;
    g_BuiltinFunctionCount = 0;
    g_BuiltinFunctionCapacity = 0;
}
