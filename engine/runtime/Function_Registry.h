#pragma once
// The built-in function table: every family of built-ins registers its
// routines by name at start-up; afterwards a built-in is called by its index,
// which the loader binds to each name the game's code uses.
#include <cstdint>

struct RValue;
class CInstance;

// A built-in routine: (result, self, other, argument count, arguments). The
// caller has made the result undefined and keeps ownership of the arguments,
// which the routine must not release.
typedef void (*PFUNC_BUILTIN)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Declares a routine of that shape (the headers that list a family's routines).
#define LX_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// The name field, terminator included: room for every built-in name there
// is, the longest being 64 bytes.
constexpr int kBuiltinNameSize = 72;

struct BuiltinFunctionEntry {
    char name[kBuiltinNameSize];  // first field: the entry's address is its name
    PFUNC_BUILTIN routine;
    int32_t argumentCount;        // -1: any number
    uint8_t flag;                 // stored and handed out, not interpreted here
    int32_t tail;                 // -1 at registration
};

// Function ids of Function_Find.
constexpr int32_t kFunctionIdScriptBase = 100000;
constexpr int32_t kFunctionIdScriptExecute = 499999;
constexpr int32_t kFunctionIdExtensionBase = 500000;

extern BuiltinFunctionEntry* g_BuiltinFunctions;
extern int32_t g_BuiltinFunctionCount;
extern int32_t g_BuiltinFunctionCapacity;

// True while the game runs byte code through the interpreter; compiled games
// leave it false.
extern bool g_FunctionByteCodeMode;

// Adds an entry (names are not checked for duplicates: lookups find the
// first). A name that does not fit the 64-byte field is refused with a
// message on the debug console and nothing is added; false then.
bool Function_Add(const char* name, PFUNC_BUILTIN routine, int argumentCount, uint8_t flag);
// Every entry forgotten; the table's storage is kept, cleared, for a next
// registration in this process (Function_FreeAll gives it back).
void Function_ClearAll();
// One row of a family's registration table.
struct BuiltinTableRow {
    const char* name;
    PFUNC_BUILTIN routine;
    int argumentCount;
};
// Registers a family's rows in their order, each with the same flag.
void Function_AddTable(const BuiltinTableRow* rows, int count, uint8_t flag);
template <int N>
void Function_AddTable(const BuiltinTableRow (&rows)[N], uint8_t flag)
{
    Function_AddTable(rows, N, flag);
}
// The routine of a registered built-in whose module is not built yet: a line
// "<name>() - not yet available" on the debug console, and 0 as its result,
// so a game that reaches one goes on.
void F_NotYetAvailable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Resolves a name to a function id: a script (100000 + index), an extension
// function (500000 + index), "script_execute" in byte-code mode (499999), else
// the first built-in of that exact name (its index). -1 and false otherwise.
bool Function_Find(const char* name, int32_t* id);
// The entry, routine, argument count and flag of a built-in index; outs are
// untouched for an index outside the table.
void Function_GetInfo(int32_t index, const BuiltinFunctionEntry** entry, PFUNC_BUILTIN* routine, int32_t* argumentCount,
                      uint8_t* flag);
// The first entry of that name gets the new routine; an unknown name changes nothing.
void Function_Replace(const char* name, PFUNC_BUILTIN routine);
// Frees the table; count and capacity become 0.
void Function_FreeAll();

// The name tables of scripts and extension functions shadow built-ins of the
// same name. Each owner installs its finder (index of the name, or -1); none
// installed finds nothing.
typedef int32_t (*FunctionNameFinder)(const char* name);
void Function_SetScriptFinder(FunctionNameFinder finder);
void Function_SetExtensionFinder(FunctionNameFinder finder);
