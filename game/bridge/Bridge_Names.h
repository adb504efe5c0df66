#pragma once
// The names the game's compiled code hands to the engine, fixed at build time.
//
// Own names: the game's own variables, slot i = name i, the same block for
// the global object and for every instance (the engine defines each name at
// its slot before it binds anything). Built-in variables: names the code
// reads and writes through the engine's built-in variable table; each is
// marked, so the binding check can tell when one became an instance variable
// because the engine has no such built-in. Functions: the built-ins the code
// calls, each through its reference, bound by name at load; the *_raw names
// are functions of the window-command extension, bound the same way once the
// data file's extension package declares them.
#include <cstdint>

#include "runtime/Code_Descriptor.h"

#define LX_GAME_OWN_NAMES(X)                                                                                   \
    X(__part_emit) X(__part_type) X(__objectDepths) X(__objectNames) X(__objectID2Depth) X(vsync) X(event) X(lx) \
    X(yspeed) X(frame) X(shake) X(end_intro) X(ID) X(gr) X(tp) X(time) X(start_time) X(symbol) \
    X(timer) X(key_pos) X(bit_shift) X(xor_shift) X(shift_direction) X(count) X(key_hash) X(key_hash2) X(key_len) X(key_arr) \
    X(string_buffer) X(len) X(string_in) X(encrypt) X(enc_key) X(obj_id) X(data) X(async_encrypt) X(first_frame) X(actual_width) \
    X(actual_height) X(boot_loaded) X(editor_quality) X(aspect_ratio) X(resolution) X(ideal_width) X(device) X(maxpads) X(mouseX) X(mouseY) \
    X(lvl_start) X(in_window) X(debug) X(os_map_size) X(os_map_data) X(os_map_info) \
    LX_GAME_LEVEL_NAMES(X) LX_GAME_STARTUP_NAMES(X) LX_GAME_INTERFACE_NAMES(X) LX_GAME_GAMEPLAY_NAMES(X) \
    LX_GAME_FRONTEND_NAMES(X) LX_GAME_PLAYROOM_NAMES(X) \
    LX_GAME_BROWSER_NAMES(X) LX_GAME_EDITOR_NAMES(X) LX_GAME_EDITOR_TOOL_NAMES(X) LX_GAME_EDITOR_UI_NAMES(X)

// The level scripts' globals and the variables of their callers and instances.
#define LX_GAME_LEVEL_NAMES(X)                                                                                \
    X(directory) X(force_cpu) X(level_name) X(obj_nmb) X(type) X(pos) X(player_pos) X(grav) X(player_2)      \
    X(pant_div_) X(dp) X(lvl_pass) X(obj_nmb_fix) X(init_obj_id_arr) X(obj_id_arr) X(player_nmb) X(file_size) \
    X(tt) X(spawn_saw) X(obj_speed) X(start_in) X(_depth) X(is_scnd_player) X(select) X(grab) X(duplicated)  \
    X(levels) X(f_nmb) X(lvl_name) X(pant_div) X(new_inst) X(file) X(t) X(cam) X(slider) X(length) X(x_camera)   \
    X(y_camera) X(ideal_height)

// The settings globals, the music controller's and the start-up loader's.
#define LX_GAME_STARTUP_NAMES(X)                                                                               \
    X(hex_col) X(gamepad_size) X(joy_type) X(languaje) X(custom_cursor) X(show_cursor) X(touch_controls)      \
    X(hide_particles) X(fx_volume) X(mus_volume) X(gen_volume) X(prec_data) X(spr_player) X(restart) X(aud)   \
    X(mus) X(snd_length) X(msc_length) X(volume_in_game) X(pause) X(init) X(is_file) X(here_are_levels)      \
    X(txt) X(rand_txt) X(next) X(alph) X(load_x) X(load_x_next) X(updating)

// The interface texts and the language, the cursor's switches and states, and
// the text line object's settings.
#define LX_GAME_INTERFACE_NAMES(X) \
    X(text) X(text_change) X(won) X(is_text)

// The hero's, the level objects' and the effect pieces' variables and the
// play globals they share.
#define LX_GAME_GAMEPLAY_NAMES(N)                                                                            \
    N(vv) N(vh) N(vhmax) N(prox_vh) N(init_grav) N(yscale) N(can_jump) N(cjh) N(cjr) N(tfix)                 \
    N(already_explode) N(hdirect) N(vdirect) N(camera_id) N(init_pos) N(out_room) N(desblock)               \
    N(spr_player_array) N(spr_player_array_run) N(spr_player_array_jump) N(spr_player_array_fall) N(spr_max) \
    N(player_stand) N(player_run) N(player_jump) N(player_fall) N(vvsp) N(IsDead) N(kill) \
    N(attempts) N(zoom) N(zm) \
    N(player_id) N(new_x) N(new_y) N(sprite) N(IM) N(destroy) N(animation) N(active) N(open) N(spr) N(w)     \
    N(dir) N(al) N(X) N(Y) N(M) N(S) N(scale) N(xdir) N(ydir) N(vs) LX_GAME_HAZARD_NAMES(N)

// The hazards' variables: saws, bombs, turrets and their shots, lasers, gun
// walls, the gravity power-up and the letters.
#define LX_GAME_HAZARD_NAMES(N)                                                                               \
    N(line) N(touched) N(ratio) N(max_ratio) N(rot) N(img_angle) N(ang) N(xp) N(yp) N(s_emitter) N(snd) N(a)  \
    N(b) N(init_sz) N(explode) N(angle) N(rad) N(rad1) N(v) N(is_player) N(pp) N(pixel) N(condition) N(imag) \
    N(xl) N(yl) N(long) N(player_detect) N(detected) N(clock) N(clk) N(submg) N(s) N(sp) N(alarm_list)       \
    N(fix_x) N(fix_y) N(xpos) N(ypos) N(shake_bool)

// The front end's screens, its shared widgets and the globals they share.
#define LX_GAME_FRONTEND_NAMES(X)                                                                              \
    X(btn_back_size) X(menu_active) X(lvl_data) X(move_to_room) X(help) X(settings) X(xda) X(xdest)      \
    X(desp) X(new_lvl) X(going_to_dlt) X(btn_nmb) X(x_arr) X(can_use) X(goto) X(x_arr_2) X(stv) X(st1) X(st2) \
    X(al_exit) X(arr_btn2) X(xp1) X(xp2) X(move_camera) X(mouseypos) X(y1) X(y2) X(ad_al) X(xs) X(ys) X(sz) \
    X(r) X(sx) X(sy) X(grow) X(rotate)  X(tx) X(btn_txt) LX_GAME_FRONTEND2_NAMES(X)

// The settings screen's, the player colour screen's and the credits'
// variables.
#define LX_GAME_FRONTEND2_NAMES(X)                                                                             \
    X(set_menu) X(btn_set_size) X(txt_array2d) X(set_array2d) X(lang) X(in_use) X(player_color) X(rgb) X(hsv) \
    X(mod_color) X(new_hex) X(bt_col) X(bt_sz) X(sel_sz) X(btn_col_sz) X(prev_anim) X(f) X(prev_zoom)          \
    X(prev_zoom_in) X(prev_act) X(posX) X(posY) X(new_ypos) X(ym) X(time_to_wait) X(credits) X(headers) X(sb)  \
    X(text_heights)

// The play-room controller's and the touch controls' variables, the play
// globals they own and the laser gun's beam length they read.
#define LX_GAME_PLAYROOM_NAMES(N)                                                                           \
    N(draw_test_path) N(path_quality) N(test_nmb) N(player_path) N(moment) N(mfix) N(gonna_start)           \
    N(starting_time) N(att_x)  N(xposb) N(tpause) N(txtd) N(os) N(cw) N(ch)    N(bz) \
    N(exit_game)   N(at) N(cam_angle) N(test) N(start_opt) N(new_x_camera) N(new_y_camera)     \
      N(posx_device) N(touchpad) N(posx_device_alpha) N(finger) N(move_to_right)        \
    N(move_to_left) N(move_to_jump)

// The level editor's interface: the one controller variable only it keeps
// (the rest of what it reads and writes is named with the controller's).
#define LX_GAME_EDITOR_UI_NAMES(X) X(sheet_was_open)

#define LX_GAME_BUILTIN_VARIABLES(X) \
    X(alarm) X(room_speed) X(x) X(y) X(id) X(room) X(room_last) X(depth) X(image_alpha) \
    X(mouse_x) X(mouse_y) X(working_directory) X(view_camera) X(application_surface) X(os_type) X(cursor_sprite) X(current_time) X(image_xscale) \
    X(image_yscale) X(image_angle) X(room_width) X(room_height) \
    X(timeline_index) X(timeline_loop) X(timeline_running) X(image_speed) \
    X(hspeed) X(vspeed) X(speed) X(sprite_index) X(image_index) X(image_number) X(image_blend) \
    X(mask_index) X(bbox_top) X(bbox_bottom) \
    X(direction) LX_GAME_FRONTEND_BUILTIN_VARIABLES(X) LX_GAME_EDITOR_TOOL_BUILTIN_VARIABLES(X) \
    LX_GAME_EDITOR_TOOL_PANEL_BUILTIN_VARIABLES(X) LX_GAME_EDITOR_TOOL_DRAW_BUILTIN_VARIABLES(X) \
    X(view_xport) X(view_yport) X(view_wport) X(view_hport) X(view_visible) X(fps) X(delta_time)

// The front end's built-in variables.
#define LX_GAME_FRONTEND_BUILTIN_VARIABLES(X) X(object_index) X(keyboard_string)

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
    X(ds_list_mark_as_map, "ds_list_mark_as_map") \
    X(ds_map_create, "ds_map_create") \
    X(ds_map_set, "ds_map_set") \
    X(buffer_create, "buffer_create") \
    X(buffer_write, "buffer_write") \
    X(buffer_read, "buffer_read") \
    X(buffer_seek, "buffer_seek") \
    X(buffer_get_size, "buffer_get_size") \
    X(buffer_delete, "buffer_delete") \
    X(string_byte_length, "string_byte_length") \
    X(round, "round") \
    X(instance_destroy, "instance_destroy") \
    X(show_debug_overlay, "show_debug_overlay") \
    X(draw_text, "draw_text") \
    X(variable_instance_exists, "variable_instance_exists") \
    X(variable_global_exists, "variable_global_exists") \
    X(window_get_fullscreen, "window_get_fullscreen") \
    X(window_set_fullscreen, "window_set_fullscreen") \
    X(window_get_x, "window_get_x") \
    X(window_get_y, "window_get_y") \
    X(window_get_width, "window_get_width") \
    X(window_get_height, "window_get_height") \
    X(window_set_size, "window_set_size") \
    X(window_mouse_get_x, "window_mouse_get_x") \
    X(window_mouse_get_y, "window_mouse_get_y") \
    X(window_mouse_set, "window_mouse_set") \
    X(window_set_cursor, "window_set_cursor") \
    X(window_set_min_width, "window_set_min_width") \
    X(window_set_min_height, "window_set_min_height") \
    X(window_handle, "window_handle") \
    X(display_get_width, "display_get_width") \
    X(display_get_height, "display_get_height") \
    X(display_mouse_get_x, "display_mouse_get_x") \
    X(display_mouse_get_y, "display_mouse_get_y") \
    X(display_set_gui_size, "display_set_gui_size") \
    X(ini_open, "ini_open") \
    X(ini_read_real, "ini_read_real") \
    X(ini_write_real, "ini_write_real") \
    X(ini_close, "ini_close") \
    X(clamp, "clamp") \
    X(instance_exists, "instance_exists") \
    X(instance_find, "instance_find") \
    X(variable_instance_get, "variable_instance_get") \
    X(surface_resize, "surface_resize") \
    X(room_set_view_enabled, "room_set_view_enabled") \
    X(os_get_info, "os_get_info") \
    X(ds_map_size, "ds_map_size") \
    X(ds_map_find_first, "ds_map_find_first") \
    X(ds_map_find_next, "ds_map_find_next") \
    X(ds_map_find_value, "ds_map_find_value") \
    X(ds_map_destroy, "ds_map_destroy") \
    X(randomize, "randomize") \
    X(random_range, "random_range") \
    X(parameter_count, "parameter_count") \
    X(parameter_string, "parameter_string") \
    X(gamepad_get_device_count, "gamepad_get_device_count") \
    X(gamepad_is_connected, "gamepad_is_connected") \
    X(point_in_rectangle, "point_in_rectangle") \
    X(draw_set_font, "draw_set_font") \
    X(event_inherited, "event_inherited") \
    X(window_command_hook_raw, "window_command_hook_raw") \
    X(window_command_unhook_raw, "window_command_unhook_raw") \
    X(window_command_run_raw, "window_command_run_raw") \
    X(window_command_get_active_raw, "window_command_get_active_raw") \
    X(window_command_set_active_raw, "window_command_set_active_raw") \
    X(window_set_topmost_raw, "window_set_topmost_raw") \
    X(window_set_background_redraw_raw, "window_set_background_redraw_raw") \
    X(window_set_taskbar_button_visible_raw, "window_set_taskbar_button_visible_raw") \
    X(window_get_taskbar_button_visible_raw, "window_get_taskbar_button_visible_raw") \
    X(instance_number, "instance_number") \
    X(date_current_datetime, "date_current_datetime") \
    X(date_date_string, "date_date_string") \
    X(collision_line, "collision_line") \
    X(point_distance, "point_distance") \
    X(log2, "log2") \
    X(ceil, "ceil") \
    X(ds_list_create, "ds_list_create") \
    X(ds_list_empty, "ds_list_empty") \
    X(ds_list_destroy, "ds_list_destroy") \
    X(draw_text_transformed, "draw_text_transformed") \
    X(draw_text_transformed_colour, "draw_text_transformed_colour") \
    X(string_width, "string_width") \
    X(string_insert, "string_insert") \
    X(device_mouse_x_to_gui, "device_mouse_x_to_gui") \
    X(device_mouse_y_to_gui, "device_mouse_y_to_gui") \
    X(draw_sprite_ext, "draw_sprite_ext") \
    X(draw_set_halign, "draw_set_halign") \
    X(draw_set_valign, "draw_set_valign") \
    X(draw_line_width, "draw_line_width") \
    X(surface_get_width, "surface_get_width") \
    X(surface_get_height, "surface_get_height") \
    LX_GAME_STARTUP_FUNCTIONS(X) LX_GAME_GAMEPLAY_FUNCTIONS(X) LX_GAME_FRONTEND_FUNCTIONS(X) \
    LX_GAME_PLAYROOM_FUNCTIONS(X) \
    LX_GAME_BROWSER_FUNCTIONS(X) LX_GAME_EDITOR_TOOL_FUNCTIONS(X) LX_GAME_EDITOR_UI_FUNCTIONS(X) \
    LX_GAME_EDITOR_TOOL_HANDLES_FUNCTIONS(X) LX_GAME_EDITOR_TOOL_PANEL_FUNCTIONS(X) LX_GAME_EDITOR_TOOL_DRAW_FUNCTIONS(X)

// The built-ins of the settings, the start-up loader and the music controller.
#define LX_GAME_STARTUP_FUNCTIONS(X)                          \
    X(ini_read_string, "ini_read_string")                     \
    X(ini_write_string, "ini_write_string")                   \
    X(ini_section_exists, "ini_section_exists")               \
    X(ini_section_delete, "ini_section_delete")               \
    X(ini_key_exists, "ini_key_exists")                       \
    X(ini_key_delete, "ini_key_delete")                       \
    X(make_colour_hsv, "make_colour_hsv")                     \
    X(colour_get_red, "colour_get_red")                       \
    X(colour_get_green, "colour_get_green")                   \
    X(colour_get_blue, "colour_get_blue")                     \
    X(file_exists, "file_exists")                             \
    X(file_text_open_write, "file_text_open_write")           \
    X(file_text_write_string, "file_text_write_string")       \
    X(file_text_close, "file_text_close")                     \
    X(file_find_first, "file_find_first")                     \
    X(file_find_next, "file_find_next")                       \
    X(file_find_close, "file_find_close")                     \
    X(window_set_rectangle, "window_set_rectangle")           \
    X(base64_decode, "base64_decode")                         \
    X(irandom, "irandom")                                     \
    X(draw_set_alpha, "draw_set_alpha")                       \
    X(draw_rectangle, "draw_rectangle")                       \
    X(audio_sound_gain, "audio_sound_gain")                   \
    X(audio_is_playing, "audio_is_playing")                   \
    X(audio_stop_sound, "audio_stop_sound")

// The built-ins of the hero and the level objects.
#define LX_GAME_GAMEPLAY_FUNCTIONS(X)                                                                       \
    X(keyboard_check, "keyboard_check") X(gamepad_button_check, "gamepad_button_check")                      \
    X(gamepad_button_check_pressed, "gamepad_button_check_pressed")                                          \
    X(gamepad_axis_value, "gamepad_axis_value") X(place_meeting, "place_meeting")                            \
    X(collision_rectangle, "collision_rectangle")                        \
    X(instance_place, "instance_place") X(lengthdir_x, "lengthdir_x") \
    X(random, "random") X(choose, "choose") X(make_color_hsv, "make_color_hsv")         \
    X(draw_self, "draw_self") X(sprite_get_height, "sprite_get_height") \
    X(distance_to_object, "distance_to_object") LX_GAME_HAZARD_FUNCTIONS(X)

// The built-ins of the hazards.
#define LX_GAME_HAZARD_FUNCTIONS(X)                                                                              \
    X(draw_set_circle_precision, "draw_set_circle_precision") X(draw_circle, "draw_circle") X(draw_line, "draw_line") \
    X(string_hash_to_newline, "string_hash_to_newline") X(audio_emitter_create, "audio_emitter_create")            \
    X(audio_emitter_free, "audio_emitter_free") X(audio_play_sound_on, "audio_play_sound_on")                       \
    X(audio_emitter_position, "audio_emitter_position") X(audio_emitter_falloff, "audio_emitter_falloff")           \
    X(lengthdir_y, "lengthdir_y") X(collision_circle, "collision_circle") X(irandom_range, "irandom_range")         \
    X(point_direction, "point_direction") X(sin, "sin") X(cos, "cos") X(degtorad, "degtorad")                      \
    X(audio_pause_sound, "audio_pause_sound") X(audio_resume_sound, "audio_resume_sound")                           \
    X(ds_list_find_value, "ds_list_find_value")

// The built-ins of the front end's screens and widgets.
#define LX_GAME_FRONTEND_FUNCTIONS(X)                                                                        \
    X(mouse_check_button, "mouse_check_button") X(mouse_check_button_released, "mouse_check_button_released")  \
    X(device_mouse_check_button, "device_mouse_check_button")                                                \
    X(device_mouse_check_button_released, "device_mouse_check_button_released")                              \
    X(mouse_wheel_up, "mouse_wheel_up") X(mouse_wheel_down, "mouse_wheel_down") X(draw_sprite, "draw_sprite") \
    X(draw_text_ext_transformed, "draw_text_ext_transformed") X(draw_primitive_begin, "draw_primitive_begin")  \
    X(draw_vertex, "draw_vertex") X(draw_primitive_end, "draw_primitive_end")                                \
    X(draw_rectangle_color, "draw_rectangle_color") X(string_height, "string_height")                        \
     X(url_open_ext, "url_open_ext")                      \
    X(window_get_cursor, "window_get_cursor")   X(dsin, "dsin") LX_GAME_FRONTEND2_FUNCTIONS(X)

// The built-ins of the settings screen, the player colour screen and the
// credits.
#define LX_GAME_FRONTEND2_FUNCTIONS(X)                                                                       \
    X(mouse_check_button_pressed, "mouse_check_button_pressed") X(draw_sprite_part, "draw_sprite_part")       \
    X(draw_sprite_part_ext, "draw_sprite_part_ext") X(make_colour_rgb, "make_colour_rgb")                    \
    X(sprite_get_xoffset, "sprite_get_xoffset") X(sprite_get_yoffset, "sprite_get_yoffset")                 \
    X(sprite_get_width, "sprite_get_width") X(sprite_get_number, "sprite_get_number")                        \
    X(colour_get_hue, "colour_get_hue") X(colour_get_saturation, "colour_get_saturation")                    \
    X(colour_get_value, "colour_get_value") X(date_get_year, "date_get_year")

// The built-ins of the play-room controller and the touch controls.
#define LX_GAME_PLAYROOM_FUNCTIONS(X)                                                                      \
    X(move_towards_point, "move_towards_point") X(distance_to_point, "distance_to_point")                   \
    X(audio_listener_position, "audio_listener_position")                                                  \
    X(audio_listener_orientation, "audio_listener_orientation")                                            \
    X(audio_get_listener_count, "audio_get_listener_count") X(audio_get_listener_info, "audio_get_listener_info") \
    X(audio_listener_set_position, "audio_listener_set_position")                                          \
    X(audio_listener_set_orientation, "audio_listener_set_orientation")                                    \
    X(audio_set_listener_mask, "audio_set_listener_mask") X(gamepad_set_vibration, "gamepad_set_vibration") \
    X(gamepad_set_colour, "gamepad_set_colour") X(instance_activate_all, "instance_activate_all")          \
    X(instance_deactivate_all, "instance_deactivate_all") X(instance_activate_object, "instance_activate_object") \
    X(instance_deactivate_object, "instance_deactivate_object")  \
    X(device_mouse_check_button_pressed, "device_mouse_check_button_pressed")                              \
    X(display_get_gui_width, "display_get_gui_width") X(display_get_gui_height, "display_get_gui_height")  \

// The level browser's controller: its scan, list, details panel and dialogs.
#define LX_GAME_BROWSER_NAMES(X)                                                                            \
    X(lvl_nmb) X(finding_lvls) X(lvl_al) X(page) X(page_x) X(lvls) X(lvls_col) X(y_btn) X(y_to)            \
    X(btn_sz_sel) X(sload) X(wait) X(chg_name) X(new_name) X(chg_desc) X(new_desc) X(line_sz) X(btn_lvl_sz) \
    X(new_lvl_chg) X(ul_al) X(new_lvl_name) X(process_lvl) X(deleting) X(al_dlt) X(del_dir) X(file_del)    \
    X(files_deleted) LX_GAME_LEVEL_PAGE_NAMES(X)

// The level loader's, the selected level page's, the level cards' and the
// new-level button's variables.
#define LX_GAME_LEVEL_PAGE_NAMES(X)                                                                          \
    X(obj_max) X(finished) X(lvl_saved) X(lvl_user) X(lvl_id) X(lvl_attempts) X(lvl_verify) X(lvl_file)     \
    X(lvl_change_name) X(bnt_size) X(dlt_lvl) X(file_to_delete) X(anim) X(lvl_size) X(lvl_date)             \
    X(lvl_lx_version) X(lvl_pant_div) X(af) X(final_size) X(searched) X(state) X(new_level)                 \
    X(new_level_write) X(size)

// The level editor's controller: its globals, settings, camera, panels,
// covers, catalogue and stage chain, and the editor instances' flags its
// census reads.
#define LX_GAME_EDITOR_NAMES(X)                                                                             \
    X(multiselect) X(multiple_instances) X(can_create) X(show_mask) X(can_place) X(ldm) X(decimal_nmb)       \
    X(multidelete) X(grid_size) X(grd_hcolor) X(grd_scolor) X(al_grd) X(scroll_zm) X(move_wasd) X(prev_obj) \
    X(init_editor) X(init_effect) X(init_al) X(over_something) X(snap) X(open_menu) X(cur_sit) X(cvg1)      \
    X(cvg2) X(xs1) X(ys1) X(gui_al) X(zoom_gui) X(pause_editor) X(pxpos) X(vhe) X(vve) X(vemax) X(ves)       \
    X(wheel) X(drag_camera) X(PX) X(PY) X(can_drg_camera) X(btn_sz) X(room_max) X(selector) X(select_x)     \
    X(select_y_mult) X(select_y) X(surf_buttons) X(ymaxsel) X(btn_sel) X(btn_sel_col) X(array_btn_editor)   \
    X(interface_bscale) X(end_nmb) X(saving) X(save_exit) X(help_page) X(sett_page) X(slide_active)         \
    X(data_txt) X(data_act) X(data_alph) X(prev_instance) X(can_preview) X(loaded) X(obj_sprites) X(what_is) \
    X(resize) X(can_angle) X(can_change) X(free_aspect) X(men_z) X(men_options) X(men_bool) X(men_camptxt)  \
    X(editor_obj_nmb) X(block_array) X(platform_array) X(mult_select) X(menu)

// The built-ins of the level browser.
#define LX_GAME_BROWSER_FUNCTIONS(X)                                                                          \
    X(rectangle_in_rectangle, "rectangle_in_rectangle")                                                     \
    X(json_encode, "json_encode") X(json_decode, "json_decode") X(file_delete, "file_delete")                \
    X(directory_destroy, "directory_destroy") X(base64_encode, "base64_encode")                              \
    X(surface_exists, "surface_exists") X(surface_create, "surface_create")                                  \
    X(surface_set_target, "surface_set_target") X(surface_reset_target, "surface_reset_target")              \
    X(draw_clear_alpha, "draw_clear_alpha") X(draw_surface, "draw_surface") X(buffer_load, "buffer_load")    \
    X(array_create, "array_create") X(show_message, "show_message")                                          \
    X(instance_activate_region, "instance_activate_region") X(collision_point, "collision_point")

// The level editor's instance tool (obj_create_obj_editor): its own
// variables (the controller's, which it reads too, stand above).
#define LX_GAME_EDITOR_TOOL_NAMES(X)                                                                         \
    X(xg) X(yg) X(can_grab) X(an) X(st) X(xsz) X(ysz) X(rx) X(ry) X(is_mobile) X(arg) X(arg_txt) X(can_chg)  \
    X(can_ang) X(rz) X(free_asp) X(wht_is) X(block_random)
#define LX_GAME_EDITOR_TOOL_BUILTIN_VARIABLES(X) X(solid)
#define LX_GAME_EDITOR_TOOL_FUNCTIONS(X)                                                                     \
    X(keyboard_check_released, "keyboard_check_released") X(collision_rectangle_list, "collision_rectangle_list")

// The built-ins of the level editor's interface that nothing before it names.
#define LX_GAME_EDITOR_UI_FUNCTIONS(X)                                                                      \
    X(draw_arrow, "draw_arrow") X(draw_surface_ext, "draw_surface_ext") X(array_length_2d, "array_length_2d")

// The built-ins of the instance tool's handles that nothing before them names:
// the rotation ring is laid out in degrees (the Draw's glyph offset too).
#define LX_GAME_EDITOR_TOOL_HANDLES_FUNCTIONS(X) X(dcos, "dcos")

// The instance tool's options panel and typed fields: the editor
// controller's previous position that a typed x or y moves it from, and the
// formatting of an idle field.
#define LX_GAME_EDITOR_TOOL_PANEL_BUILTIN_VARIABLES(X) X(xprevious) X(yprevious)
#define LX_GAME_EDITOR_TOOL_PANEL_FUNCTIONS(X) X(string_format, "string_format")

// The instance tool's world Draw: the sprite's box and origin and the line
// search that nothing before it names (its cosine of degrees is the
// handles' dcos).
#define LX_GAME_EDITOR_TOOL_DRAW_BUILTIN_VARIABLES(X) \
    X(sprite_xoffset) X(sprite_yoffset) X(sprite_width) X(sprite_height) X(bbox_left) X(bbox_right)
#define LX_GAME_EDITOR_TOOL_DRAW_FUNCTIONS(X) X(collision_line_list, "collision_line_list")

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
