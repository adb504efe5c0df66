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
    int32_t capacity;
};
extern BuiltinConstantTable g_BuiltinConstants;

void Constant_Add(const char* name, const RValue* value);
void Constant_AddNumber(const char* name, double value);
// Not empty; a letter or "_" first; then letters, digits and "_".
bool Constant_IsValidName(const char* text);
// Every entry freed; the table's own storage is kept for a next start in
// this process (Constant_FreeAll gives that back too).
void Constant_ClearAll();
// Adds the trimmed text as a constant of value 0; shows "Constant name %s  is
// not valid." and answers false for an invalid name.
bool Extension_AddConstant(const char* text);
// Frees the holder's text and gives it a copy of the text without leading
// and trailing characters of code 32 or below (null for a missing text).
char* Text_TrimCopy(char** holder, const char* text);
// Case-insensitive, from the last entry; null when none.
const RValue* Constant_FindByName(const char* name);
// The kinds of asset that Asset_GetIndexByName searches, in its order.
enum AssetFinderKind : int32_t {
    ASSET_FIND_SPRITE,
    ASSET_FIND_SOUND,
    ASSET_FIND_OBJECT,
    ASSET_FIND_AUDIO,
    ASSET_FIND_BACKGROUND,
    ASSET_FIND_PATH,
    ASSET_FIND_FONT,
    ASSET_FIND_TIMELINE,
    ASSET_FIND_SCRIPT,
    ASSET_FIND_ROOM,
    ASSET_FIND_SHADER,
    ASSET_FIND_KINDS
};
// An asset's index by its exact name, -1 when none.
typedef int32_t (*AssetFinder)(const char* name);
// The folder that keeps a kind of asset installs its finder (null removes
// it: the kind then finds nothing). Scripts are found from the start.
void Asset_SetFinder(AssetFinderKind kind, AssetFinder finder);
// The installed finder of a kind (null when none or outside the kinds).
AssetFinder Asset_GetFinder(AssetFinderKind kind);
// Asset names first (sprites, sounds, objects, audio, backgrounds, paths,
// fonts, timelines, scripts, rooms, shaders), then the constants (exact).
bool Asset_GetIndexByName(const char* name, RValue* result);
// The engine's constants. Some exist only in games of format version 2 or
// more, some only before; the library calling conventions only while
// extension calls are on.
void InitConstants(bool version2);
void Constant_FreeAll();
