#pragma once
// Every compiled unit of the game in CODE index order: unit i of this list is
// CODE entry i of the game's data file. X(kind, name) is expanded once for the
// function table (kind is the routine's shape: script or event) and once by
// the manifest step of the build, which fails naming any unit that the
// manifest's code list and this list do not hold at the same place. A unit's
// routine is the C++ function of the unit's name.
#define LX_GAME_UNITS(X)                              \
    X(script, lxs_Script_action_current_room)         \
    X(script, lxs_Script_action_end_game)             \
    X(script, lxs_Script_action_next_room)            \
    X(script, lxs_Script_action_previous_room)        \
    X(script, lxs_Script___init_action)               \
    X(script, lxs_Script_instance_create)             \
    X(script, lxs_Script_object_get_depth)            \
    X(script, lxs_Script_room_set_view)               \
    X(script, lxs_Script___view_get)                  \
    X(script, lxs_Script___view_set)                  \
    X(script, lxs_Script___view_set_internal)         \
    X(script, lxs_Script___init_view)                 \
    X(script, lxs_Script___init_global)               \
    X(script, lxs_Script___global_object_depths)      \
    X(event, lxs_GlobalScript_0)                      \
    X(event, lxs_GlobalScript_1)                      \
    X(event, lxs_GlobalScript_2)                      \
    X(event, Timeline_tml_intro_0)                    \
    X(event, Timeline_tml_intro_1)                    \
    X(event, Timeline_tml_intro_2)                    \
    X(event, Timeline_tml_intro_3)                    \
    X(event, Timeline_tml_intro_4)                    \
    X(event, Timeline_tml_intro_5)                    \
    X(event, Timeline_tml_fix_vsync_0)                \
    X(event, Timeline_tml_fix_vsync_1)                \
    X(event, Timeline_tml_fix_vsync_2)                \
    X(event, Timeline_tml_fix_vsync_3)                \
    X(event, Timeline_tml_fix_vsync_4)                \
    X(event, lxs_Room_rm_initializer_Create)          \
    X(event, lxs_Room_rm_test_Create)                 \
    X(event, lxs_Room_rm_return_Create)               \
    X(event, lxs_RoomCC_rm_TestRoom_0_Create)         \
    X(event, lxs_RoomCC_rm_TestRoom_1_Create)         \
    X(event, lxs_RoomCC_rm_TestRoom_2_Create)         \
    X(event, lxs_RoomCC_rm_TestRoom_3_Create)         \
    X(event, lxs_RoomCC_rm_TestRoom_4_Create)         \
    X(event, lxs_RoomCC_rm_TestRoom_5_Create)         \
    X(event, lxs_RoomCC_rm_TestRoom_6_Create)         \
    X(event, lxs_RoomCC_rm_TestRoom_7_Create)         \
    X(event, lxs_RoomCC_rm_TestRoom_8_Create)         \
    X(event, lxs_RoomCC_rm_TestRoom_9_Create)         \
    X(event, lxs_RoomCC_rm_TestRoom_10_Create)        \
    X(event, lxs_RoomCC_rm_GuitarLevel_0_Create)      \
    X(event, lxs_RoomCC_rm_GuitarLevel_1_Create)      \
    X(event, lxs_RoomCC_rm_GuitarLevel_2_Create)      \
    X(event, lxs_RoomCC_rm_GuitarLevel_3_Create)      \
    X(event, lxs_RoomCC_rm_GuitarLevel_4_Create)      \
    X(event, lxs_RoomCC_rm_GuitarLevel_5_Create)      \
    X(script, lxs_Script_string_is_email)             \
    X(script, lxs_Script_scr_compare_versions)      \
    X(script, lxs_Script_scr_string_split)      \
    X(script, lxs_Script_hex_to_dec_fast)      \
    X(script, lxs_Script_dec_to_hex)      \
    X(script, lxs_Script_hex2dec)      \
    X(script, lxs_Script_dec2hex)      \
    X(script, lxs_Script_string2real)      \
    X(script, lxs_Script_scr_randpass)      \
    X(script, lxs_Script_string_fill)      \
    X(script, lxs_Script_string_lastchar_at)      \
    X(script, lxs_Script_round_down)      \
    X(script, lxs_Script_scr_array2d)      \
    X(script, lxs_Script_ds_list_add_map)      \
    X(script, lxs_Script_byte_to_b64)      \
    X(script, lxs_Script_b64_to_byte)      \
    X(script, lxs_Script_hex2col)      \
    X(script, lxs_Script_fast_file_key_crypt)      \
    X(script, lxs_Script_fast_file_string_key_crypt)      \
    X(script, lxs_Script_fast_string_key_crypt)      \
    X(script, lxs_Script_fast_file_encrypt)      \
    X(script, lxs_Script_fast_file_crypt)      \
    X(script, lxs_Script_scr_blowfish)      \
    X(script, lxs_Script_fast_file_key_crypt_compress)      \
    X(script, lxs_Script_scr_encrypt_async)      \
    X(event, lxs_Object_obj_encrypt_async_PreCreate_0)      \
    X(event, lxs_Object_obj_encrypt_async_Create_0)      \
    X(event, lxs_Object_obj_encrypt_async_Step_0)      \
    X(event, lxs_Object_obj_encrypt_async_Draw_64) \
    X(script, lxs_Script_scr_safezone) \
    X(script, lxs_Script_scr_sleep) \
    X(event, lxs_Object_obj_display_controller_Create_0) \
    X(event, lxs_Object_obj_display_controller_Alarm_0) \
    X(event, lxs_Object_obj_display_controller_Alarm_1) \
    X(event, lxs_Object_obj_display_controller_Step_0) \
    X(event, lxs_Object_obj_display_controller_Draw_64) \
    X(event, lxs_Object_obj_display_controller_PreCreate_0) \
    X(script, lxs_Script_window_command_init) \
    X(script, lxs_Script_window_command_hook) \
    X(script, lxs_Script_window_command_unhook) \
    X(script, lxs_Script_window_command_run) \
    X(script, lxs_Script_window_command_get_active) \
    X(script, lxs_Script_window_command_set_active) \
    X(script, lxs_Script_window_set_topmost) \
    X(script, lxs_Script_window_set_background_redraw) \
    X(script, lxs_Script_window_set_taskbar_button_visible) \
    X(script, lxs_Script_window_get_taskbar_button_visible) \
    X(script, lxs_Script_scr_detect_object) \
    X(script, lxs_Script_scr_create_object) \
    X(script, lxs_Script_scr_create_object_editor) \
    X(script, lxs_Script_scr_save_object) \
    X(script, lxs_Script_scr_default_level) \
    X(script, lxs_Script_scr_create_level) \
    X(script, lxs_Script_scr_uptdate) \
    X(script, lxs_Script_scr_save_att) \
    X(script, lxs_Script_scr_save_level) \
    X(script, lxs_Script_scr_load_level) \
    X(script, lxs_Script_scr_load_level_in_editor) \
    X(script, lxs_Script_scr_rename_level) \
    X(script, lxs_Script_scr_search_editor_levels) \
    X(script, lxs_Script_file_copy_dir) \
    X(event, lxs_Object_obj_sound_controller_Create_0) \
    X(event, lxs_Object_obj_sound_controller_Step_0) \
    X(event, lxs_Object_obj_sound_controller_Draw_0) \
    X(event, lxs_Object_obj_sound_controller_PreCreate_0) \
    X(event, lxs_Object_obj_load_game_Create_0) \
    X(event, lxs_Object_obj_load_game_Step_0) \
    X(event, lxs_Object_obj_load_game_Draw_64) \
    X(event, lxs_Object_obj_load_game_PreCreate_0) \
    X(script, lxs_Script_collision_line_point) \
    X(script, lxs_Script_collision_line_lst) \
    X(script, lxs_Script_point_in_rectangle_to_gui) \
    X(script, lxs_Script_draw_text_outlined) \
    X(script, lxs_Script_draw_text_adv) \
    X(script, lxs_Script_string_adv) \
    X(event, lxs_Object_obj_text_controller_PreCreate_0) \
    X(event, lxs_Object_obj_text_controller_Create_0) \
    X(event, lxs_Object_obj_text_controller_Step_0) \
    X(event, lxs_Object_obj_text_controller_Alarm_0) \
    X(script, lxs_Script_scr_cursor_sprite) \
    X(event, lxs_Object_obj_line_text_PreCreate_0) \
    X(event, lxs_Object_obj_line_text_Create_0) \
    X(event, lxs_Object_obj_line_text_Draw_0) \
    LX_GAME_GAMEPLAY_UNITS(X) \
    LX_GAME_FRONTEND_UNITS(X) \
    LX_GAME_PLAYROOM_UNITS(X) \
    LX_GAME_BROWSER_UNITS(X) \
    LX_GAME_EDITOR_UNITS(X) \
    LX_GAME_EDITOR_TOOL_UNITS(X) \
    LX_GAME_EDITOR_UI_UNITS(X)

// The hero, the level objects and the effect pieces.
#define LX_GAME_GAMEPLAY_UNITS(X) \
    X(script, lxs_Script_scr_player_sprites) \
    X(script, lxs_Script_scr_player_walking) \
    X(script, lxs_Script_scr_player_stop) \
    X(event, lxs_Object_obj_player_PreCreate_0) \
    X(event, lxs_Object_obj_player_Create_0) \
    X(event, lxs_Object_obj_player_Alarm_0) \
    X(event, lxs_Object_obj_player_Alarm_1) \
    X(event, lxs_Object_obj_player_Alarm_2) \
    X(event, lxs_Object_obj_player_Alarm_3) \
    X(event, lxs_Object_obj_player_Step_0) \
    X(event, lxs_Object_obj_player_Draw_0) \
    X(event, lxs_Object_obj_block_PreCreate_0) \
    X(event, lxs_Object_obj_block_Create_0) \
    X(event, lxs_Object_obj_block_Alarm_0) \
    X(event, lxs_Object_obj_block_Draw_0) \
    X(event, lxs_Object_obj_special_block_1_PreCreate_0) \
    X(event, lxs_Object_obj_special_block_1_Create_0) \
    X(event, lxs_Object_obj_special_block_1_Alarm_0) \
    X(event, lxs_Object_obj_special_block_1_Step_0) \
    X(event, lxs_Object_obj_special_block_1_Draw_0) \
    X(event, lxs_Object_obj_room_properties_Create_0) \
    X(event, lxs_Object_obj_room_properties_Alarm_0) \
    X(event, lxs_Object_obj_springboard_PreCreate_0) \
    X(event, lxs_Object_obj_springboard_Create_0) \
    X(event, lxs_Object_obj_springboard_Step_0) \
    X(event, lxs_Object_obj_platform_PreCreate_0) \
    X(event, lxs_Object_obj_platform_Create_0) \
    X(event, lxs_Object_obj_platform_Alarm_0) \
    X(event, lxs_Object_obj_platform_Step_0) \
    X(event, lxs_Object_obj_platform_Draw_0) \
    X(event, lxs_Object_obj_switch_PreCreate_0) \
    X(event, lxs_Object_obj_switch_Create_0) \
    X(event, lxs_Object_obj_switch_Step_0) \
    X(event, lxs_Object_obj_final_door_PreCreate_0) \
    X(event, lxs_Object_obj_final_door_Create_0) \
    X(event, lxs_Object_obj_final_door_Alarm_0) \
    X(event, lxs_Object_obj_final_door_Step_0) \
    X(event, lxs_Object_obj_killzone_PreCreate_0) \
    X(event, lxs_Object_obj_killzone_Create_0) \
    X(event, lxs_Object_obj_killzone_Step_0) \
    X(event, lxs_Object_obj_spike_PreCreate_0) \
    X(event, lxs_Object_obj_spike_Create_0) \
    X(event, lxs_Object_obj_spike_Step_0) \
    X(event, lxs_Object_obj_pixel_IsDead_PreCreate_0) \
    X(event, lxs_Object_obj_pixel_IsDead_Create_0) \
    X(event, lxs_Object_obj_pixel_IsDead_Step_0) \
    X(event, lxs_Object_obj_pixel_walk_PreCreate_0) \
    X(event, lxs_Object_obj_pixel_walk_Create_0) \
    X(event, lxs_Object_obj_pixel_walk_Step_0) \
    X(event, lxs_Object_obj_pixel_explosion_PreCreate_0) \
    X(event, lxs_Object_obj_pixel_explosion_Create_0) \
    X(event, lxs_Object_obj_pixel_explosion_Step_0) \
    X(event, lxs_Object_obj_pixel_explosion_bullet_PreCreate_0) \
    X(event, lxs_Object_obj_pixel_explosion_bullet_Create_0) \
    X(event, lxs_Object_obj_pixel_explosion_bullet_Step_0) \
    X(event, lxs_Object_obj_pixel_rocket_PreCreate_0) \
    X(event, lxs_Object_obj_pixel_rocket_Create_0) \
    X(event, lxs_Object_obj_pixel_rocket_Step_0) \
    LX_GAME_HAZARD_UNITS(X)

// The front end: its shared widgets, the main menu, the menu camera, the
// support notice, the intro, the title logo and the two room notices.
#define LX_GAME_FRONTEND_UNITS(X) \
    X(script, lxs_Script_scr_button_back) \
    X(script, lxs_Script_draw_rectangle_border) \
    X(script, lxs_Script_scr_text_load) \
    X(event, lxs_Object_obj_main_menu_PreCreate_0) \
    X(event, lxs_Object_obj_main_menu_Create_0) \
    X(event, lxs_Object_obj_main_menu_Step_0) \
    X(event, lxs_Object_obj_main_menu_Draw_64) \
    X(event, lxs_Object_obj_main_menu_Alarm_0) \
    X(event, lxs_Object_obj_camera_menu_PreCreate_0) \
    X(event, lxs_Object_obj_camera_menu_Create_0) \
    X(event, lxs_Object_obj_camera_menu_Step_0) \
    X(event, lxs_Object_obj_camera_menu_Draw_64) \
    X(event, lxs_Object_obj_patreon_PreCreate_0) \
    X(event, lxs_Object_obj_patreon_Create_0) \
    X(event, lxs_Object_obj_patreon_Draw_64) \
    X(event, lxs_Object_obj_patreon_Alarm_0) \
    X(event, lxs_Object_obj_intro_PreCreate_0) \
    X(event, lxs_Object_obj_intro_Create_0) \
    X(event, lxs_Object_obj_intro_Alarm_0) \
    X(event, lxs_Object_obj_intro_Alarm_1) \
    X(event, lxs_Object_obj_intro_Draw_64) \
    X(event, lxs_Object_obj_tittle_PreCreate_0) \
    X(event, lxs_Object_obj_tittle_Create_0) \
    X(event, lxs_Object_obj_tittle_Alarm_0) \
    X(event, lxs_Object_obj_tittle_Alarm_1) \
    X(event, lxs_Object_obj_tittle_Alarm_2) \
    X(event, lxs_Object_obj_tittle_Alarm_3) \
    X(event, lxs_Object_obj_tittle_Step_0) \
    X(event, lxs_Object_obj_epilepsy_warning_PreCreate_0) \
    X(event, lxs_Object_obj_epilepsy_warning_Create_0) \
    X(event, lxs_Object_obj_epilepsy_warning_Draw_0) \
    X(event, lxs_Object_obj_beta_text_PreCreate_0) \
    X(event, lxs_Object_obj_beta_text_Create_0) \
    X(event, lxs_Object_obj_beta_text_Draw_0) \
    LX_GAME_FRONTEND2_UNITS(X)

// The settings screen, the player colour screen and the credits.
#define LX_GAME_FRONTEND2_UNITS(X) \
    X(event, lxs_Object_obj_settings_PreCreate_0) \
    X(event, lxs_Object_obj_settings_Create_0) \
    X(event, lxs_Object_obj_settings_Step_0) \
    X(event, lxs_Object_obj_settings_Draw_64) \
    X(event, lxs_Object_obj_settings_Alarm_0) \
    X(event, lxs_Object_obj_color_PreCreate_0) \
    X(event, lxs_Object_obj_color_Create_0) \
    X(event, lxs_Object_obj_color_Step_0) \
    X(event, lxs_Object_obj_color_Draw_64) \
    X(event, lxs_Object_obj_color_Alarm_0) \
    X(event, lxs_Object_obj_credits_controller_PreCreate_0) \
    X(event, lxs_Object_obj_credits_controller_Create_0) \
    X(event, lxs_Object_obj_credits_controller_Alarm_0) \
    X(event, lxs_Object_obj_credits_controller_Step_0) \
    X(event, lxs_Object_obj_credits_controller_Draw_64)

// The hazards: the gravity power-up, saws, bombs, turrets and their shots,
// lasers, gun walls, letters and the placeholder marker.
#define LX_GAME_HAZARD_UNITS(X) \
    X(script, lxs_Script_scr_search_player) \
    X(event, lxs_Object_obj_power_gravity_PreCreate_0) \
    X(event, lxs_Object_obj_power_gravity_Create_0) \
    X(event, lxs_Object_obj_power_gravity_Step_0) \
    X(event, lxs_Object_obj_power_gravity_Draw_0) \
    X(event, lxs_Object_obj_saw_PreCreate_0) \
    X(event, lxs_Object_obj_saw_Create_0) \
    X(event, lxs_Object_obj_saw_Alarm_0) \
    X(event, lxs_Object_obj_saw_Step_0) \
    X(event, lxs_Object_obj_saw_Draw_0) \
    X(event, lxs_Object_obj_saw_Destroy_0) \
    X(event, lxs_Object_obj_saw_base_PreCreate_0) \
    X(event, lxs_Object_obj_saw_base_Create_0) \
    X(event, lxs_Object_obj_saw_base_Alarm_0) \
    X(event, lxs_Object_obj_saw_base_Step_0) \
    X(event, lxs_Object_obj_saw_base_Draw_0) \
    X(event, lxs_Object_obj_mobile_saw_base_PreCreate_0) \
    X(event, lxs_Object_obj_mobile_saw_base_Create_0) \
    X(event, lxs_Object_obj_mobile_saw_base_Alarm_0) \
    X(event, lxs_Object_obj_mobile_saw_base_Step_0) \
    X(event, lxs_Object_obj_mobile_saw_base_Draw_0) \
    X(event, lxs_Object_obj_bomb_PreCreate_0) \
    X(event, lxs_Object_obj_bomb_Create_0) \
    X(event, lxs_Object_obj_bomb_Step_0) \
    X(event, lxs_Object_obj_cannon_PreCreate_0) \
    X(event, lxs_Object_obj_cannon_Create_0) \
    X(event, lxs_Object_obj_cannon_Step_0) \
    X(event, lxs_Object_obj_cannon_Draw_0) \
    X(event, lxs_Object_obj_rocket_PreCreate_0) \
    X(event, lxs_Object_obj_rocket_Create_0) \
    X(event, lxs_Object_obj_rocket_Step_0) \
    X(event, lxs_Object_obj_rocket_Draw_0) \
    X(event, lxs_Object_obj_gun_PreCreate_0) \
    X(event, lxs_Object_obj_gun_Create_0) \
    X(event, lxs_Object_obj_gun_Step_0) \
    X(event, lxs_Object_obj_gun_Draw_0) \
    X(event, lxs_Object_obj_bullet_PreCreate_0) \
    X(event, lxs_Object_obj_bullet_Create_0) \
    X(event, lxs_Object_obj_bullet_Alarm_0) \
    X(event, lxs_Object_obj_bullet_Step_0) \
    X(event, lxs_Object_obj_gun_wall_PreCreate_0) \
    X(event, lxs_Object_obj_gun_wall_Create_0) \
    X(event, lxs_Object_obj_gun_wall_Alarm_0) \
    X(event, lxs_Object_obj_gun_wall_Alarm_1) \
    X(event, lxs_Object_obj_gun_wall_Step_0) \
    X(event, lxs_Object_obj_gun_wall_CleanUp_0) \
    X(event, lxs_Object_obj_laser_gun_PreCreate_0) \
    X(event, lxs_Object_obj_laser_gun_Create_0) \
    X(event, lxs_Object_obj_laser_gun_Step_0) \
    X(event, lxs_Object_obj_laser_gun_Draw_0) \
    X(event, lxs_Object_obj_laser_PreCreate_0) \
    X(event, lxs_Object_obj_laser_Create_0) \
    X(event, lxs_Object_obj_laser_Step_0) \
    X(event, lxs_Object_obj_letter_PreCreate_0) \
    X(event, lxs_Object_obj_letter_Create_0) \
    X(event, lxs_Object_obj_letter_Draw_0) \
    X(event, lxs_Object_obj_editor_bug_PreCreate_0) \
    X(event, lxs_Object_obj_editor_bug_Create_0) \
    X(event, lxs_Object_obj_editor_bug_Step_0)

// The play-room controller, the touch controls and the end of a test run.
#define LX_GAME_PLAYROOM_UNITS(X) \
    X(script, lxs_Script_scr_end_new_test) \
    X(event, lxs_Object_obj_camera_PreCreate_0) \
    X(event, lxs_Object_obj_camera_Create_0) \
    X(event, lxs_Object_obj_camera_Step_0) \
    X(event, lxs_Object_obj_camera_Alarm_0) \
    X(event, lxs_Object_obj_camera_Alarm_1) \
    X(event, lxs_Object_obj_camera_Alarm_3) \
    X(event, lxs_Object_obj_camera_Alarm_4) \
    X(event, lxs_Object_obj_camera_Alarm_5) \
    X(event, lxs_Object_obj_camera_Draw_0) \
    X(event, lxs_Object_obj_camera_Draw_64) \
    X(event, lxs_Object_obj_touchpad_PreCreate_0) \
    X(event, lxs_Object_obj_touchpad_Create_0) \
    X(event, lxs_Object_obj_touchpad_Step_0) \
    X(event, lxs_Object_obj_touchpad_Draw_64)

// The level browser: its controller's events, and the PreCreate events of
// the two objects that belong to its subsystem.
#define LX_GAME_BROWSER_UNITS(X) \
    X(event, lxs_Object_obj_select_mode_PreCreate_0) \
    X(event, lxs_Object_obj_select_mode_Create_0) \
    X(event, lxs_Object_obj_select_mode_Step_0) \
    X(event, lxs_Object_obj_select_mode_Draw_64) \
    X(event, lxs_Object_obj_temp_vars_PreCreate_0) \
    X(event, lxs_Object_obj_clock_bomb_PreCreate_0) \
    LX_GAME_LEVEL_PAGE_UNITS(X)

// The level loader, the selected level page, the in-room level cards with
// their "+" button and the room that lists them, and the PreCreate events of
// the room-size marker and the editor's controller.
#define LX_GAME_LEVEL_PAGE_UNITS(X) \
    X(event, lxs_Object_obj_room_properties_PreCreate_0) \
    X(event, lxs_Object_obj_editor_PreCreate_0) \
    X(event, lxs_Object_obj_load_lvl_PreCreate_0) \
    X(event, lxs_Object_obj_load_lvl_Create_0) \
    X(event, lxs_Object_obj_load_lvl_Step_0) \
    X(event, lxs_Object_obj_load_lvl_Draw_64) \
    X(event, lxs_Object_obj_level_interface_PreCreate_0) \
    X(event, lxs_Object_obj_level_interface_Create_0) \
    X(event, lxs_Object_obj_level_interface_Step_0) \
    X(event, lxs_Object_obj_level_interface_Alarm_0) \
    X(event, lxs_Object_obj_level_interface_Alarm_1) \
    X(event, lxs_Object_obj_level_interface_Alarm_2) \
    X(event, lxs_Object_obj_level_interface_Alarm_3) \
    X(event, lxs_Object_obj_level_interface_Draw_64) \
    X(event, lxs_Object_obj_level_selector_PreCreate_0) \
    X(event, lxs_Object_obj_level_selector_Create_0) \
    X(event, lxs_Object_obj_level_selector_Alarm_2) \
    X(event, lxs_Object_obj_level_selector_Alarm_3) \
    X(event, lxs_Object_obj_level_selector_Alarm_0) \
    X(event, lxs_Object_obj_level_selector_Step_0) \
    X(event, lxs_Object_obj_level_selector_Draw_0) \
    X(event, lxs_Object_obj_new_level_PreCreate_0) \
    X(event, lxs_Object_obj_new_level_Create_0) \
    X(event, lxs_Object_obj_new_level_Step_0) \
    X(event, lxs_Object_obj_new_level_Draw_0) \
    X(event, lxs_Object_obj_new_level_Draw_64) \
    X(event, lxs_Room_rm_levels_Create)

// The level editor's controller: its catalogue script and its Create and
// Step events.
#define LX_GAME_EDITOR_UNITS(X) \
    X(script, lxs_Script_scr_editor_obj) \
    X(event, lxs_Object_obj_editor_Create_0) \
    X(event, lxs_Object_obj_editor_Step_0)

// The level editor's instance tool: one per object of the level being edited.
#define LX_GAME_EDITOR_TOOL_UNITS(X) \
    X(event, lxs_Object_obj_create_obj_editor_PreCreate_0) \
    X(event, lxs_Object_obj_create_obj_editor_Create_0) \
    X(event, lxs_Object_obj_create_obj_editor_Alarm_0) \
    X(event, lxs_Object_obj_create_obj_editor_Step_0) \
    X(event, lxs_Object_obj_create_obj_editor_Draw_0) \
    X(script, lxs_Script_set_config) \
    X(script, lxs_Script_scr_start_new_test)

// The level editor's drawing: its world view and its interface.
#define LX_GAME_EDITOR_UI_UNITS(X) \
    X(event, lxs_Object_obj_editor_Draw_0) \
    X(event, lxs_Object_obj_editor_Draw_64)
