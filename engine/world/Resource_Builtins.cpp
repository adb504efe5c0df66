#include "world/Resource_Builtins.h"

#include <cstring>

#include "assets/Background_AssetBuiltins.h"
#include "assets/Background_Main.h"
#include "assets/Font_Builtins.h"
#include "assets/Sprite_Builtins.h"
#include "assets/Sprite_Main.h"
#include "assets/Texture_GroupBuiltins.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Constants.h"
#include "runtime/RValue.h"
#include "runtime/Script_Main.h"
#include "world/Object_Builtins.h"
#include "world/Object_Main.h"
#include "world/Object_Names.h"
#include "world/Path_Builtins.h"
#include "world/Path_Main.h"
#include "world/Room_Builtins.h"
#include "world/Room_Load.h"
#include "world/Room_Names.h"
#include "world/Script_Builtins.h"
#include "world/Timeline_Builtins.h"
#include "world/Timeline_Main.h"
#include "world/Timeline_Names.h"

namespace {

// The existence and name queries of every asset list: 1 or 0, and the name
// or "<undefined>".
template <bool (*Exists)(int32_t)>
void F_Exists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    Result_SetReal(result, Exists(Arg_GetInt32(args, 0)) ? 1.0 : 0.0);
}

template <const char* (*Name)(int32_t)>
void F_Name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    Result_SetString(result, Name(Arg_GetInt32(args, 0)));
}

constexpr ResourceRowFormats kBoth = ResourceRowFormats::Both;
constexpr ResourceRowFormats kV2 = ResourceRowFormats::Version2Only;
constexpr ResourceRowFormats kNotV2 = ResourceRowFormats::WithoutVersion2;

// A row whose routine the audio engine hands over by name.
constexpr PFUNC_BUILTIN kSoundRow = nullptr;

const ResourceRow kRows[] = {
    // sprites
    {"sprite_name", F_Name<Sprite_GetName>, 1, 0, kBoth},
    {"sprite_exists", F_Exists<Sprite_Exists>, 1, 0, kBoth},
    {"sprite_get_name", F_Name<Sprite_GetName>, 1, 0, kBoth},
    {"sprite_get_number", F_SpriteGetNumber, 1, 0, kBoth},
    {"sprite_get_width", F_SpriteGetWidth, 1, 0, kBoth},
    {"sprite_get_height", F_SpriteGetHeight, 1, 0, kBoth},
    {"sprite_get_transparent", F_SpriteGetTransparent, 1, 0, kBoth},
    {"sprite_get_smooth", F_SpriteGetSmooth, 1, 0, kBoth},
    {"sprite_get_preload", F_SpriteGetPreload, 1, 0, kBoth},
    {"sprite_get_xoffset", F_SpriteGetXOffset, 1, 0, kBoth},
    {"sprite_get_yoffset", F_SpriteGetYOffset, 1, 0, kBoth},
    {"sprite_get_bbox_mode", F_SpriteGetBboxMode, 1, 0, kBoth},
    {"sprite_get_bbox_left", F_SpriteGetBboxLeft, 1, 0, kBoth},
    {"sprite_get_bbox_right", F_SpriteGetBboxRight, 1, 0, kBoth},
    {"sprite_get_bbox_top", F_SpriteGetBboxTop, 1, 0, kBoth},
    {"sprite_get_bbox_bottom", F_SpriteGetBboxBottom, 1, 0, kBoth},
    {"sprite_get_precise", F_SpriteGetPrecise, 1, 0, kBoth},
    {"sprite_collision_mask", F_SpriteCollisionMask, 9, 0, kBoth},
    {"sprite_set_cache_size", F_SpriteNoOperation, 2, 0, kBoth},
    {"sprite_set_cache_size_ext", F_SpriteNoOperation, 3, 0, kBoth},
    {"font_set_cache_size", F_SpriteNoOperation, 2, 0, kBoth},
    {"sprite_get_tpe", F_SpriteNoOperation, 2, 0, kBoth},
    {"sprite_set_offset", F_SpriteSetOffset, 3, 1, kBoth},
    {"sprite_set_bbox_mode", F_SpriteSetBboxMode, 2, 1, kBoth},
    {"sprite_set_bbox", F_SpriteSetBbox, 5, 1, kBoth},
    {"sprite_set_precise", F_SpriteSetPrecise, 2, 1, kBoth},
    {"sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2, 1, kBoth},
    {"sprite_add", F_SpriteAdd, 6, 1, kBoth},
    {"sprite_create_from_screen", F_SpriteCreateFromScreen, 8, 1, kBoth},
    {"sprite_add_from_screen", F_SpriteAddFromScreen, 7, 1, kBoth},
    {"sprite_create_from_surface", F_SpriteCreateFromSurface, 9, 1, kBoth},
    {"sprite_add_from_surface", F_SpriteAddFromSurface, 8, 1, kBoth},
    {"sprite_replace", F_SpriteReplace, 7, 1, kBoth},
    {"sprite_add_sprite", F_SpriteUnsupported, 1, 1, kBoth},
    {"sprite_replace_sprite", F_SpriteUnsupported, 2, 1, kBoth},
    {"sprite_save_strip", F_SpriteSaveStrip, 2, 1, kBoth},
    {"sprite_delete", F_SpriteDelete, 1, 1, kBoth},
    {"sprite_duplicate", F_SpriteDuplicate, 1, 1, kBoth},
    {"sprite_assign", F_SpriteAssign, 2, 1, kBoth},
    {"sprite_merge", F_SpriteMerge, 2, 1, kBoth},
    {"sprite_save", F_SpriteSave, 3, 1, kBoth},
    {"sprite_prefetch", F_SpritePrefetch, 1, 1, kBoth},
    {"sprite_prefetch_multi", F_SpritePrefetchMulti, 1, 1, kBoth},
    {"sprite_flush", F_SpriteFlush, 1, 1, kBoth},
    {"sprite_flush_multi", F_SpriteFlushMulti, 1, 1, kBoth},
    {"sprite_set_speed", F_SpriteSetSpeed, 3, 1, kV2},
    {"sprite_get_speed_type", F_SpriteGetSpeedType, 1, 1, kV2},
    {"sprite_get_speed", F_SpriteGetSpeed, 1, 1, kV2},
    // backgrounds
    {"background_name", F_Name<Background_GetName>, 1, 0, kBoth},
    {"background_exists", F_Exists<Background_Exists>, 1, 0, kBoth},
    {"background_get_name", F_Name<Background_GetName>, 1, 0, kBoth},
    {"background_get_width", F_BackgroundGetWidth, 1, 0, kBoth},
    {"background_get_height", F_BackgroundGetHeight, 1, 0, kBoth},
    {"background_get_transparent", F_BackgroundGetTransparent, 1, 0, kBoth},
    {"background_get_smooth", F_BackgroundGetSmooth, 1, 0, kBoth},
    {"background_get_preload", F_BackgroundGetPreload, 1, 0, kBoth},
    {"background_set_alpha_from_background", F_BackgroundSetAlphaFromBackground, 2, 1, kBoth},
    {"background_create_color", F_BackgroundCreateColour, 3, 1, kBoth},
    {"background_create_colour", F_BackgroundCreateColour, 3, 1, kBoth},
    {"background_replace", F_BackgroundReplace, 4, 1, kBoth},
    {"background_create_from_screen", F_BackgroundCreateFromScreen, 6, 1, kBoth},
    {"background_create_from_surface", F_BackgroundCreateFromSurface, 7, 1, kBoth},
    {"background_create_gradient", F_BackgroundCreateGradient, 5, 1, kBoth},
    {"background_add", F_BackgroundAdd, 3, 1, kBoth},
    {"background_add_background", F_BackgroundUnsupported, 1, 1, kBoth},
    {"background_replace_background", F_BackgroundUnsupported, 2, 1, kBoth},
    {"background_delete", F_BackgroundDelete, 1, 1, kBoth},
    {"background_duplicate", F_BackgroundDuplicate, 1, 1, kBoth},
    {"background_assign", F_BackgroundAssign, 2, 1, kBoth},
    {"background_save", F_BackgroundSave, 2, 1, kBoth},
    {"background_prefetch", F_BackgroundPrefetch, 1, 1, kBoth},
    {"background_prefetch_multi", F_BackgroundPrefetchMulti, 1, 1, kBoth},
    {"background_flush", F_BackgroundFlush, 1, 1, kBoth},
    {"background_flush_multi", F_BackgroundFlushMulti, 1, 1, kBoth},
    {"texture_is_ready", F_TextureIsReady, 1, 1, kV2},
    {"texture_prefetch", F_TexturePrefetch, 1, 1, kV2},
    {"texture_flush", F_TextureFlush, 1, 1, kV2},
    {"texturegroup_get_textures", F_TextureGroupGetTextures, 1, 1, kV2},
    {"texturegroup_get_sprites", F_TextureGroupGetSprites, 1, 1, kV2},
    {"texturegroup_get_fonts", F_TextureGroupGetFonts, 1, 1, kV2},
    {"texturegroup_get_tilesets", F_TextureGroupGetTilesets, 1, 1, kV2},
    {"texture_debug_messages", F_TextureDebugMessages, 1, 1, kV2},
    // legacy sounds (routines handed over by the audio engine)
    {"sound_name", kSoundRow, 1, 0, kBoth},
    {"sound_exists", kSoundRow, 1, 0, kBoth},
    {"sound_get_name", kSoundRow, 1, 0, kBoth},
    {"sound_get_kind", kSoundRow, 1, 0, kBoth},
    {"sound_get_preload", kSoundRow, 1, 0, kBoth},
    {"sound_discard", kSoundRow, 1, 0, kBoth},
    {"sound_restore", kSoundRow, 1, 0, kBoth},
    {"sound_add", kSoundRow, 3, 1, kBoth},
    {"sound_replace", kSoundRow, 4, 1, kBoth},
    {"sound_delete", kSoundRow, 1, 1, kBoth},
    {"audio_delete", kSoundRow, 1, 1, kBoth},
    // fonts
    {"font_name", F_FontGetName, 1, 0, kBoth},
    {"font_exists", F_FontExists, 1, 0, kBoth},
    {"font_get_name", F_FontGetName, 1, 0, kBoth},
    {"font_get_fontname", F_FontGetFontName, 1, 0, kBoth},
    {"font_get_size", F_FontGetSize, 1, 0, kBoth},
    {"font_get_bold", F_FontGetBold, 1, 0, kBoth},
    {"font_get_italic", F_FontGetItalic, 1, 0, kBoth},
    {"font_get_first", F_FontGetFirst, 1, 0, kBoth},
    {"font_get_last", F_FontGetLast, 1, 0, kBoth},
    {"font_add_enable_aa", F_FontAddEnableAA, 1, 1, kBoth},
    {"font_add_get_enable_aa", F_FontAddGetEnableAA, 0, 1, kBoth},
    {"font_add", F_FontAdd, 6, 1, kBoth},
    {"font_add_sprite", F_FontAddSprite, 4, 1, kBoth},
    {"font_add_sprite_ext", F_FontAddSpriteExt, 4, 1, kBoth},
    {"font_replace_sprite", F_FontReplaceSprite, 5, 1, kBoth},
    {"font_replace_sprite_ext", F_FontReplaceSpriteExt, 5, 1, kBoth},
    {"font_delete", F_FontDelete, 1, 1, kBoth},
    {"font_set_dynamic_texture_size", F_FontSetDynamicTextureSize, 1, 1, kBoth},
    {"font_get_dynamic_texture_size", F_FontGetDynamicTextureSize, 0, 1, kBoth},
    // scripts
    {"script_exists", F_Exists<Script_Exists>, 1, 0, kBoth},
    {"script_get_name", F_Name<Script_GetName>, 1, 0, kBoth},
    {"script_get_text", F_ScriptGetText, 1, 0, kBoth},
    {"script_execute", F_ScriptExecute, -1, 0, kBoth},
    // paths
    {"path_name", F_Name<Path_GetName>, 1, 0, kBoth},
    {"path_exists", F_Exists<Path_Exists>, 1, 0, kBoth},
    {"path_get_name", F_Name<Path_GetName>, 1, 0, kBoth},
    {"path_get_length", F_PathGetLength, 1, 0, kBoth},
    {"path_get_time", F_PathGetTime, 2, 0, kBoth},
    {"path_get_kind", F_PathGetKind, 1, 0, kBoth},
    {"path_get_closed", F_PathGetClosed, 1, 0, kBoth},
    {"path_get_precision", F_PathGetPrecision, 1, 0, kBoth},
    {"path_get_number", F_PathGetNumber, 1, 0, kBoth},
    {"path_get_point_x", F_PathGetPointX, 2, 0, kBoth},
    {"path_get_point_y", F_PathGetPointY, 2, 0, kBoth},
    {"path_get_point_speed", F_PathGetPointSpeed, 2, 0, kBoth},
    {"path_get_x", F_PathGetX, 2, 0, kBoth},
    {"path_get_y", F_PathGetY, 2, 0, kBoth},
    {"path_get_speed", F_PathGetSpeed, 2, 0, kBoth},
    {"path_set_kind", F_PathSetKind, 2, 1, kBoth},
    {"path_set_closed", F_PathSetClosed, 2, 1, kBoth},
    {"path_set_precision", F_PathSetPrecision, 2, 1, kBoth},
    {"path_add", F_PathAdd, 0, 1, kBoth},
    {"path_duplicate", F_PathDuplicate, 1, 1, kBoth},
    {"path_assign", F_PathAssign, 2, 1, kBoth},
    {"path_append", F_PathAppend, 2, 1, kBoth},
    {"path_delete", F_PathDelete, 1, 1, kBoth},
    {"path_add_point", F_PathAddPoint, 4, 1, kBoth},
    {"path_insert_point", F_PathInsertPoint, 5, 1, kBoth},
    {"path_change_point", F_PathChangePoint, 5, 1, kBoth},
    {"path_delete_point", F_PathDeletePoint, 2, 1, kBoth},
    {"path_clear_points", F_PathClearPoints, 1, 1, kBoth},
    {"path_reverse", F_PathReverse, 1, 1, kBoth},
    {"path_mirror", F_PathMirror, 1, 1, kBoth},
    {"path_flip", F_PathFlip, 1, 1, kBoth},
    {"path_rotate", F_PathRotate, 2, 1, kBoth},
    {"path_rescale", F_PathRescale, 3, 1, kBoth},
    {"path_shift", F_PathShift, 3, 1, kBoth},
    // timelines
    {"timeline_name", F_Name<TimeLine_GetName>, 1, 0, kBoth},
    {"timeline_exists", F_Exists<TimeLine_Exists>, 1, 0, kBoth},
    {"timeline_get_name", F_Name<TimeLine_GetName>, 1, 0, kBoth},
    {"timeline_add", F_TimelineAdd, 0, 1, kBoth},
    {"timeline_delete", F_TimelineDelete, 1, 1, kBoth},
    {"timeline_moment_clear", F_TimelineMomentClear, 2, 1, kBoth},
    {"timeline_clear", F_TimelineClear, 1, 1, kBoth},
    {"timeline_moment_add", F_TimelineMomentAdd, 3, 1, kBoth},
    {"timeline_moment_add_script", F_TimelineMomentAddScript, 3, 1, kBoth},
    {"timeline_size", F_TimelineSize, 1, 1, kBoth},
    {"timeline_max_moment", F_TimelineMaxMoment, 1, 1, kBoth},
    // objects
    {"object_name", F_Name<Object_GetName>, 1, 0, kBoth},
    {"object_exists", F_Exists<Object_Exists>, 1, 0, kBoth},
    {"object_get_name", F_Name<Object_GetName>, 1, 0, kBoth},
    {"object_get_sprite", F_ObjectGetSprite, 1, 0, kBoth},
    {"object_get_solid", F_ObjectGetSolid, 1, 0, kBoth},
    {"object_get_visible", F_ObjectGetVisible, 1, 0, kBoth},
    {"object_get_depth", F_ObjectGetDepth, 1, 0, kNotV2},
    {"object_set_depth", F_ObjectSetDepth, 2, 1, kNotV2},
    {"object_get_persistent", F_ObjectGetPersistent, 1, 0, kBoth},
    {"object_get_mask", F_ObjectGetMask, 1, 0, kBoth},
    {"object_get_parent", F_ObjectGetParent, 1, 0, kBoth},
    {"object_get_physics", F_ObjectGetPhysics, 1, 0, kBoth},
    {"object_is_ancestor", F_ObjectIsAncestor, 2, 0, kBoth},
    {"object_set_sprite", F_ObjectSetSprite, 2, 1, kBoth},
    {"object_set_solid", F_ObjectSetSolid, 2, 1, kBoth},
    {"object_set_visible", F_ObjectSetVisible, 2, 1, kBoth},
    {"object_set_persistent", F_ObjectSetPersistent, 2, 1, kBoth},
    {"object_set_mask", F_ObjectSetMask, 2, 1, kBoth},
    {"object_set_parent", F_ObjectSetParent, 2, 1, kBoth},
    {"object_set_collisions", F_ObjectSetCollisions, 2, 1, kBoth},
    {"object_add", F_ObjectAdd, 0, 1, kBoth},
    {"object_delete", F_ObjectDelete, 1, 1, kBoth},
    {"object_event_clear", F_ObjectEventClear, 3, 1, kBoth},
    {"object_event_add", F_ObjectEventAdd, 4, 1, kBoth},
    // rooms
    {"room_name", F_Name<Room_GetName>, 1, 0, kBoth},
    {"room_exists", F_Exists<Room_Exists>, 1, 0, kBoth},
    {"room_get_name", F_Name<Room_GetName>, 1, 0, kBoth},
    {"room_set_width", F_RoomSetWidth, 2, 1, kBoth},
    {"room_set_height", F_RoomSetHeight, 2, 1, kBoth},
    {"room_set_caption", F_RoomSetCaption, 2, 1, kBoth},
    {"room_set_persistent", F_RoomSetPersistent, 2, 1, kBoth},
    {"room_set_code", F_RoomSetCode, 2, 1, kBoth},
    {"room_set_background_color", F_RoomSetBackgroundColour, 3, 1, kBoth},
    {"room_set_background_colour", F_RoomSetBackgroundColour, 3, 1, kBoth},
    {"room_set_background", F_RoomSetBackground, 12, 1, kBoth},
    {"room_set_view", F_RoomSetView, 16, 1, kNotV2},
    {"room_set_viewport", F_RoomSetViewport, 7, 1, kV2},
    {"room_get_viewport", F_RoomGetViewport, 2, 1, kV2},
    {"room_set_view_enabled", F_RoomSetViewEnabled, 2, 1, kBoth},
    {"room_add", F_RoomAdd, 0, 1, kBoth},
    {"room_duplicate", F_RoomDuplicate, 1, 1, kBoth},
    {"room_assign", F_RoomAssign, 2, 1, kBoth},
    {"room_instance_add", F_RoomInstanceAdd, 4, 1, kBoth},
    {"room_instance_clear", F_RoomInstanceClear, 1, 1, kBoth},
    {"room_tile_add", F_RoomTileAdd, 9, 1, kBoth},
    {"room_tile_add_ext", F_RoomTileAddExt, 12, 1, kBoth},
    {"room_tile_clear", F_RoomTileClear, 1, 1, kBoth},
    {"room_get_camera", F_RoomGetCamera, 2, 1, kV2},
    {"room_set_camera", F_RoomSetCamera, 3, 1, kV2},
    // look-ups by name
    {"asset_get_index", F_AssetGetIndex, 1, 1, kBoth},
    {"asset_get_type", F_AssetGetType, 1, 1, kBoth},
};


// asset_get_type's own order of asset kinds, with the type each answers.
struct TypedFinder {
    AssetFinderKind kind;
    AssetType type;
};
constexpr TypedFinder kTypeOrder[] = {
    {ASSET_FIND_OBJECT, ASSET_TYPE_OBJECT},         {ASSET_FIND_SPRITE, ASSET_TYPE_SPRITE},
    {ASSET_FIND_SOUND, ASSET_TYPE_SOUND},           {ASSET_FIND_AUDIO, ASSET_TYPE_SOUND},
    {ASSET_FIND_BACKGROUND, ASSET_TYPE_BACKGROUND}, {ASSET_FIND_PATH, ASSET_TYPE_PATH},
    {ASSET_FIND_FONT, ASSET_TYPE_FONT},             {ASSET_FIND_TIMELINE, ASSET_TYPE_TIMELINE},
    {ASSET_FIND_SCRIPT, ASSET_TYPE_SCRIPT},         {ASSET_FIND_ROOM, ASSET_TYPE_ROOM},
    {ASSET_FIND_SHADER, ASSET_TYPE_SHADER},
};

struct SoundRoutines {
    const BuiltinTableRow* rows = nullptr;
    int count = 0;
};
SoundRoutines s_soundRoutines;

// The handed-over routine of that name. A row nobody handed over is a fault
// of the program, not of the game: the start stops there, naming it.
PFUNC_BUILTIN SoundRoutine(const char* name)
{
    for (int i = 0; i < s_soundRoutines.count; ++i)
        if (std::strcmp(s_soundRoutines.rows[i].name, name) == 0) return s_soundRoutines.rows[i].routine;
    g_MainConsole->Output("FATAL: the built-in %s has no routine in this program\n", name);
    Loader_Exit(1);
    return nullptr;
}

}  // namespace

void Resource_SetSoundRoutines(const BuiltinTableRow* rows, int count)
{
    s_soundRoutines.rows = rows;
    s_soundRoutines.count = rows ? count : 0;
}

const ResourceRow* Resource_Rows(int32_t* count)
{
    if (count) *count = static_cast<int32_t>(sizeof kRows / sizeof kRows[0]);
    return kRows;
}

void Resource_RegisterBuiltins()
{
    const bool version2 = Header_IsVersion2();
    for (const ResourceRow& row : kRows) {
        if (row.formats == kV2 && !version2) continue;
        if (row.formats == kNotV2 && version2) continue;
        Function_Add(row.name, row.routine ? row.routine : SoundRoutine(row.name), row.argumentCount, row.flag);
    }
}

int32_t Asset_GetType(const char* name)
{
    if (!name) return ASSET_TYPE_NONE;
    for (const TypedFinder& f : kTypeOrder) {
        const AssetFinder find = Asset_GetFinder(f.kind);
        if (find && find(name) >= 0) return f.type;
    }
    return ASSET_TYPE_NONE;
}

void F_AssetGetIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    const char* name = Arg_GetString(args, 0);
    Asset_GetIndexByName(name, &result);
}

void F_AssetGetType(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1));
    Result_SetReal(result, Asset_GetType(Arg_GetString(args, 0)));
}
