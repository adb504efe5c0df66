#pragma once
// The tables that tie variable names to slots: global names by global slot,
// instance names by instance slot (with a name map), the local names of each
// code unit, and the flat name list of old byte code. Also the global-scope
// flags of the interpreter.
#include <cstddef>
#include <cstdint>

class TRObjectBase;

// A growable table of owned name texts indexed by slot (null entries allowed).
struct VariableNameTable {
    char** names = nullptr;
    int32_t capacity = 0;
    int32_t used = 0;  // one past the highest slot named
    int32_t size = 0;  // the size Variable_InitTables gave
};
extern VariableNameTable g_GlobalNames;
extern VariableNameTable g_InstanceNames;
extern VariableNameTable g_FlatNames;

// The local names of one code unit, in slot order.
struct CodeLocalNames {
    char* codeName;
    int32_t count;
    char** names;
};
extern CodeLocalNames* g_CodeLocalNames;
extern int32_t g_CodeLocalNameCount;

// The byte-code version of the game data file (the flat name list serves
// versions below 15).
extern int32_t g_VariableByteCodeVersion;
// True while the collector runs the collected object model; global names are
// then found through the instance name map.
extern bool g_VariableCollectorOn;

// Both name tables resized to the sizes and emptied of names; a new instance
// name map of capacity 128.
void Variable_InitTables(int32_t globalSize, int32_t instanceSize);
// Scope -5 global, -1 instance: names the slot and answers 100000 + slot.
// Scope -6 looks up only: global slot, else instance slot (+ 100000), else the
// built-in index, else -1.
int32_t Variable_DefineName(const char* name, int32_t scope, int32_t slot);
int32_t Variable_FindOrAdd(const char* name);
int32_t Variable_SlotForName(TRObjectBase* object, const char* name);
int32_t Variable_SlotByName(TRObjectBase* object, const char* name);
int32_t Variable_FindInstanceSlot(const char* name);
// Changes whenever a name of the instance name map may have changed slot (a
// name mapped anew, the map emptied): a slot number found before stays
// right while this holds still. Never 0.
extern uint32_t g_InstanceNameEpoch;
int32_t Variable_FindGlobalSlot(const char* name);
// Scope kind 0 global, 1 instance, 2 locals of the running code, 3 any.
int32_t Variable_FindId(const char* name, int32_t kind);
const char* Variable_GetName(const char* codeName, int32_t scope, int32_t id);
// The code-locals table: a count of code units, then per unit {locals count m,
// code-name offset, m local-name offsets}, each a little-endian 32-bit word;
// offsets point at NUL-terminated texts of the file image (0: none). Every
// count and offset is checked against the bytes available; false (and no
// records) for a damaged table.
bool Variable_ReadLocalNames(const uint8_t* block, size_t blockSize, const uint8_t* image, size_t imageSize);
// The name of the code unit running interpreted code (null when none runs):
// set by the interpreter for Variable_FindId's local look-up.
extern const char* g_VariableRunningCode;
// Frees every name table, the local names and the instance name map.
void VariableNames_FreeAll();

// ---------------------------------------------------------------- global-scope flags
extern uint8_t* g_GlobalScopeFlags;
extern int32_t g_GlobalScopeFlagCount;
// Resized to `bytes` zero bytes.
void GlobalScopeFlags_Reset(int bytes);
void GlobalScopeFlags_Free();
// The flag of slot id - 100000; 0 outside the table.
uint8_t Variable_IsScopedGlobal(int32_t id);
