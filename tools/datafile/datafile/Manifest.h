#pragma once
// The JSON manifest that lxpack builds a data file from. Every key is checked:
// an unknown key, a value of the wrong kind or range, or a file that cannot be
// read fails with a message that starts with the key's path (for example
// "texture_pages[2].png: cannot read file \"a.png\"").
//
// Top-level keys (all optional):
//   header          {tag, disable_debugger, format_version, overlay_name,
//                    config_name, first_instance_id, first_tile_id, game_id,
//                    after_game_id (16 bytes), game_name, major_version,
//                    window_width, window_height, option_flags (number or list
//                    of names: fullscreen keep_aspect show_cursor resizable
//                    steam roaming_save borderless collected_objects splash),
//                    display_name, feature_flags_low, feature_flags_high,
//                    steam_app_id, room_order, game_speed}
//                    Texts may be null (offset 0). first_instance_id and
//                    first_tile_id are the last ids in use: left out, the
//                    highest ids the rooms use; given lower, refused.
//   options         {layout "old"|"new", fullscreen, new_audio, show_cursor,
//                    change_display_mode, alt_enter_fullscreen,
//                    freeze_while_inactive, abort_on_error, collision_tree,
//                    bounding_box_mode, window_colour, colour_depth,
//                    resolution, frequency, marker, layout_version,
//                    kept_flags, kept_words {"<byte offset>": value},
//                    kept_string, constants [{name, value}]}
//   strings         texts placed first in the string table, at these indices
//   has_code        true: write CODE, VARI and FUNC even without code entries
//   variable_counts {globals, instances, locals}
//   variables       [{name, scope, slot}]
//   functions       [name]
//   code            [{name, words [32-bit words] | file (raw byte code) |
//                     asm (assembler source: a text or a list of lines;
//                     its $name$ variables and called names refer to the
//                     lists above, its .pos lines become the unit's line
//                     table in debug_info unless that lists one),
//                     locals, arguments, argument_flags, parent, start,
//                     variable_refs [{variable, at}], function_refs
//                     [{function, at}]}]; `at` is the byte offset of the
//                     referencing instruction; names refer to the lists above
//   code_locals     [{code, locals [names]}]
//   scripts         [null | {name, code} | {name, text}]
//   global_scripts, end_scripts   [code index]
//   texture_pages   [{png file | raw file (a PNG turned into a "RAW " page),
//                     format "rgba8"|"b5g6r5", flags, extra}]; neither: no image
//   texture_items   [{source [x,y,w,h], target [x,y,w,h], bounding [w,h], page}]
//   texture_groups  [{name, pages, sprites, skeleton_sprites, fonts, tilesets}]
//   embedded_images [{name, item}]
//   sprites         [null | {name, width, height, bbox [left, right, bottom,
//                    top], transparent, smooth, preload, bbox_mode,
//                    collision_kind, origin [x, y], versioned, version, kind
//                    (number or bitmap|vector|skeleton), playback_speed,
//                    playback_speed_type, frames [texture item | -1], masks
//                    [[row text]] (per mask `height` texts of `width`
//                    characters, "#" solid, "." clear), kind_data (file)}]
//   backgrounds     [null | {name, transparent, smooth, preload, item,
//                    tileset_version, tile_width, tile_height, border_x,
//                    border_y, tile_columns, frames_per_tile, kept_value,
//                    unread_value, frame_time, tile_frames [number]}]
//   audio_groups    [name]: the AGRP chunk; sounds of group 1 and up keep
//                    their data in "audiogroup<n>.dat" beside the data file
//   sounds          [null | {name, kind, extension (text or null), file_name
//                    (text or null), effects, volume, pan, group | preload,
//                    audio_index, wav (file)}]; a sound with a wav file gets
//                    the next AUDO entry as its audio index; kinds 1-100,
//                    102 and 103 are encoded to Ogg Vorbis (1-100 into a
//                    file named by file_name beside the data file)
//   fonts           [null | {name, file (TrueType), size (points at 96 dpi),
//                    bold, italic, first, last, antialias}]: each rendered
//                    onto a glyph page of its own (a texture page and item
//                    added after those listed)
//   languages       {names [text], entries [{name, second, texts [text]}]}
//   objects         [null | {name, sprite, sprite_marker, visible, solid,
//                    persistent, depth, parent, mask, physics {uses_physics,
//                    sensor, shape (number or circle|box|polygon), density,
//                    restitution, group, linear_damping, angular_damping,
//                    friction, awake, kinematic, points [[x, y]]}, events
//                    [{type (number or create destroy alarm step collision
//                    keyboard mouse other draw keypress keyrelease trigger
//                    cleanup gesture pre_create), subtype, code}]}]
//   rooms           [null | {name, caption (text or null), width, height,
//                    speed, persistent, colour, show_colour, creation_code,
//                    views_enabled, clear_view_background,
//                    clear_display_buffer, room_format, physics {world,
//                    gravity [x, y], pixels_to_metres}, backgrounds
//                    [{visible, foreground, background, x, y, tile_h, tile_v,
//                    speed_h, speed_v, stretch}], views [{visible, view
//                    [x,y,w,h], port [x,y,w,h], border [x,y], speed [x,y],
//                    object}], instances [{x, y, object, id, creation_code,
//                    scale [x,y], image_speed, image_index, colour, rotation,
//                    pre_create_code}], tiles [{x, y, background, source
//                    [left,top,w,h], depth, id, scale [x,y], colour}], layers
//                    [{name, id, kind (number or background|instances|assets|
//                    tilemap), depth, offset [x,y], speed [h,v], visible,
//                    background {visible, second_flag, sprite, tile_h, tile_v,
//                    stretch, colour, image_index, image_speed, speed_type},
//                    instances [id], tiles [{x, y, sprite, source, depth, id,
//                    scale, colour}], sprites [{name, sprite, x, y, scale,
//                    colour, image_speed, speed_type, image_index, angle}],
//                    tileset, width, height, cells [word]}]}]
//                    Code fields name CODE entries (-1: none); colours are
//                    32-bit words, alpha in the top byte.
//   shaders         the SHDR chunk (datafile/DataFile_Shaders.h)
//   debug_info      {code_count, lines [{code, entries [[offset, position]]}],
//                    sources [{code, text}], instances [text|null]}; written
//                    beside the data file with the extension ".trdebug"
//                    (without debug_info, a side file of that name left
//                    from an earlier build is removed)
// File names are relative to the manifest's folder.
#include "datafile/DataFile.h"
#include "datafile/DebugInfo.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace datafile {

bool Manifest_Load(const std::filesystem::path& path, CDataFileBuilder& builder,
                   std::optional<CDebugInfoBuilder>& debugInfo, std::string& error);
bool Manifest_LoadText(const std::string& text, const std::filesystem::path& baseDir, CDataFileBuilder& builder,
                       std::optional<CDebugInfoBuilder>& debugInfo, std::string& error);
// The side file's path: the data file's path with everything from the last "."
// of its file name replaced by ".trdebug" (appended when there is none).
std::filesystem::path Manifest_DebugInfoPath(const std::filesystem::path& dataFile);

} // namespace datafile

// lxpack's whole run: "lxpack manifest.json out.win". Returns the exit code:
// 0 on success, 1 for a manifest or build error, 2 for a usage error.
int Lxpack_Run(int argc, char** argv, std::FILE* out, std::FILE* err);
