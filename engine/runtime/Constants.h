#pragma once
// Built-in constants by name: the table that asset_get_index, the virtual-key
// set-up and the game's own named constants use. Lookups search from the
// last entry, so a later addition of a name hides the earlier one.
#include <cstdint>

#include "runtime/RValue.h"

struct BuiltinConstantTable {
    char** names;
    RValue* values;
    int32_t count;
};
extern BuiltinConstantTable g_BuiltinConstants;

void Constant_Add(const char* name, const RValue* value);
void Constant_AddNumber(const char* name, double value);
// Not empty; a letter or "_" first; then letters, digits and "_".
bool Constant_IsValidName(const char* text);
// Adds the trimmed text as a constant of value 0; shows "Constant name %s  is
// not valid." and answers false for an invalid name.
bool Extension_AddConstant(const char* text);
// Frees the holder's text and gives it a copy of the text without leading
// and trailing characters of code 32 or below (null for a missing text).
char* Text_TrimCopy(char** holder, const char* text);
// The preparation step: every game constant of the options enters the table.
bool Code_Constant_Prepare();
// Case-insensitive, from the last entry; null when none.
const RValue* Constant_FindByName(const char* name);
// Asset names first (sprites, sounds, objects, audio, backgrounds, paths,
// fonts, timelines, scripts, rooms, shaders), then the constants (exact).
bool Asset_GetIndexByName(const char* name, RValue* result);
void InitConstants();
void Constant_FreeAll();
