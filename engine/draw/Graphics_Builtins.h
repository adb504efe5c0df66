#pragma once
// The graphics family of built-ins: one registration block in a fixed order
// (the table index of each entry is part of the start-up order of all
// families), the family's shared argument and result routines, and the typed
// entry points that compiled game code calls without going through the table.
#include <cstddef>
#include <cstdint>

#include "runtime/Function_Registry.h"

struct RValue;
class CInstance;

// Registers the whole family in its order with its argument counts. The
// routines read their arguments by position and do not hold a game to the
// count: extra arguments are ignored and missing ones read as 0.
void Graphics_RegisterBuiltins();
// The routines of the family's window_ rows belong to the window's owner above
// this folder, which hands them over by name (null: none) before the family
// registers. The rows keep their places and counts in the family's table; a
// row whose routine was not handed over ends the start with a FATAL line
// naming it.
void Graphics_SetWindowRoutines(const BuiltinTableRow* rows, int count);

// The number of entries Graphics_RegisterBuiltins adds, and entry i's name and
// argument count (tests and tools; null for an index out of range).
int Graphics_BuiltinCount();
const char* Graphics_BuiltinName(int i, int* argumentCount);
// Entry i's own routine, which the registered one hands the arguments to
// (null before the family registers or for an index out of range).
PFUNC_BUILTIN Graphics_BuiltinRoutine(int i);

// ---- shared routines of the family

// One element of ReturnValueArray: a string (a copy of `text`) when text is
// not null, else the number.
struct ReturnValueItem {
    double number;
    const char* text;
};
void ReturnValueArray(RValue& result, int count, const ReturnValueItem* items);
// Argument 0 as a sprite and argument 1 as a sub-image (a negative one is the
// floor of the instance's image index). False after the non-fatal error
// "Trying to draw non-existing sprite." when the sprite does not exist.
bool Sprite_GetDrawArgs(CInstance* instance, const RValue* args, int32_t* sprite, int32_t* subImage);
// The value's text form in a new block from the memory manager, started at
// `capacity` bytes and cut to the text's length plus one; the caller frees it.
char* Value_ToNewTextSized(const RValue* value, size_t capacity);

// ---- typed entry points of compiled game code (the draw colour and alpha
// setters are Draw_SetColour and Draw_SetAlpha of draw/Draw_State.h)
int32_t Direct_colour_get_red(int32_t colour);
int32_t Direct_colour_get_green(int32_t colour);
int32_t Direct_colour_get_blue(int32_t colour);
int32_t Direct_make_colour_rgb(int32_t red, int32_t green, int32_t blue);

// ---- typed entry points called by compiled code

// surface_set_target for compiled code: the surface becomes the target of
// slot 0; false when it cannot (Surface_SetTarget's own reports apply).
bool Direct_surface_set_target(int32_t id);
