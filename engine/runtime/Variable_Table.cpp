#include "runtime/Variable_Table.h"

#include <cstring>

#include "platform/Platform_Dialogs.h"
#include "runtime/MemoryManager.h"
#include "runtime/Variable_Names.h"

BuiltinVariableEntry g_BuiltinVariables[kMaxBuiltinVariables];
int32_t g_BuiltinVariableCount = 0;
CStringHashMap g_BuiltinVariableNames(128);

namespace {
constexpr int32_t kNameMapCapacity = 128;

char* CopyText(const char* text)
{
    const size_t n = strlen(text) + 1;
    char* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n));
    if (copy) memcpy(copy, text, n);
    return copy;
}
}  // namespace

void BuiltinVariables_Create()
{
    if (!g_BuiltinVariableNames.m_slots) g_BuiltinVariableNames.Init();
}

void BuiltinVariables_Clear()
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

void BuiltinVariables_FreeAll()
{
    BuiltinVariables_Clear();
    GlobalScopeFlags_Free();
}

void Variable_AddBuiltin(const char* name, PFUNC_BUILTIN_GET getter, PFUNC_BUILTIN_SET setter)
{
    Variable_AddBuiltinQuick(name, getter, setter, 0);
}

void Variable_AddBuiltinQuick(const char* name, PFUNC_BUILTIN_GET getter, PFUNC_BUILTIN_SET setter, uint8_t quick)
{
    if (g_BuiltinVariableCount >= kMaxBuiltinVariables) {
        Platform_ShowMessageBox("INTERNAL ERROR: Adding too many variables");
        return;
    }
    if (!name) return;
    BuiltinVariableEntry& e = g_BuiltinVariables[g_BuiltinVariableCount];
    if (e.name) LX_FREE(e.name);
    e.name = CopyText(name);
    e.getter = getter;
    e.setter = setter;
    e.canSet = setter != nullptr;
    e.quick = quick;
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
