#include "runtime/Variable_Names.h"

#include <cstdio>
#include <cstring>

#include "runtime/String_HashMap.h"
#include "runtime/MemoryManager.h"
#include "runtime/Script_Main.h"
#include "runtime/Variable_Main.h"
#include "runtime/Variable_Table.h"

VariableNameTable g_GlobalNames;
VariableNameTable g_InstanceNames;
VariableNameTable g_FlatNames;
CodeLocalNames* g_CodeLocalNames = nullptr;
int32_t g_CodeLocalNameCount = 0;
int32_t g_VariableByteCodeVersion = 15;
bool g_VariableCollectorOn = false;
uint32_t g_InstanceNameEpoch = 1;
const char* g_VariableRunningCode = nullptr;
uint8_t* g_GlobalScopeFlags = nullptr;
int32_t g_GlobalScopeFlagCount = 0;

namespace {
constexpr const char* kUnknown = "<unknown variable>";
constexpr int32_t kMaxSlots = 1 << 24;  // beyond any game's variable count

// Name -> instance slot; its keys are copies of its own, so the map frees
// them whenever it goes, the end of the process included.
struct InstanceNameMap : CStringHashMap {
    using CStringHashMap::CStringHashMap;
    ~InstanceNameMap() { FreeKeys(); }
    void FreeKeys()
    {
        if (!m_slots) return;
        for (int32_t i = 0; i < m_capacity; ++i)
            if (m_slots[i].hash != 0) LX_FREE(const_cast<char*>(m_slots[i].key));
        Free();
    }
};
InstanceNameMap s_instanceMap(128);

char* CopyText(const char* text)
{
    const size_t n = strlen(text) + 1;
    char* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n));
    if (copy) memcpy(copy, text, n);
    return copy;
}

void Table_Clear(VariableNameTable& t)
{
    for (int32_t i = 0; i < t.capacity; ++i)
        if (t.names[i]) LX_FREE(t.names[i]);
    if (t.names) LX_FREE(t.names);
    t = VariableNameTable{};
}

// Makes room for slot `slot` (the table grows to at least slot + 1 entries).
bool Table_Reserve(VariableNameTable& t, int32_t slot)
{
    if (slot < t.capacity) return true;
    if (slot >= kMaxSlots) return false;
    int32_t c = t.capacity ? t.capacity : 16;
    while (c <= slot) c *= 2;
    auto* grown = static_cast<char**>(LX_REALLOC(t.names, sizeof(char*) * static_cast<size_t>(c)));
    if (!grown) return false;
    memset(grown + t.capacity, 0, sizeof(char*) * static_cast<size_t>(c - t.capacity));
    t.names = grown;
    t.capacity = c;
    return true;
}

// Resized to `size` entries, all empty.
void Table_Resize(VariableNameTable& t, int32_t size)
{
    Table_Clear(t);
    if (size > 0 && Table_Reserve(t, size - 1)) t.size = size;
}

void Table_Set(VariableNameTable& t, int32_t slot, const char* name)
{
    if (slot < 0 || !Table_Reserve(t, slot)) return;
    if (t.names[slot]) LX_FREE(t.names[slot]);
    t.names[slot] = CopyText(name);
    if (t.used < slot + 1) t.used = slot + 1;
}

int32_t Table_Find(const VariableNameTable& t, const char* name)
{
    for (int32_t i = 0; i < t.used; ++i)
        if (t.names[i] && strcmp(t.names[i], name) == 0) return i;
    return -1;
}

int32_t Table_Append(VariableNameTable& t, const char* name)
{
    const int32_t slot = t.used;
    Table_Set(t, slot, name);
    return slot;
}

void InstanceMap_Free()
{
    ++g_InstanceNameEpoch;
    s_instanceMap.FreeKeys();
}

void InstanceMap_Insert(const char* name, int32_t slot)
{
    if (!s_instanceMap.m_slots) s_instanceMap.Init();
    char* key = CopyText(name);
    if (!key) return;
    // An equal name already mapped gets the new slot; its key copy stays.
    const int32_t found = s_instanceMap.Find(name);
    if (found >= 0) {
        if (s_instanceMap.m_slots[found].value != slot) ++g_InstanceNameEpoch;
        s_instanceMap.m_slots[found].value = slot;
        LX_FREE(key);
        return;
    }
    s_instanceMap.Insert(key, slot);
}

void LocalNames_Free()
{
    for (int32_t i = 0; i < g_CodeLocalNameCount; ++i) {
        CodeLocalNames& r = g_CodeLocalNames[i];
        if (r.codeName) LX_FREE(r.codeName);
        for (int32_t k = 0; k < r.count; ++k)
            if (r.names[k]) LX_FREE(r.names[k]);
        if (r.names) LX_FREE(r.names);
    }
    if (g_CodeLocalNames) LX_FREE(g_CodeLocalNames);
    g_CodeLocalNames = nullptr;
    g_CodeLocalNameCount = 0;
}

const CodeLocalNames* LocalNames_Find(const char* codeName)
{
    if (!codeName) return nullptr;
    for (int32_t i = 0; i < g_CodeLocalNameCount; ++i)
        if (g_CodeLocalNames[i].codeName && strcmp(g_CodeLocalNames[i].codeName, codeName) == 0)
            return &g_CodeLocalNames[i];
    return nullptr;
}

const char* OrUnknown(const char* name) { return name ? name : kUnknown; }
}  // namespace

void Variable_InitTables(int32_t globalSize, int32_t instanceSize)
{
    Table_Resize(g_GlobalNames, globalSize);
    Table_Resize(g_InstanceNames, instanceSize);
    InstanceMap_Free();
    s_instanceMap.m_capacity = 128;
    s_instanceMap.Init();
}

int32_t Variable_DefineName(const char* name, int32_t scope, int32_t slot)
{
    if (!name) return -1;
    switch (scope) {
    case -5:
        Table_Set(g_GlobalNames, slot, name);
        return slot + 100000;
    case -1:
        if (slot >= 0 && slot < g_InstanceNames.size) Table_Set(g_InstanceNames, slot, name);
        InstanceMap_Insert(name, slot);
        return slot + 100000;
    case -6: {
        int32_t s = Variable_FindGlobalSlot(name);
        if (s >= 0) return s + 100000;
        s = Variable_FindInstanceSlot(name);
        if (s >= 0) return s + 100000;
        return Variable_FindBuiltin(name);
    }
    default:
        return -1;
    }
}

int32_t Variable_FindOrAdd(const char* name)
{
    if (!name) return -1;
    const int32_t builtin = Variable_FindBuiltin(name);
    if (builtin >= 0) return builtin;
    const int32_t found = Table_Find(g_FlatNames, name);
    if (found >= 0) return found + 100000;
    return Table_Append(g_FlatNames, name) + 100000;
}

int32_t Variable_SlotForName(TRObjectBase* object, const char* name)
{
    if (!name) return -1;
    if (object && object == g_pGlobal && !g_VariableCollectorOn) {
        const int32_t found = Table_Find(g_GlobalNames, name);
        return found >= 0 ? found : Table_Append(g_GlobalNames, name);
    }
    const int32_t found = Variable_FindInstanceSlot(name);
    if (found >= 0) return found;
    const int32_t slot = Table_Append(g_InstanceNames, name);
    InstanceMap_Insert(name, slot);
    return slot;
}

int32_t Variable_SlotByName(TRObjectBase* object, const char* name)
{
    if (!name) return -1;
    if (object && object == g_pGlobal && !g_VariableCollectorOn) return Table_Find(g_GlobalNames, name);
    return Variable_FindInstanceSlot(name);
}

int32_t Variable_FindInstanceSlot(const char* name) { return s_instanceMap.FindValue(name); }

int32_t Variable_FindGlobalSlot(const char* name) { return name ? Table_Find(g_GlobalNames, name) : -1; }

int32_t Variable_FindId(const char* name, int32_t kind)
{
    if (!name) return -1;
    const int32_t builtin = Variable_FindBuiltin(name);
    if (builtin >= 0) return builtin;
    if (kind == 1 || kind == 3) {
        const int32_t s = Variable_FindInstanceSlot(name);
        if (s >= 0) return s + 100000;
    }
    if (kind == 0 || kind == 3) {
        const int32_t s = Variable_FindGlobalSlot(name);
        if (s >= 0) return s + 100000;
    }
    if ((kind == 2 || kind == 3) && g_VariableRunningCode) {
        if (const CodeLocalNames* r = LocalNames_Find(g_VariableRunningCode)) {
            for (int32_t i = 0; i < r->count; ++i)
                if (r->names[i] && strcmp(r->names[i], name) == 0) return i + 100000;
        }
    }
    return -1;
}

namespace {
// A function declared inside a script has no record of its own: its locals
// are named in the record of the script whose code block it shares.
const CodeLocalNames* EnclosingScriptNames(const char* codeName)
{
    const CScript* script = Script_FindEnclosingScript(codeName);
    if (!script) return nullptr;
    int32_t index = Script_Count() - 1;
    while (index >= 0 && Script_GetByIndex(index) != script) --index;
    char name[512];
    const int n = snprintf(name, sizeof name, "lxs_Script_%s", Script_GetName(index));
    if (n < 0 || size_t(n) >= sizeof name) return nullptr;
    return LocalNames_Find(name);
}
}  // namespace

const char* Variable_GetName(const char* codeName, int32_t scope, int32_t id)
{
    if (id < 100000) return Variable_BuiltinName(id);
    if (g_VariableByteCodeVersion < 15) {
        const int32_t n = id - 100000;
        return n < g_FlatNames.used ? OrUnknown(g_FlatNames.names[n]) : kUnknown;
    }
    const int32_t n = id - 100000;
    if (scope == -5) return n < g_GlobalNames.used ? OrUnknown(g_GlobalNames.names[n]) : kUnknown;
    if (scope == -7 || scope == -12) {
        const CodeLocalNames* r = LocalNames_Find(codeName);
        if (!r && g_VariableCollectorOn) r = EnclosingScriptNames(codeName);
        return r && n < r->count ? OrUnknown(r->names[n]) : kUnknown;
    }
    if (scope == -1 || scope == -9 || scope == -11 || scope >= 100001) {
        if (n < g_InstanceNames.used) return OrUnknown(g_InstanceNames.names[n]);
        if (s_instanceMap.m_slots) {
            for (int32_t i = s_instanceMap.m_capacity - 1; i >= 0; --i) {
                const CStringHashMap::Slot& s = s_instanceMap.m_slots[i];
                if (s.hash != 0 && s.value == n) return s.key;
            }
        }
    }
    return kUnknown;
}

namespace {
// A little-endian 32-bit word of the block, or false past its end.
bool Word(const uint8_t* block, size_t size, size_t* at, uint32_t* out)
{
    if (size < 4 || *at > size - 4) return false;
    const uint8_t* p = block + *at;
    *out = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
    *at += 4;
    return true;
}

// A copy of the text at an offset of the image; null for offset 0. False when
// the offset or the text's end lies outside the image.
bool TextAt(const uint8_t* image, size_t imageSize, uint32_t offset, char** out)
{
    *out = nullptr;
    if (offset == 0) return true;
    if (offset >= imageSize) return false;
    const void* end = memchr(image + offset, 0, imageSize - offset);
    if (!end) return false;
    *out = CopyText(reinterpret_cast<const char*>(image + offset));
    return true;
}
}  // namespace

bool Variable_ReadLocalNames(const uint8_t* block, size_t blockSize, const uint8_t* image, size_t imageSize)
{
    LocalNames_Free();
    size_t at = 0;
    uint32_t count = 0;
    if (!block || !Word(block, blockSize, &at, &count)) return false;
    // Every unit takes at least 8 bytes.
    if (count > (blockSize - at) / 8) return false;
    if (count == 0) return true;
    g_CodeLocalNames = static_cast<CodeLocalNames*>(LX_ALLOC(sizeof(CodeLocalNames) * count));
    if (!g_CodeLocalNames) return false;
    bool ok = true;
    for (uint32_t u = 0; u < count && ok; ++u) {
        uint32_t m = 0, nameOffset = 0;
        ok = Word(block, blockSize, &at, &m) && Word(block, blockSize, &at, &nameOffset) && m <= (blockSize - at) / 4;
        if (!ok) break;
        CodeLocalNames& r = g_CodeLocalNames[u];
        ++g_CodeLocalNameCount;
        ok = TextAt(image, imageSize, nameOffset, &r.codeName);
        if (!ok || m == 0) continue;
        r.names = static_cast<char**>(LX_ALLOC(sizeof(char*) * m));
        if (!r.names) {
            ok = false;
            break;
        }
        r.count = static_cast<int32_t>(m);
        for (uint32_t k = 0; k < m && ok; ++k) {
            uint32_t offset = 0;
            ok = Word(block, blockSize, &at, &offset) && TextAt(image, imageSize, offset, &r.names[k]);
        }
    }
    if (!ok) LocalNames_Free();
    return ok;
}

void VariableNames_FreeAll()
{
    Table_Clear(g_GlobalNames);
    Table_Clear(g_InstanceNames);
    Table_Clear(g_FlatNames);
    InstanceMap_Free();
    LocalNames_Free();
}

void GlobalScopeFlags_Reset(int bytes)
{
    GlobalScopeFlags_Free();
    if (bytes <= 0) return;
    g_GlobalScopeFlags = static_cast<uint8_t*>(LX_ALLOC(static_cast<size_t>(bytes)));
    if (g_GlobalScopeFlags) g_GlobalScopeFlagCount = bytes;
}

void GlobalScopeFlags_Free()
{
    if (g_GlobalScopeFlags) LX_FREE(g_GlobalScopeFlags);
    g_GlobalScopeFlags = nullptr;
    g_GlobalScopeFlagCount = 0;
}

uint8_t Variable_IsScopedGlobal(int32_t id)
{
    const int32_t n = id - 100000;
    if (n < 0 || n >= g_GlobalScopeFlagCount) return 0;
    return g_GlobalScopeFlags[n];
}
