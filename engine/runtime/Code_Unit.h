#pragma once
// Code units: every piece of game code the game data file names (a script,
// an object event, room or instance creation code) is held by a CCode. A
// unit whose code index has a routine in the compiled function table runs
// that native routine and has no byte code; any other unit takes its CODE
// entry's byte code (with its source text and line table from the
// debug-information file), which the interpreter runs. The table of code
// units gives each unit added by an owner its position.
#include <cstddef>
#include <cstdint>

#include "runtime/RValue.h"

struct CompiledFunctionEntry;
struct CompiledCodeDescriptor;
class CInstance;
class VMBuffer;

enum CodeKind : int32_t {
    CODE_KIND_CODE = 1,
    CODE_KIND_CREATED = 2,   // made with the creation flag 1
    CODE_KIND_CONSTANT = 3,  // yields the value it holds
};

class CCode {
public:
    CCode(int32_t index, bool flag);
    virtual ~CCode();
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;
    static void* operator new(size_t size);
    static void operator delete(void* p);

    CCode* m_next = nullptr;        // global list, newest first
    int32_t m_kind = 0;
    uint8_t m_ready = 0;
    const char* m_source = "";      // source text (side file); "" for compiled units
    union {
        RValue m_value;             // the constant of kind 3 units
        uint8_t m_valueArea[60];
    };
    VMBuffer* m_code = nullptr;     // byte code; null for compiled units
    VMBuffer* m_lines = nullptr;    // line table; null when absent
    const char* m_sourceCopy = "";
    const char* m_name = nullptr;
    int32_t m_index = -1;
    const CompiledFunctionEntry* m_compiled = nullptr;
    uint8_t m_notListed = 0;
    int32_t m_codeOffset = 0;
    int32_t m_localsCount = 0;
    int32_t m_argumentCount = 0;
    int32_t m_argumentFlags = 0;

private:
    void TakeByteCode(int32_t index);
};

// The global code-unit list.
extern CCode* g_pFirstCode;
extern int32_t g_TotalCodeBlocks;

// The compiled game code's descriptor, kept by the loader from
// RunnerLoadGame until Game_FreeData (null when there is none).
extern CompiledCodeDescriptor* g_CompiledCode;
// Entry `index` of the compiled function table, or null outside it.
const CompiledFunctionEntry* Code_CompiledEntry(int32_t index);
// The compiled routine that runs code entry `index`: the table's entry when
// it has a routine, unless the game data file's entry carries byte code under
// another name (the file was not built with this program's code); else null.
const CompiledFunctionEntry* Code_CompiledRoutine(int32_t index);

// Compiled routines have one of two shapes, told apart by the naming of the
// compiled code: scripts (lxs_Script_...) take arguments and a result, every
// other unit (object events, timeline moments, creation code, the global
// scripts) only self and other.
bool Code_IsScriptRoutine(const CompiledFunctionEntry* entry);

// What the game data file says of its code, told by the code chunk's reader:
// whether the file holds code and its number of code entries (the code
// table's first size). Nothing and 0 until then and after the data is freed.
void Code_SetChunkInfo(bool present, int32_t count);

// The code table: units added by their owners (object events, room code,
// timelines), by position.
int32_t Code_Add(int32_t codeIndex, bool flag);
CCode* Code_GetByIndex(int32_t position);
int32_t Code_TableCount();
// Deletes every unit of the code table.
void Code_FreeTable();

// Runs a code unit with self and other; the result receives a constant
// unit's value. Always true.
bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result);
inline bool Code_ExecuteAndReport(CInstance* self, CInstance* other, CCode* code, RValue* result)
{
    return Code_Execute(self, other, code, result);
}
bool Code_ExecuteToValue(CInstance* self, CInstance* other, CCode* code, RValue* result);

// The compiled event routine Code_Execute would call for the unit, or null
// when it would do anything else (code execution off, no unit, byte code, a
// constant). A caller that runs one unit many times asks once, then does for
// each run what Code_Execute does on that road: Error_SetOccurred(false),
// then the routine with self and other.
typedef void (*CodeEventRoutine)(CInstance* self, CInstance* other);
CodeEventRoutine Code_EventRoutine(const CCode* code);
