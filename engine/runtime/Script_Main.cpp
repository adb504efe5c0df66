#include "runtime/Script_Main.h"

#include <cstdio>
#include <cstring>

#include "runtime/Code_Descriptor.h"
#include "runtime/Code_Unit.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/GC_Main.h"
#include "runtime/vm/VM_Buffer.h"
#include "runtime/MemoryManager.h"
#include "runtime/Stream.h"
#include "runtime/Variable_Main.h"

int32_t g_ArgumentCount = 0;
RValue* g_Arguments = nullptr;
uint32_t g_ScriptTableGeneration = 1;

namespace {
CScript** s_scripts = nullptr;
char** s_names = nullptr;
int32_t s_count = 0;
const uint8_t* s_globalList = nullptr;
int32_t s_globalCount = 0;

char* CopyText(const char* text)
{
    if (!text) return nullptr;
    size_t n = strlen(text) + 1;
    char* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n));
    memcpy(copy, text, n);
    return copy;
}

// Entry k of a list of code indices in the file image (unaligned 32-bit
// words, in the image's byte order).
int32_t ListEntry(const uint8_t* list, int32_t k)
{
    int32_t v;
    memcpy(&v, list + 4 * (size_t)k, 4);
    return v;
}

// Arguments on the stack for the usual call; larger lists use the heap.
constexpr int kStackArguments = 16;
}  // namespace

void* CScript::operator new(size_t size) { return LX_ALLOC(size); }
void CScript::operator delete(void* p) { LX_FREE(p); }

CScript::CScript() = default;

CScript::~CScript()
{
    delete m_stream;
    delete m_code;
    LX_FREE(m_text);
}

bool CScript::Prepare()
{
    m_compiled = Code_CompiledEntry(m_codeIndex);
    if (m_compiled && m_compiled == Code_CompiledRoutine(m_codeIndex)) return true;
    // Without a compiled routine the script's code entry runs as byte code;
    // an entry with neither cannot run.
    delete m_code;
    m_code = new CCode(m_codeIndex, false);
    if (m_code->m_code && m_code->m_code->m_size > 0) {
        m_compiled = nullptr;
        return true;
    }
    delete m_code;
    m_code = nullptr;
    return m_compiled != nullptr;
}

const char* CScript::GetText() const { return m_text ? m_text : ""; }

void Script_SetGlobalList(const uint8_t* entries, int32_t count)
{
    s_globalList = entries;
    s_globalCount = count;
}

namespace {
void NextGeneration() { g_ScriptTableGeneration = g_ScriptTableGeneration + 1 ? g_ScriptTableGeneration + 1 : 1; }

void FreeScripts()
{
    NextGeneration();
    for (int32_t i = 0; i < s_count; ++i) {
        delete s_scripts[i];
        LX_FREE(s_names[i]);
    }
    LX_FREE(s_scripts);
    LX_FREE(s_names);
    s_scripts = nullptr;
    s_names = nullptr;
    s_count = 0;
}
}  // namespace

void Script_FreeAll()
{
    FreeScripts();
    s_globalList = nullptr;
    s_globalCount = 0;
}

void Script_ClearTable()
{
    FreeScripts();
    Function_SetScriptFinder(Script_FindByName);
}

void Script_SizeTable(int32_t count)
{
    const size_t n = count > 0 ? static_cast<size_t>(count) : 1;
    MemoryManager::PushTag("Script_Main");
    s_scripts = static_cast<CScript**>(LX_ALLOC(sizeof(CScript*) * n));
    s_names = static_cast<char**>(LX_ALLOC(sizeof(char*) * n));
    MemoryManager::PopTag();
    s_count = count;
    NextGeneration();
}

CScript* Script_NewAt(int32_t index)
{
    if (index < 0 || index >= s_count) return nullptr;
    delete s_scripts[index];
    CScript* s = new CScript();
    s_scripts[index] = s;
    NextGeneration();
    return s;
}

void Script_SetName(int32_t index, const char* name)
{
    if (index < 0 || index >= s_count) return;
    LX_FREE(s_names[index]);
    s_names[index] = CopyText(name ? name : "");
}

void Script_SetText(CScript* script, const char* text)
{
    LX_FREE(script->m_text);
    script->m_text = CopyText(text ? text : "");
}

int32_t Script_FindByName(const char* name)
{
    if (!name) return -1;
    for (int32_t i = s_count - 1; i >= 0; --i)
        if (s_scripts[i] && s_names[i] && strcmp(s_names[i], name) == 0) return i;
    return -1;
}

CScript* Script_FindEnclosingScript(const char* name)
{
    const int32_t index = Script_FindByName(name);
    if (index < 0) return nullptr;
    // Only byte code shares blocks between units; compiled scripts have none.
    CScript* named = s_scripts[index];
    if (!named->m_code || !named->m_code->m_code) return nullptr;
    for (int32_t i = s_count - 1; i >= 0; --i) {
        CScript* s = s_scripts[i];
        if (s && s->m_code && s->m_code->m_codeOffset == 0 && s->m_code->m_code &&
            s->m_code->m_code->m_code == named->m_code->m_code->m_code)
            return s;
    }
    return nullptr;
}

CScript* Script_GetByIndex(int32_t index) { return index >= 0 && index < s_count ? s_scripts[index] : nullptr; }
bool Script_Exists(int32_t index) { return Script_GetByIndex(index) != nullptr; }
const char* Script_GetName(int32_t index) { return Script_Exists(index) ? s_names[index] : "<undefined>"; }
int32_t Script_Count() { return s_count; }

bool Script_Prepare()
{
    for (int32_t i = 0; i < s_count; ++i) {
        CScript* s = s_scripts[i];
        if (!s || s->Prepare()) continue;
        const char* last = Error_GetLast();
        const size_t size = (strlen(s_names[i]) + strlen(last)) * 2 + 68;
        char* text = static_cast<char*>(LX_ALLOC(size));
        snprintf(text, size, "COMPILATION ERROR in Script: %s\n%s", s_names[i], last);
        Error_Show(text, true);
        LX_FREE(text);
        return false;
    }
    CInstance* global = reinterpret_cast<CInstance*>(g_pGlobal);
    for (int32_t k = 0; k < s_globalCount; ++k) {
        const int32_t index = ListEntry(s_globalList, k);
        CCode* unit = new CCode(index, false);
        RValue result;
        RValue_InitUnset(&result);
        Code_ExecuteAndReport(global, global, unit, &result);
        RValue_Release(&result);
        delete unit;
    }
    // With the collected object model, scripts whose code unit starts its
    // byte-code block run once here; compiled scripts have no code unit.
    if (GC_IsEnabled()) {
        for (int32_t i = 0; i < s_count; ++i) {
            CScript* s = s_scripts[i];
            if (!s || !s->m_code || !s->m_code->m_code || s->m_code->m_codeOffset != 0) continue;
            RValue result;
            RValue_SetUndefined(&result);
            Script_Execute(i, global, global, 0, &result, nullptr);
            RValue_Release(&result);
        }
    }
    return true;
}

bool Script_Execute(int32_t index, CInstance* self, CInstance* other, int32_t n, RValue* result, RValue* args)
{
    CScript* s = Script_GetByIndex(index);
    if (!s) return false;
    if (s->m_code && (s->m_code->m_compiled || !s->m_code->m_code || s->m_code->m_code->m_size == 0)) return true;
    if (n < 0) n = 0;
    const int32_t savedCount = g_ArgumentCount;
    RValue* savedArgs = g_Arguments;
    g_ArgumentCount = n;
    g_Arguments = args;
    if (s->m_code) {
        Code_ExecuteToValue(self, other, s->m_code, result);
    } else if (s->m_compiled && s->m_compiled->script) {
        RValue* onStack[kStackArguments];
        RValue** pointers = n <= kStackArguments ? onStack : static_cast<RValue**>(LX_ALLOC(sizeof(RValue*) * n));
        for (int32_t i = 0; i < n; ++i) pointers[i] = &args[i];
        s->m_compiled->script(self, other, result, n, pointers);
        if (pointers != onStack) LX_FREE(pointers);
    }
    for (int32_t i = 0; i < n; ++i) RValue_Release(&args[i]);
    g_ArgumentCount = savedCount;
    g_Arguments = savedArgs;
    return true;
}
