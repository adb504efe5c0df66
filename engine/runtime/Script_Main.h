#pragma once
// Scripts: the named pieces of game code that other code calls by index
// (function id 100000 + index). The SCPT chunk lists them; each names the
// code entry that implements it, a compiled routine in this engine.
#include <cstdint>

#include "runtime/RValue.h"

struct CompiledFunctionEntry;
class CCode;
class CInstance;
class CStream;

class CScript {
public:
    CScript();
    virtual ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;
    static void* operator new(size_t size);
    static void operator delete(void* p);

    // In compiled mode the compiled entry of the code index; true when there is one.
    bool Prepare();
    // The stored text of a script loaded from a file without code, else "".
    const char* GetText() const;

    CStream* m_stream = nullptr;   // stored script text; none for the data file's scripts
    CCode* m_code = nullptr;       // byte-code mode only
    const CompiledFunctionEntry* m_compiled = nullptr;
    int32_t m_codeIndex = -1;      // when the file has code
    char* m_text = nullptr;        // owned copy, when the file has no code
    const char* m_name = "";
    int32_t m_tail = 0;
};

// The argument count and values of the running script: what the argument
// built-in variables read.
extern int32_t g_ArgumentCount;
extern RValue* g_Arguments;

// Moves on whenever the table's scripts may change (emptied, sized, a script
// made anew): what a caller kept of an earlier lookup is stale when it
// differs. Never 0, so a zeroed record is stale from the start.
extern uint32_t g_ScriptTableGeneration;

// Filling the table (the script chunk's reader): emptied, then sized, then
// each listed script made at its index and named. The function registry
// finds scripts here from the first Script_ClearTable on.
void Script_ClearTable();
// count entries, none of them a script yet.
void Script_SizeTable(int32_t count);
// A new script at the index (null outside the table).
CScript* Script_NewAt(int32_t index);
// A copy of the name (null: "") becomes the name at the index.
void Script_SetName(int32_t index, const char* name);
// A copy of the text (null: "") becomes the script's stored text.
void Script_SetText(CScript* script, const char* text);
int32_t Script_FindByName(const char* name);
CScript* Script_FindEnclosingScript(const char* name);
CScript* Script_GetByIndex(int32_t index);
bool Script_Exists(int32_t index);
const char* Script_GetName(int32_t index);
int32_t Script_Count();
// Prepares every script and runs the global initialisation code.
bool Script_Prepare();
// Runs script `index` with n arguments, which it consumes (each is released
// and left undefined). False when there is no such script.
bool Script_Execute(int32_t index, CInstance* self, CInstance* other, int32_t n, RValue* result, RValue* args);
void Script_FreeAll();

// The global-script list of the GLOB chunk (code indices), kept by the loader.
void Script_SetGlobalList(const uint8_t* entries, int32_t count);
