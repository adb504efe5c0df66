#pragma once
// The resource built-in table: every asset built-in (sprites, backgrounds,
// sounds, fonts, scripts, paths, timelines, objects, rooms) in its
// registration order, with the name look-ups asset_get_index and
// asset_get_type and the existence and name queries.
#include <cstdint>

#include "runtime/Function_Registry.h"

// Registers the table; the header's version-2 flag decides the rows marked
// for one format only.
void Resource_RegisterBuiltins();
// The legacy sound rows' routines belong to the audio engine beside this
// folder, which hands them over by name (null: none) before the table
// registers. The rows keep their places and counts here; a row whose routine
// was not handed over ends the start with a FATAL line naming it.
void Resource_SetSoundRoutines(const BuiltinTableRow* rows, int count);

// Which formats register a row.
enum class ResourceRowFormats : uint8_t { Both, Version2Only, WithoutVersion2 };
struct ResourceRow {
    const char* name;
    PFUNC_BUILTIN routine;
    int8_t argumentCount;  // -1: any number
    uint8_t flag;
    ResourceRowFormats formats;
};
// The whole table in order, both formats' rows included; the sound rows
// carry a null routine (see Resource_SetSoundRoutines).
const ResourceRow* Resource_Rows(int32_t* count);

LX_BUILTIN(F_AssetGetIndex);
LX_BUILTIN(F_AssetGetType);
// The asset type numbers asset_get_type answers (9 is not used).
enum AssetType : int32_t {
    ASSET_TYPE_NONE = -1,
    ASSET_TYPE_OBJECT = 0,
    ASSET_TYPE_SPRITE = 1,
    ASSET_TYPE_SOUND = 2,
    ASSET_TYPE_ROOM = 3,
    ASSET_TYPE_BACKGROUND = 4,
    ASSET_TYPE_PATH = 5,
    ASSET_TYPE_SCRIPT = 6,
    ASSET_TYPE_FONT = 7,
    ASSET_TYPE_TIMELINE = 8,
    ASSET_TYPE_SHADER = 10,
};
int32_t Asset_GetType(const char* name);
