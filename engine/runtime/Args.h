#pragma once
// The one home of what every built-in routine does around its work, as Lua's
// auxiliary library is for its C functions: the argument-count checks (each
// family reporting in its own words), the argument getters and the result
// setters. A routine reads the same way in every family:
//
//     void F_ColourGetRed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
//     {
//         LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
//         Result_SetReal(result, double(Colour_GetRed(Arg_GetInt32(args, 0))));
//     }
//
// The argument getters convert argument `index` (0-based) of the argument
// array to the C type the built-in works with and report a misuse naming the
// built-in, the argument number (from 1) and the kind found. After a reported
// error (when the run continues) the neutral result is returned: false, 0, -1
// or null.
#include <cstddef>
#include <cstdint>

#include "runtime/RValue.h"

// ---------------------------------------------------------------- argument counts

// Every routine checks its argument count before it reads an argument and
// leaves when the check fails (the check has reported):
#define LX_ARGS(check) \
    if (!(check)) return

// The words a family reports a wrong count in; each family keeps the words its
// games have always printed.
enum class ArgCountWords : uint8_t {
    // The script error "<name>() - wrong number of arguments".
    WrongNumber,
    // The script error "<name>: expects <lowest> arguments, <argc> given".
    Expects,
    // "<name>() - wrong number of arguments" shown without stopping the game;
    // the routine then answers -1 (in the check's `answer`).
    WrongNumberShown,
};

// A family's count report: its words, and the name it gives when the check is
// handed none and no built-in is running (otherwise the running built-in's).
struct ArgCountFamily {
    ArgCountWords words;
    const char* fallbackName;
};

// The graphics family (drawing, colours, sprites, backgrounds, primitives).
inline constexpr ArgCountFamily kArgsGraphics{ArgCountWords::WrongNumber, "graphics"};
// draw_clear and draw_clear_alpha, in the graphics family's words.
inline constexpr ArgCountFamily kArgsDrawClear{ArgCountWords::WrongNumber, "draw_clear"};
// The data structures: the general, list, stack, queue and priority built-ins,
// the grids and the maps.
inline constexpr ArgCountFamily kArgsDs{ArgCountWords::WrongNumber, "ds"};
inline constexpr ArgCountFamily kArgsDsGrid{ArgCountWords::WrongNumber, "ds_grid"};
inline constexpr ArgCountFamily kArgsDsMap{ArgCountWords::WrongNumber, "ds_map"};
// Families whose every check names its built-in: buffers, HTTP, surfaces, the
// window built-ins, the background textures, JSON and the secure maps.
inline constexpr ArgCountFamily kArgsNamed{ArgCountWords::WrongNumber, "built-in"};
// The "Game.." family and the camera built-ins: every check names its
// built-in and answers -1.
inline constexpr ArgCountFamily kArgsGame{ArgCountWords::WrongNumberShown, "built-in"};
// The library families: maths, arrays, strings, dates, files, debug output,
// events and variables, keyboard and mouse.
inline constexpr ArgCountFamily kArgsLibrary{ArgCountWords::Expects, "built-in"};

// True when argc is `expected` (`lowest` to `highest`, at least `lowest`);
// otherwise the family's report names `name` (see ArgCountFamily), a family
// that answers puts its answer into *answer (when given), and false.
bool Args_Exact(const ArgCountFamily& family, int argc, int expected, const char* name = nullptr,
                RValue* answer = nullptr);
bool Args_Range(const ArgCountFamily& family, int argc, int lowest, int highest, const char* name = nullptr,
                RValue* answer = nullptr);
bool Args_AtLeast(const ArgCountFamily& family, int argc, int lowest, const char* name = nullptr,
                  RValue* answer = nullptr);

// ---------------------------------------------------------------- argument getters

bool Arg_GetBool(const RValue* args, int index);
float Arg_GetFloat(const RValue* args, int index);
int32_t Arg_GetInt32(const RValue* args, int index);
int64_t Arg_GetInt64(const RValue* args, int index);
// A pointer-sized integer (full 64-bit pointers); -1 after an error.
intptr_t Arg_GetPtr(const RValue* args, int index);
double Arg_GetReal(const RValue* args, int index);
// A string argument's own text; other convertible kinds give their text form
// in the scratch area (valid until its next reset, never freed by the caller).
const char* Arg_GetString(const RValue* args, int index);
uint32_t Arg_GetUInt32(const RValue* args, int index);

// The built-in whose routine is running: its table entry, whose first field is
// its name. The callers of built-ins set it around the call and restore the
// previous one; null when none runs.
extern const char* g_CurrentBuiltin;
// Makes `entryName` current; answers the previous one for the restore.
inline const char* Builtin_SetCurrent(const char* entryName)
{
    const char* previous = g_CurrentBuiltin;
    g_CurrentBuiltin = entryName;
    return previous;
}

// ---------------------------------------------------------------- results

// The registry's callers hand a routine an undefined result, so every setter
// releases what the result holds first: a routine may set its result more
// than once and never leaks or changes a value it does not own.
inline void Result_SetReal(RValue& result, double value)
{
    RValue_Free(&result);
    RValue_InitReal(&result, value);
}
inline void Result_SetInt32(RValue& result, int32_t value)
{
    RValue_Free(&result);
    RValue_InitInt32(&result, value);
}
inline void Result_SetInt64(RValue& result, int64_t value)
{
    RValue_Free(&result);
    RValue_InitInt64(&result, value);
}
// A value of the bool kind (the numeric built-ins answer 1 or 0 as reals).
inline void Result_SetBool(RValue& result, bool value)
{
    RValue_Free(&result);
    RValue_InitBool(&result, value);
}
inline void Result_SetUndefined(RValue& result) { RValue_Release(&result); }
// A string holding a copy of the text; null gives the empty string.
void Result_SetString(RValue& result, const char* text);
// A string holding a copy of `length` bytes; null bytes give the empty string.
void Result_SetBytes(RValue& result, const char* bytes, size_t length);
// A string that takes over a text of the memory manager (no copy); null gives
// the empty string.
void Result_SetText(RValue& result, char* ownedText);
// A counted copy of the value.
void Result_SetCopy(RValue& result, const RValue* value);
