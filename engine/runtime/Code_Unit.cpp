#include "runtime/Code_Unit.h"

#include <cstring>

#include "runtime/Code_Descriptor.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/Script_Error.h"
#include "runtime/Runner_Settings.h"
#include "runtime/Script_Main.h"
#include "runtime/vm/VM_Buffer.h"
#include "runtime/vm/VM_Exec.h"
#include "runtime/vm/VM_Hooks.h"

CCode* g_pFirstCode = nullptr;
int32_t g_TotalCodeBlocks = 0;
CompiledCodeDescriptor* g_CompiledCode = nullptr;

namespace {
CCode** s_table = nullptr;
int32_t s_tableCount = 0;
int32_t s_tableCapacity = 0;
// What the game data file says of its code (Code_SetChunkInfo).
bool s_fileHasCode = false;
int32_t s_fileCodeCount = 0;
}  // namespace

void Code_SetChunkInfo(bool present, int32_t count)
{
    s_fileHasCode = present;
    s_fileCodeCount = count;
}

const CompiledFunctionEntry* Code_CompiledEntry(int32_t index)
{
    if (!g_CompiledCode || !g_CompiledCode->functions || index < 0 || index >= g_CompiledCode->functionCount)
        return nullptr;
    return &g_CompiledCode->functions[index];
}

const CompiledFunctionEntry* Code_CompiledRoutine(int32_t index)
{
    const CompiledFunctionEntry* entry = Code_CompiledEntry(index);
    if (!entry || !entry->routine) return nullptr;
    // An entry with byte code of a file not built with this program's code
    // (its name is not the routine's) is the file's own code.
    VMCodeEntry code;
    const VMDataHooks& data = VM_DataHooks();
    if (data.codeEntry && data.codeEntry(index, &code) && code.code && code.size > 0 &&
        (!code.name || !entry->name || strcmp(code.name, entry->name) != 0))
        return nullptr;
    return entry;
}

bool Code_IsScriptRoutine(const CompiledFunctionEntry* entry)
{
    static const char kPrefix[] = "lxs_Script_";
    return entry && entry->name && strncmp(entry->name, kPrefix, sizeof kPrefix - 1) == 0;
}

void* CCode::operator new(size_t size) { return LX_ALLOC(size); }
void CCode::operator delete(void* p) { LX_FREE(p); }

CCode::CCode(int32_t index, bool flag)
{
    memset(m_valueArea, 0, sizeof m_valueArea);
    m_kind = flag ? CODE_KIND_CREATED : CODE_KIND_CODE;
    m_ready = 1;
    m_index = index;
    m_compiled = Code_CompiledRoutine(index);
    if (m_compiled) {
        m_name = m_compiled->name;
        m_source = "";
    } else {
        // No compiled routine: the entry's byte code, when the file has some,
        // runs through the interpreter. The game's own units always have
        // their routine, so none of them comes here; the data files made of
        // byte code alone do (the assembler's output that the interpreter,
        // debugger and end-to-end byte-code runs are checked on), and they
        // would run nothing if compiled mode were the only road.
        TakeByteCode(index);
    }
    m_sourceCopy = m_source;
    if (index >= 0) {
        m_next = g_pFirstCode;
        g_pFirstCode = this;
        ++g_TotalCodeBlocks;
    }
}

void CCode::TakeByteCode(int32_t index)
{
    m_source = "";
    VMCodeEntry entry;
    const VMDataHooks& data = VM_DataHooks();
    if (!data.codeEntry || !data.codeEntry(index, &entry)) return;
    m_name = entry.name;
    if (!entry.code) return;
    m_code = new VMBuffer();
    m_code->m_code = entry.code;
    m_code->m_size = entry.size;
    m_code->m_localsCount = entry.localsCount;
    m_code->m_argumentCount = entry.argumentCount;
    m_codeOffset = entry.codeOffset;
    m_localsCount = entry.localsCount;
    m_argumentCount = entry.argumentCount;
    m_argumentFlags = entry.argumentFlags;
    if (data.source) {
        const char* source = data.source(index);
        if (source) m_source = source;
    }
    const uint8_t* lines = nullptr;
    uint32_t words = 0;
    if (data.lineTable && data.lineTable(index, &lines, &words) && words > 0) {
        // A copy of the unit's own, so its entries are aligned records.
        m_lines = new VMBuffer();
        m_lines->m_size = (int32_t)(words * 4);
        m_lines->m_code = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(words * 4));
        memcpy(m_lines->m_code, lines, words * 4);
        m_lines->m_ownsCode = true;
    }
}

CCode::~CCode()
{
    if (m_kind == CODE_KIND_CONSTANT) RValue_Release(&m_value);
    if (!m_notListed && m_index >= 0) {
        for (CCode** p = &g_pFirstCode; *p; p = &(*p)->m_next) {
            if (*p == this) {
                *p = m_next;
                --g_TotalCodeBlocks;
                break;
            }
        }
    }
    delete m_code;
    // The unit's copy of its line table goes with it.
    delete m_lines;
}

int32_t Code_Add(int32_t codeIndex, bool flag)
{
    if (s_tableCount >= s_tableCapacity) {
        int32_t capacity = (s_tableCapacity * 3 + 1) / 2;
        if (s_tableCapacity == 0 && s_fileCodeCount > 0) capacity = s_fileCodeCount;
        if (capacity <= s_tableCount) capacity = s_tableCount + 1;
        s_table = static_cast<CCode**>(LX_REALLOC(s_table, sizeof(CCode*) * (size_t)capacity));
        s_tableCapacity = capacity;
    }
    CCode* unit = nullptr;
    if (codeIndex != -1) unit = new CCode(codeIndex, flag);
    s_table[s_tableCount] = unit;
    return s_tableCount++;
}

CCode* Code_GetByIndex(int32_t position)
{
    if (position < 0 || position >= s_tableCount) return nullptr;
    return s_table[position];
}

int32_t Code_TableCount() { return s_tableCount; }

void Code_FreeTable()
{
    for (int32_t i = 0; i < s_tableCount; ++i) delete s_table[i];
    LX_FREE(s_table);
    s_table = nullptr;
    s_tableCount = s_tableCapacity = 0;
}

bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result)
{
    if (!g_CommandLine.executeCode || !code) return true;
    Error_SetOccurred(false);
    switch (code->m_kind) {
    case CODE_KIND_CODE:
    case CODE_KIND_CREATED:
        if (code->m_compiled && code->m_compiled->event) {
            code->m_compiled->event(self, other);
        } else if (code->m_code && code->m_code->m_size > 0) {
            VM_Execute(code, self, other, result, nullptr, g_ArgumentCount, g_Arguments, nullptr);
        }
        break;
    case CODE_KIND_CONSTANT:
        if (result) {
            RValue_Release(result);
            RValue_Copy(result, &code->m_value);
        }
        break;
    default:
        break;
    }
    return true;
}

CodeEventRoutine Code_EventRoutine(const CCode* code)
{
    if (!g_CommandLine.executeCode || !code) return nullptr;
    if (code->m_kind != CODE_KIND_CODE && code->m_kind != CODE_KIND_CREATED) return nullptr;
    return code->m_compiled ? code->m_compiled->event : nullptr;
}

bool Code_ExecuteToValue(CInstance* self, CInstance* other, CCode* code, RValue* result)
{
    return Code_Execute(self, other, code, result);
}
