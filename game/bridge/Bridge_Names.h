#pragma once
// The names the game's compiled code hands to the engine, fixed at build time.
//
// Own names: the game's own variables, slot i = name i, the same block for
// the global object and for every instance (the engine defines each name at
// its slot before it binds anything). Built-in variables: names the code
// reads and writes through the engine's built-in variable table; each is
// marked, so the binding check can tell when one became an instance variable
// because the engine has no such built-in. Functions: the built-ins the code
// calls, each through its reference, bound by name at load.
#include <cstdint>

#include "runtime/Code_Descriptor.h"

#define LX_GAME_OWN_NAMES(X)                                                                                   \
    X(__part_emit) X(__part_type) X(__objectDepths) X(__objectNames) X(__objectID2Depth) X(vsync) X(event) X(lx) \
    X(yspeed) X(frame) X(shake) X(end_intro) X(ID) X(gr) X(tp) X(time) X(start_time) X(symbol)                 \
    LX_GAME_LEVEL_NAMES(X)

// The level scripts' globals and the variables of their callers and instances.
#define LX_GAME_LEVEL_NAMES(X)                                                                                 \
    X(directory) X(force_cpu) X(level_name) X(obj_nmb) X(type) X(pos) X(player_pos) X(grav) X(player_2)      \
    X(pant_div_) X(dp) X(lvl_pass) X(obj_nmb_fix) X(init_obj_id_arr) X(obj_id_arr) X(player_nmb) X(file_size) \
    X(tt) X(spawn_saw) X(obj_speed) X(start_in) X(_depth) X(is_scnd_player) X(select) X(grab) X(duplicated)  \
    X(levels) X(f_nmb) X(lvl_name) X(pant_div) X(new_inst) X(file) X(t) X(cam) X(slider) X(length) X(x_camera)   \
    X(y_camera) X(ideal_height)

#define LX_GAME_BUILTIN_VARIABLES(X) \
    X(alarm) X(room_speed) X(x) X(y) X(image_xscale) X(image_yscale) X(image_angle) X(depth) X(room_width) X(room_height)

// X(reference, name)
#define LX_GAME_FUNCTIONS(X)                                  \
    X(room_restart, "room_restart")                           \
    X(game_end, "game_end")                                   \
    X(room_goto_next, "room_goto_next")                       \
    X(room_goto_previous, "room_goto_previous")               \
    X(room_goto, "room_goto")                                 \
    X(new_array, "@@NewLXSArray@@")                           \
    X(array_length_1d, "array_length_1d")                     \
    X(asset_get_index, "asset_get_index")                     \
    X(instance_create_depth, "instance_create_depth")         \
    X(room_exists, "room_exists")                             \
    X(string, "string")                                       \
    X(show_debug_message, "show_debug_message")               \
    X(camera_create_view, "camera_create_view")               \
    X(camera_destroy, "camera_destroy")                       \
    X(room_get_camera, "room_get_camera")                     \
    X(room_set_camera, "room_set_camera")                     \
    X(room_set_viewport, "room_set_viewport")                 \
    X(view_get_camera, "view_get_camera")                     \
    X(view_get_visible, "view_get_visible")                   \
    X(view_get_xport, "view_get_xport")                       \
    X(view_get_yport, "view_get_yport")                       \
    X(view_get_wport, "view_get_wport")                       \
    X(view_get_hport, "view_get_hport")                       \
    X(view_get_surface_id, "view_get_surface_id")             \
    X(view_set_camera, "view_set_camera")                     \
    X(view_set_visible, "view_set_visible")                   \
    X(view_set_xport, "view_set_xport")                       \
    X(view_set_yport, "view_set_yport")                       \
    X(view_set_wport, "view_set_wport")                       \
    X(view_set_hport, "view_set_hport")                       \
    X(view_set_surface_id, "view_set_surface_id")             \
    X(camera_get_view_x, "camera_get_view_x")                 \
    X(camera_get_view_y, "camera_get_view_y")                 \
    X(camera_get_view_width, "camera_get_view_width")         \
    X(camera_get_view_height, "camera_get_view_height")       \
    X(camera_get_view_angle, "camera_get_view_angle")         \
    X(camera_get_view_border_x, "camera_get_view_border_x")   \
    X(camera_get_view_border_y, "camera_get_view_border_y")   \
    X(camera_get_view_speed_x, "camera_get_view_speed_x")     \
    X(camera_get_view_speed_y, "camera_get_view_speed_y")     \
    X(camera_get_view_target, "camera_get_view_target")       \
    X(camera_set_view_pos, "camera_set_view_pos")             \
    X(camera_set_view_size, "camera_set_view_size")           \
    X(camera_set_view_angle, "camera_set_view_angle")         \
    X(camera_set_view_border, "camera_set_view_border")       \
    X(camera_set_view_speed, "camera_set_view_speed")         \
    X(camera_set_view_target, "camera_set_view_target")       \
    X(layer_force_draw_depth, "layer_force_draw_depth")       \
    X(draw_set_colour, "draw_set_colour")                     \
    X(audio_play_sound, "audio_play_sound")                   \
    X(display_reset, "display_reset")                         \
    X(keyboard_check_pressed, "keyboard_check_pressed")       \
    X(string_length, "string_length")                         \
    X(string_char_at, "string_char_at")                       \
    X(string_pos, "string_pos")                               \
    X(string_count, "string_count")                           \
    X(string_copy, "string_copy")                             \
    X(string_replace_all, "string_replace_all")               \
    X(string_lettersdigits, "string_lettersdigits")           \
    X(real, "real")                                           \
    X(string_delete, "string_delete")                         \
    X(string_lower, "string_lower")                           \
    X(string_digits, "string_digits")                         \
    X(power, "power")                                         \
    X(int64, "int64")                                         \
    X(frac, "frac")                                           \
    X(chr, "chr")                                             \
    X(ds_list_size, "ds_list_size")                           \
    X(ds_list_add, "ds_list_add")                             \
    X(ds_list_mark_as_map, "ds_list_mark_as_map")             \
    X(instance_find, "instance_find")                         \
    X(instance_number, "instance_number")                     \
    X(date_current_datetime, "date_current_datetime")         \
    X(date_date_string, "date_date_string")

namespace bridge {

#define LX_OWN(name) OWN_##name,
enum OwnName { LX_GAME_OWN_NAMES(LX_OWN) OWN_COUNT };
#undef LX_OWN

// Variable references: the own names first (reference i is slot i), then the
// built-in variables.
#define LX_BUILTIN_VAR(name) VAR_##name,
enum BuiltinVariable { VAR_FIRST_BUILTIN = OWN_COUNT - 1, LX_GAME_BUILTIN_VARIABLES(LX_BUILTIN_VAR) VAR_COUNT };
#undef LX_BUILTIN_VAR

#define LX_FN(ref, name) FN_##ref,
enum Function { LX_GAME_FUNCTIONS(LX_FN) FN_COUNT };
#undef LX_FN

// The reference tables of the descriptor (closed by a null name).
extern CompiledNameRef g_Variables[VAR_COUNT + 1];
extern CompiledNameRef g_Functions[FN_COUNT + 1];

// Sets every reference back to its build-time id (own names: their slot;
// the rest -1), as before a load.
void Names_Reset();

}  // namespace bridge
