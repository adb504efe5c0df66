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
    X(event, lxs_Object_obj_encrypt_async_Draw_64)
