#pragma once
// Native library calls: functions exported by shared libraries, defined once
// (library, export, argument and result kinds) into the DllEntryTable and
// then called with script values converted to doubles and text pointers.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform_Library.h"

struct RValue;

// Arguments a native function may take.
constexpr int kDllMaxArguments = 16;
// Room of the argument arrays handed to the thunks (one spare position).
constexpr int kDllArgumentSlots = kDllMaxArguments + 1;
// Longest resolved library path and decorated export name, with the NUL.
constexpr size_t kDllPathBytes = 1024;
constexpr size_t kDllDecoratedBytes = 512;

// One successful definition.
struct ExtensionFunctionEntry {
    std::string libraryPath;         // the library name after resolution
    NativeLibrary module = nullptr;  // cleared by DLL_Free
    std::string functionName;        // the export name as defined
    void* procedure = nullptr;
    int32_t decorated = 0;  // 1 when found only under "_name@bytes"
    int32_t argumentCount = 0;
    int32_t stringFlags[kDllMaxArguments] = {};  // 1 = text pointer, 0 = double
    int32_t stringResult = 0;                    // 1 = returns a text pointer
};

// Every definition of the process; an entry's index is its position and
// entries are never removed while the program runs.
struct DllEntryTable {
    std::vector<ExtensionFunctionEntry*> entries;
    int32_t Count() const { return static_cast<int32_t>(entries.size()); }
};
extern DllEntryTable g_DllEntryTable;

// Defines a function: the new entry's index, or -1 (too many arguments, text
// arguments beyond the fourth, a library that is refused or does not load, an
// export found under neither name). `convention` (0 cdecl, 1 stdcall) has no
// effect: x86-64 has one calling convention. stringFlags holds at least
// argCount flags. An export whose name holds "RegisterCallbacks" is called at
// once with the engine's four callback functions.
int32_t DLL_Define(const char* library, const char* function, int32_t convention, int32_t argCount,
                   const int32_t* stringFlags, int32_t stringResult);

// Calls entry `index` with argCount values; result receives the export's
// result, or the number 0 when the index, the count or the library is wrong.
void DLL_Call(int32_t index, int32_t argCount, const RValue* args, RValue* result);

// Frees the library of every entry of the named library (resolved as
// DLL_Define resolves it); their calls then yield the number 0.
void DLL_Free(const char* library);

// The call thunks DLL_Call picks from: doubles and texts hold
// kDllArgumentSlots values by argument position. Decorated and plain entries
// are called alike.
void DLL_CallCdecl(int32_t index, const double* doubles, const char* const* texts, RValue* result);
void DLL_CallStdcall(int32_t index, const double* doubles, const char* const* texts, RValue* result);
void DLL_CallCdeclReals(int32_t index, const double* doubles, RValue* result);
void DLL_CallStdcallReals(int32_t index, const double* doubles, RValue* result);

// End of the process: empties the table; no library is freed.
void DLL_Shutdown();
