#include "runtime/Constants.h"

#include <cstdio>
#include <cstring>

#include "runtime/GC_Main.h"
#include "runtime/MemoryManager.h"
#include "runtime/Runner_Settings.h"
#include "runtime/Script_Main.h"
#include "runtime/Text_Convert.h"
#include "platform/Platform_Dialogs.h"

BuiltinConstantTable g_BuiltinConstants = {nullptr, nullptr, 0, 0};

namespace {
enum When : uint8_t { ALWAYS, V2, BEFORE_V2, EXTERNAL };
struct ConstantDef {
    const char* name;
    double value;
    When when;
};

const ConstantDef kConstants[] = {
    // targets, truth values and pi
    {"self", -1, ALWAYS},
    {"other", -2, ALWAYS},
    {"all", -3, ALWAYS},
    {"noone", -4, ALWAYS},
    {"global", -5, ALWAYS},
    {"local", -7, ALWAYS},
    {"true", 1, ALWAYS},
    {"false", 0, ALWAYS},
    {"pi", 3.1415927410125732, ALWAYS},
    // primitive types
    {"pr_pointlist", 1, ALWAYS},
    {"pr_linelist", 2, ALWAYS},
    {"pr_linestrip", 3, ALWAYS},
    {"pr_trianglelist", 4, ALWAYS},
    {"pr_trianglestrip", 5, ALWAYS},
    {"pr_trianglefan", 6, ALWAYS},
    // colours (0x00BBGGRR)
    {"c_aqua", 16776960, ALWAYS},
    {"c_black", 0, ALWAYS},
    {"c_blue", 16711680, ALWAYS},
    {"c_dkgray", 4210752, ALWAYS},
    {"c_fuchsia", 16711935, ALWAYS},
    {"c_gray", 8421504, ALWAYS},
    {"c_green", 32768, ALWAYS},
    {"c_lime", 65280, ALWAYS},
    {"c_ltgray", 12632256, ALWAYS},
    {"c_maroon", 128, ALWAYS},
    {"c_navy", 8388608, ALWAYS},
    {"c_olive", 32896, ALWAYS},
    {"c_purple", 8388736, ALWAYS},
    {"c_red", 255, ALWAYS},
    {"c_silver", 12632256, ALWAYS},
    {"c_teal", 8421376, ALWAYS},
    {"c_white", 16777215, ALWAYS},
    {"c_yellow", 65535, ALWAYS},
    {"c_orange", 4235519, ALWAYS},
    // blend modes
    {"bm_normal", 0, ALWAYS},
    {"bm_add", 1, ALWAYS},
    {"bm_max", 2, ALWAYS},
    {"bm_subtract", 3, ALWAYS},
    {"bm_zero", 1, ALWAYS},
    {"bm_one", 2, ALWAYS},
    {"bm_src_color", 3, ALWAYS},
    {"bm_src_colour", 3, ALWAYS},
    {"bm_inv_src_color", 4, ALWAYS},
    {"bm_inv_src_colour", 4, ALWAYS},
    {"bm_src_alpha", 5, ALWAYS},
    {"bm_inv_src_alpha", 6, ALWAYS},
    {"bm_dest_alpha", 7, ALWAYS},
    {"bm_inv_dest_alpha", 8, ALWAYS},
    {"bm_dest_color", 9, ALWAYS},
    {"bm_dest_colour", 9, ALWAYS},
    {"bm_inv_dest_colour", 10, ALWAYS},
    {"bm_src_alpha_sat", 11, ALWAYS},
    // texture filter and mipmapping (only for games of format version 2 or more)
    {"tf_point", 0, V2},
    {"tf_linear", 1, V2},
    {"tf_anisotropic", 2, V2},
    {"mip_off", 0, V2},
    {"mip_on", 1, V2},
    {"mip_markedonly", 2, V2},
    // audio
    {"audio_falloff_none", 0, ALWAYS},
    {"audio_falloff_inverse_distance", 1, ALWAYS},
    {"audio_falloff_inverse_distance_clamped", 2, ALWAYS},
    {"audio_falloff_linear_distance", 3, ALWAYS},
    {"audio_falloff_linear_distance_clamped", 4, ALWAYS},
    {"audio_falloff_exponent_distance", 5, ALWAYS},
    {"audio_falloff_exponent_distance_clamped", 6, ALWAYS},
    {"audio_old_system", 0, ALWAYS},
    {"audio_new_system", 1, ALWAYS},
    {"audio_mono", 0, ALWAYS},
    {"audio_stereo", 1, ALWAYS},
    {"audio_3d", 2, ALWAYS},
    // text alignment
    {"fa_left", 0, ALWAYS},
    {"fa_center", 1, ALWAYS},
    {"fa_right", 2, ALWAYS},
    {"fa_top", 0, ALWAYS},
    {"fa_middle", 1, ALWAYS},
    {"fa_bottom", 2, ALWAYS},
    // mouse buttons
    {"mb_any", -1, ALWAYS},
    {"mb_none", 0, ALWAYS},
    {"mb_left", 1, ALWAYS},
    {"mb_right", 2, ALWAYS},
    {"mb_middle", 3, ALWAYS},
    // keys (Windows virtual-key codes, vk_nokey and vk_anykey aside)
    {"vk_nokey", 0, ALWAYS},
    {"vk_anykey", 1, ALWAYS},
    {"vk_enter", 13, ALWAYS},
    {"vk_return", 13, ALWAYS},
    {"vk_shift", 16, ALWAYS},
    {"vk_control", 17, ALWAYS},
    {"vk_alt", 18, ALWAYS},
    {"vk_escape", 27, ALWAYS},
    {"vk_space", 32, ALWAYS},
    {"vk_backspace", 8, ALWAYS},
    {"vk_tab", 9, ALWAYS},
    {"vk_pause", 19, ALWAYS},
    {"vk_printscreen", 44, ALWAYS},
    {"vk_left", 37, ALWAYS},
    {"vk_right", 39, ALWAYS},
    {"vk_up", 38, ALWAYS},
    {"vk_down", 40, ALWAYS},
    {"vk_home", 36, ALWAYS},
    {"vk_end", 35, ALWAYS},
    {"vk_delete", 46, ALWAYS},
    {"vk_insert", 45, ALWAYS},
    {"vk_pageup", 33, ALWAYS},
    {"vk_pagedown", 34, ALWAYS},
    {"vk_f1", 112, ALWAYS},
    {"vk_f2", 113, ALWAYS},
    {"vk_f3", 114, ALWAYS},
    {"vk_f4", 115, ALWAYS},
    {"vk_f5", 116, ALWAYS},
    {"vk_f6", 117, ALWAYS},
    {"vk_f7", 118, ALWAYS},
    {"vk_f8", 119, ALWAYS},
    {"vk_f9", 120, ALWAYS},
    {"vk_f10", 121, ALWAYS},
    {"vk_f11", 122, ALWAYS},
    {"vk_f12", 123, ALWAYS},
    {"vk_numpad0", 96, ALWAYS},
    {"vk_numpad1", 97, ALWAYS},
    {"vk_numpad2", 98, ALWAYS},
    {"vk_numpad3", 99, ALWAYS},
    {"vk_numpad4", 100, ALWAYS},
    {"vk_numpad5", 101, ALWAYS},
    {"vk_numpad6", 102, ALWAYS},
    {"vk_numpad7", 103, ALWAYS},
    {"vk_numpad8", 104, ALWAYS},
    {"vk_numpad9", 105, ALWAYS},
    {"vk_divide", 111, ALWAYS},
    {"vk_multiply", 106, ALWAYS},
    {"vk_subtract", 109, ALWAYS},
    {"vk_add", 107, ALWAYS},
    {"vk_decimal", 110, ALWAYS},
    {"vk_lshift", 160, ALWAYS},
    {"vk_lcontrol", 162, ALWAYS},
    {"vk_lalt", 164, ALWAYS},
    {"vk_rshift", 161, ALWAYS},
    {"vk_rcontrol", 163, ALWAYS},
    {"vk_ralt", 165, ALWAYS},
    // gamepad inputs
    {"gp_face1", 32769, ALWAYS},
    {"gp_face2", 32770, ALWAYS},
    {"gp_face3", 32771, ALWAYS},
    {"gp_face4", 32772, ALWAYS},
    {"gp_shoulderl", 32773, ALWAYS},
    {"gp_shoulderr", 32774, ALWAYS},
    {"gp_shoulderlb", 32775, ALWAYS},
    {"gp_shoulderrb", 32776, ALWAYS},
    {"gp_select", 32777, ALWAYS},
    {"gp_start", 32778, ALWAYS},
    {"gp_stickl", 32779, ALWAYS},
    {"gp_stickr", 32780, ALWAYS},
    {"gp_padu", 32781, ALWAYS},
    {"gp_padd", 32782, ALWAYS},
    {"gp_padl", 32783, ALWAYS},
    {"gp_padr", 32784, ALWAYS},
    {"gp_axislh", 32785, ALWAYS},
    {"gp_axislv", 32786, ALWAYS},
    {"gp_axisrh", 32787, ALWAYS},
    {"gp_axisrv", 32788, ALWAYS},
    // event types
    {"ev_create", 0, ALWAYS},
    {"ev_destroy", 1, ALWAYS},
    {"ev_clean_up", 12, ALWAYS},
    {"ev_step", 3, ALWAYS},
    {"ev_alarm", 2, ALWAYS},
    {"ev_keyboard", 5, ALWAYS},
    {"ev_mouse", 6, ALWAYS},
    {"ev_collision", 4, ALWAYS},
    {"ev_other", 7, ALWAYS},
    {"ev_draw", 8, ALWAYS},
    {"ev_keypress", 9, ALWAYS},
    {"ev_keyrelease", 10, ALWAYS},
    {"ev_trigger", 11, ALWAYS},
    {"ev_cleanup", 12, V2},
    {"ev_gesture", 13, V2},
    {"ev_pre_create", 14, V2},
    // mouse event numbers
    {"ev_left_button", 0, ALWAYS},
    {"ev_right_button", 1, ALWAYS},
    {"ev_middle_button", 2, ALWAYS},
    {"ev_no_button", 3, ALWAYS},
    {"ev_left_press", 4, ALWAYS},
    {"ev_right_press", 5, ALWAYS},
    {"ev_middle_press", 6, ALWAYS},
    {"ev_left_release", 7, ALWAYS},
    {"ev_right_release", 8, ALWAYS},
    {"ev_middle_release", 9, ALWAYS},
    {"ev_mouse_enter", 10, ALWAYS},
    {"ev_mouse_leave", 11, ALWAYS},
    {"ev_global_press", 12, ALWAYS},
    {"ev_global_release", 13, ALWAYS},
    {"ev_joystick1_left", 16, ALWAYS},
    {"ev_joystick1_right", 17, ALWAYS},
    {"ev_joystick1_up", 18, ALWAYS},
    {"ev_joystick1_down", 19, ALWAYS},
    {"ev_joystick1_button1", 21, ALWAYS},
    {"ev_joystick1_button2", 22, ALWAYS},
    {"ev_joystick1_button3", 23, ALWAYS},
    {"ev_joystick1_button4", 24, ALWAYS},
    {"ev_joystick1_button5", 25, ALWAYS},
    {"ev_joystick1_button6", 26, ALWAYS},
    {"ev_joystick1_button7", 27, ALWAYS},
    {"ev_joystick1_button8", 28, ALWAYS},
    {"ev_joystick2_left", 31, ALWAYS},
    {"ev_joystick2_right", 32, ALWAYS},
    {"ev_joystick2_up", 33, ALWAYS},
    {"ev_joystick2_down", 34, ALWAYS},
    {"ev_joystick2_button1", 36, ALWAYS},
    {"ev_joystick2_button2", 37, ALWAYS},
    {"ev_joystick2_button3", 38, ALWAYS},
    {"ev_joystick2_button4", 39, ALWAYS},
    {"ev_joystick2_button5", 40, ALWAYS},
    {"ev_joystick2_button6", 41, ALWAYS},
    {"ev_joystick2_button7", 42, ALWAYS},
    {"ev_joystick2_button8", 43, ALWAYS},
    {"ev_global_left_button", 50, ALWAYS},
    {"ev_global_right_button", 51, ALWAYS},
    {"ev_global_middle_button", 52, ALWAYS},
    {"ev_global_left_press", 53, ALWAYS},
    {"ev_global_right_press", 54, ALWAYS},
    {"ev_global_middle_press", 55, ALWAYS},
    {"ev_global_left_release", 56, ALWAYS},
    {"ev_global_right_release", 57, ALWAYS},
    {"ev_global_middle_release", 58, ALWAYS},
    {"ev_mouse_wheel_up", 60, ALWAYS},
    {"ev_mouse_wheel_down", 61, ALWAYS},
    // other event numbers
    {"ev_outside", 0, ALWAYS},
    {"ev_boundary", 1, ALWAYS},
    {"ev_game_start", 2, ALWAYS},
    {"ev_game_end", 3, ALWAYS},
    {"ev_room_start", 4, ALWAYS},
    {"ev_room_end", 5, ALWAYS},
    {"ev_no_more_lives", 6, ALWAYS},
    {"ev_animation_end", 7, ALWAYS},
    {"ev_end_of_path", 8, ALWAYS},
    {"ev_no_more_health", 9, ALWAYS},
    {"ev_user0", 10, ALWAYS},
    {"ev_user1", 11, ALWAYS},
    {"ev_user2", 12, ALWAYS},
    {"ev_user3", 13, ALWAYS},
    {"ev_user4", 14, ALWAYS},
    {"ev_user5", 15, ALWAYS},
    {"ev_user6", 16, ALWAYS},
    {"ev_user7", 17, ALWAYS},
    {"ev_user8", 18, ALWAYS},
    {"ev_user9", 19, ALWAYS},
    {"ev_user10", 20, ALWAYS},
    {"ev_user11", 21, ALWAYS},
    {"ev_user12", 22, ALWAYS},
    {"ev_user13", 23, ALWAYS},
    {"ev_user14", 24, ALWAYS},
    {"ev_user15", 25, ALWAYS},
    {"ev_close_button", 30, ALWAYS},
    // step event numbers
    {"ev_step_normal", 0, ALWAYS},
    {"ev_step_begin", 1, ALWAYS},
    {"ev_step_end", 2, ALWAYS},
    // gesture event numbers (format version 2 or more)
    {"ev_gesture_tap", 0, V2},
    {"ev_gesture_double_tap", 1, V2},
    {"ev_gesture_drag_start", 2, V2},
    {"ev_gesture_dragging", 3, V2},
    {"ev_gesture_drag_end", 4, V2},
    {"ev_gesture_flick", 5, V2},
    {"ev_gesture_pinch_start", 6, V2},
    {"ev_gesture_pinch_in", 7, V2},
    {"ev_gesture_pinch_out", 8, V2},
    {"ev_gesture_pinch_end", 9, V2},
    {"ev_gesture_rotate_start", 10, V2},
    {"ev_gesture_rotating", 11, V2},
    {"ev_gesture_rotate_end", 12, V2},
    {"ev_global_gesture_tap", 64, V2},
    {"ev_global_gesture_double_tap", 65, V2},
    {"ev_global_gesture_drag_start", 66, V2},
    {"ev_global_gesture_dragging", 67, V2},
    {"ev_global_gesture_drag_end", 68, V2},
    {"ev_global_gesture_flick", 69, V2},
    {"ev_global_gesture_pinch_start", 70, V2},
    {"ev_global_gesture_pinch_in", 71, V2},
    {"ev_global_gesture_pinch_out", 72, V2},
    {"ev_global_gesture_pinch_end", 73, V2},
    {"ev_global_gesture_rotate_start", 74, V2},
    {"ev_global_gesture_rotating", 75, V2},
    {"ev_global_gesture_rotate_end", 76, V2},
    // asynchronous and special event numbers
    {"ev_async", 62, ALWAYS},
    {"ev_dialog", 63, ALWAYS},
    {"ev_gui", 64, ALWAYS},
    {"ev_iap", 66, ALWAYS},
    {"ev_cloud", 67, ALWAYS},
    {"ev_networking", 68, ALWAYS},
    {"ev_steam", 69, ALWAYS},
    {"ev_social", 70, ALWAYS},
    {"ev_push_notification", 71, ALWAYS},
    {"ev_save_load", 72, ALWAYS},
    {"ev_audio_recording", 73, ALWAYS},
    {"ev_audio_playback", 74, ALWAYS},
    {"ev_system_event", 75, ALWAYS},
    // argument types and library calling conventions
    {"ty_real", 0, ALWAYS},
    {"ty_string", 1, ALWAYS},
    {"dll_cdecl", 0, EXTERNAL},
    {"dll_stdcall", 1, EXTERNAL},
    // file attributes
    {"fa_readonly", 1, ALWAYS},
    {"fa_hidden", 2, ALWAYS},
    {"fa_sysfile", 4, ALWAYS},
    {"fa_volumeid", 8, ALWAYS},
    {"fa_directory", 16, ALWAYS},
    {"fa_archive", 32, ALWAYS},
    // cursors
    {"cr_default", 0, ALWAYS},
    {"cr_none", -1, ALWAYS},
    {"cr_arrow", -2, ALWAYS},
    {"cr_cross", -3, ALWAYS},
    {"cr_beam", -4, ALWAYS},
    {"cr_size_nesw", -6, ALWAYS},
    {"cr_size_ns", -7, ALWAYS},
    {"cr_size_nwse", -8, ALWAYS},
    {"cr_size_we", -9, ALWAYS},
    {"cr_uparrow", -10, ALWAYS},
    {"cr_hourglass", -11, ALWAYS},
    {"cr_drag", -12, ALWAYS},
    {"cr_nodrop", -13, ALWAYS},
    {"cr_hsplit", -14, ALWAYS},
    {"cr_vsplit", -15, ALWAYS},
    {"cr_multidrag", -16, ALWAYS},
    {"cr_sqlwait", -17, ALWAYS},
    {"cr_no", -18, ALWAYS},
    {"cr_appstart", -19, ALWAYS},
    {"cr_help", -20, ALWAYS},
    {"cr_handpoint", -21, ALWAYS},
    {"cr_size_all", -22, ALWAYS},
    // particle shapes and systems
    {"pt_shape_pixel", 0, ALWAYS},
    {"pt_shape_disk", 1, ALWAYS},
    {"pt_shape_square", 2, ALWAYS},
    {"pt_shape_line", 3, ALWAYS},
    {"pt_shape_star", 4, ALWAYS},
    {"pt_shape_circle", 5, ALWAYS},
    {"pt_shape_ring", 6, ALWAYS},
    {"pt_shape_sphere", 7, ALWAYS},
    {"pt_shape_flare", 8, ALWAYS},
    {"pt_shape_spark", 9, ALWAYS},
    {"pt_shape_explosion", 10, ALWAYS},
    {"pt_shape_cloud", 11, ALWAYS},
    {"pt_shape_smoke", 12, ALWAYS},
    {"pt_shape_snow", 13, ALWAYS},
    {"ps_distr_linear", 0, ALWAYS},
    {"ps_distr_gaussian", 1, ALWAYS},
    {"ps_distr_invgaussian", 2, ALWAYS},
    {"ps_shape_rectangle", 0, ALWAYS},
    {"ps_shape_ellipse", 1, ALWAYS},
    {"ps_shape_diamond", 2, ALWAYS},
    {"ps_shape_line", 3, ALWAYS},
    {"ps_force_constant", 0, ALWAYS},
    {"ps_force_linear", 1, ALWAYS},
    {"ps_force_quadratic", 2, ALWAYS},
    {"ps_deflect_vertical", 0, ALWAYS},
    {"ps_deflect_horizontal", 1, ALWAYS},
    {"ps_change_all", 0, ALWAYS},
    {"ps_change_shape", 1, ALWAYS},
    {"ps_change_motion", 2, ALWAYS},
    // effects
    {"ef_explosion", 0, ALWAYS},
    {"ef_ring", 1, ALWAYS},
    {"ef_ellipse", 2, ALWAYS},
    {"ef_firework", 3, ALWAYS},
    {"ef_smoke", 4, ALWAYS},
    {"ef_smokeup", 5, ALWAYS},
    {"ef_star", 6, ALWAYS},
    {"ef_spark", 7, ALWAYS},
    {"ef_flare", 8, ALWAYS},
    {"ef_cloud", 9, ALWAYS},
    {"ef_rain", 10, ALWAYS},
    {"ef_snow", 11, ALWAYS},
    // display orientation
    {"display_landscape", 0, ALWAYS},
    {"display_portrait", 1, ALWAYS},
    {"display_landscape_flipped", 2, ALWAYS},
    {"display_portrait_flipped", 3, ALWAYS},
    // operating systems
    {"os_unknown", -1, ALWAYS},
    {"os_win32", 0, ALWAYS},
    {"os_windows", 0, ALWAYS},
    {"os_macosx", 1, ALWAYS},
    {"os_psp", 2, BEFORE_V2},
    {"os_ios", 3, ALWAYS},
    {"os_android", 4, ALWAYS},
    {"os_symbian", 5, ALWAYS},
    {"os_linux", 6, ALWAYS},
    {"os_winphone", 7, ALWAYS},
    {"os_tizen", 8, ALWAYS},
    {"os_win8native", 9, ALWAYS},
    {"os_wiiu", 10, ALWAYS},
    {"os_3ds", 11, ALWAYS},
    {"os_psvita", 12, ALWAYS},
    {"os_bb10", 13, ALWAYS},
    {"os_ps4", 14, ALWAYS},
    {"os_xboxone", 15, ALWAYS},
    {"os_ps3", 16, ALWAYS},
    {"os_xbox360", 17, ALWAYS},
    {"os_uwp", 18, ALWAYS},
    {"os_tvos", 20, ALWAYS},
    // physics joints and debug drawing
    {"phy_joint_anchor_1_x", 0, ALWAYS},
    {"phy_joint_anchor_1_y", 1, ALWAYS},
    {"phy_joint_anchor_2_x", 2, ALWAYS},
    {"phy_joint_anchor_2_y", 3, ALWAYS},
    {"phy_joint_reaction_force_x", 4, ALWAYS},
    {"phy_joint_reaction_force_y", 5, ALWAYS},
    {"phy_joint_reaction_torque", 6, ALWAYS},
    {"phy_joint_angle", 8, ALWAYS},
    {"phy_joint_motor_speed", 7, ALWAYS},
    {"phy_joint_motor_torque", 9, ALWAYS},
    {"phy_joint_max_motor_torque", 10, ALWAYS},
    {"phy_joint_translation", 11, ALWAYS},
    {"phy_joint_speed", 12, ALWAYS},
    {"phy_joint_motor_force", 13, ALWAYS},
    {"phy_joint_max_motor_force", 14, ALWAYS},
    {"phy_joint_length_1", 15, ALWAYS},
    {"phy_joint_length_2", 16, ALWAYS},
    {"phy_joint_damping_ratio", 17, ALWAYS},
    {"phy_joint_frequency", 18, ALWAYS},
    {"phy_debug_render_shapes", 1, ALWAYS},
    {"phy_debug_render_joints", 2, ALWAYS},
    {"phy_debug_render_coms", 4, ALWAYS},
    {"phy_debug_render_aabb", 8, ALWAYS},
    {"phy_debug_render_obb", 16, ALWAYS},
    {"phy_debug_render_core_shapes", 32, ALWAYS},
    {"phy_debug_render_collision_pairs", 64, ALWAYS},
    // audio (registered a second time)
    {"audio_falloff_none", 0, ALWAYS},
    {"audio_falloff_inverse_distance", 1, ALWAYS},
    {"audio_falloff_inverse_distance_clamped", 2, ALWAYS},
    {"audio_falloff_linear_distance", 3, ALWAYS},
    {"audio_falloff_linear_distance_clamped", 4, ALWAYS},
    {"audio_falloff_exponent_distance", 5, ALWAYS},
    {"audio_falloff_exponent_distance_clamped", 6, ALWAYS},
    {"audio_old_system", 0, ALWAYS},
    {"audio_new_system", 1, ALWAYS},
    {"audio_mono", 0, ALWAYS},
    {"audio_stereo", 1, ALWAYS},
    {"audio_3d", 2, ALWAYS},
    // matrices
    {"matrix_view", 0, ALWAYS},
    {"matrix_projection", 1, ALWAYS},
    {"matrix_world", 2, ALWAYS},
    // platform overlay, leaderboards and user-generated content
    {"ov_friends", 0, ALWAYS},
    {"ov_community", 1, ALWAYS},
    {"ov_players", 2, ALWAYS},
    {"ov_settings", 3, ALWAYS},
    {"ov_gamegroup", 4, ALWAYS},
    {"ov_achievements", 5, ALWAYS},
    {"lb_sort_none", 0, ALWAYS},
    {"lb_sort_ascending", 1, ALWAYS},
    {"lb_sort_descending", 2, ALWAYS},
    {"lb_disp_none", 0, ALWAYS},
    {"lb_disp_numeric", 1, ALWAYS},
    {"lb_disp_time_sec", 2, ALWAYS},
    {"lb_disp_time_ms", 3, ALWAYS},
    {"ugc_result_success", 1, ALWAYS},
    {"ugc_filetype_community", 0, ALWAYS},
    {"ugc_filetype_microtrans", 1, ALWAYS},
    {"ugc_visibility_public", 0, ALWAYS},
    {"ugc_visibility_friends_only", 1, ALWAYS},
    {"ugc_visibility_private", 2, ALWAYS},
    {"ugc_query_RankedByVote", 0, ALWAYS},
    {"ugc_query_RankedByPublicationDate", 1, ALWAYS},
    {"ugc_query_AcceptedForGameRankedByAcceptanceDate", 2, ALWAYS},
    {"ugc_query_RankedByTrend", 3, ALWAYS},
    {"ugc_query_FavoritedByFriendsRankedByPublicationDate", 4, ALWAYS},
    {"ugc_query_CreatedByFriendsRankedByPublicationDate", 5, ALWAYS},
    {"ugc_query_RankedByNumTimesReported", 6, ALWAYS},
    {"ugc_query_CreatedByFollowedUsersRankedByPublicationDate", 7, ALWAYS},
    {"ugc_query_NotYetRated", 8, ALWAYS},
    {"ugc_query_RankedByTotalVotesAsc", 9, ALWAYS},
    {"ugc_query_RankedByVotesUp", 10, ALWAYS},
    {"ugc_query_RankedByTextSearch", 11, ALWAYS},
    {"ugc_sortorder_CreationOrderDesc", 0, ALWAYS},
    {"ugc_sortorder_CreationOrderAsc", 1, ALWAYS},
    {"ugc_sortorder_TitleAsc", 2, ALWAYS},
    {"ugc_sortorder_LastUpdatedDesc", 3, ALWAYS},
    {"ugc_sortorder_SubscriptionDateDesc", 4, ALWAYS},
    {"ugc_sortorder_VoteScoreDesc", 5, ALWAYS},
    {"ugc_sortorder_ForModeration", 6, ALWAYS},
    {"ugc_list_Published", 0, ALWAYS},
    {"ugc_list_VotedOn", 1, ALWAYS},
    {"ugc_list_VotedUp", 2, ALWAYS},
    {"ugc_list_VotedDown", 3, ALWAYS},
    {"ugc_list_WillVoteLater", 4, ALWAYS},
    {"ugc_list_Favorited", 5, ALWAYS},
    {"ugc_list_Subscribed", 6, ALWAYS},
    {"ugc_list_UsedOrPlayed", 7, ALWAYS},
    {"ugc_list_Followed", 8, ALWAYS},
    {"ugc_match_Items", 0, ALWAYS},
    {"ugc_match_Items_Mtx", 1, ALWAYS},
    {"ugc_match_Items_ReadyToUse", 2, ALWAYS},
    {"ugc_match_Collections", 3, ALWAYS},
    {"ugc_match_Artwork", 4, ALWAYS},
    {"ugc_match_Videos", 5, ALWAYS},
    {"ugc_match_Screenshots", 6, ALWAYS},
    {"ugc_match_AllGuides", 7, ALWAYS},
    {"ugc_match_WebGuides", 8, ALWAYS},
    {"ugc_match_IntegratedGuides", 9, ALWAYS},
    {"ugc_match_UsableInGame", 10, ALWAYS},
    {"ugc_match_ControllerBindings", 11, ALWAYS},
    // time zones
    {"timezone_local", 0, ALWAYS},
    {"timezone_utc", 1, ALWAYS},
    // buffers
    {"buffer_fixed", 0, ALWAYS},
    {"buffer_grow", 1, ALWAYS},
    {"buffer_wrap", 2, ALWAYS},
    {"buffer_fast", 3, ALWAYS},
    {"buffer_vbuffer", 4, ALWAYS},
    {"buffer_u8", 1, ALWAYS},
    {"buffer_s8", 2, ALWAYS},
    {"buffer_u16", 3, ALWAYS},
    {"buffer_s16", 4, ALWAYS},
    {"buffer_u32", 5, ALWAYS},
    {"buffer_s32", 6, ALWAYS},
    {"buffer_f16", 7, ALWAYS},
    {"buffer_f32", 8, ALWAYS},
    {"buffer_f64", 9, ALWAYS},
    {"buffer_bool", 10, ALWAYS},
    {"buffer_string", 11, ALWAYS},
    {"buffer_u64", 12, ALWAYS},
    {"buffer_text", 13, ALWAYS},
    {"buffer_seek_start", 0, ALWAYS},
    {"buffer_seek_relative", 1, ALWAYS},
    {"buffer_seek_end", 2, ALWAYS},
    {"buffer_surface_copy", 0, ALWAYS},
};

// Filled by the folders that keep each kind of asset; scripts are the
// runtime's own.
static_assert(ASSET_FIND_SCRIPT == 8 && ASSET_FIND_KINDS == 11);
AssetFinder s_finders[ASSET_FIND_KINDS] = {nullptr, nullptr, nullptr,           nullptr, nullptr, nullptr,
                                           nullptr, nullptr, Script_FindByName, nullptr, nullptr};

char* CopyText(const char* text, size_t n)
{
    char* copy = static_cast<char*>(LX_ALLOC_NOCLEAR(n + 1));
    memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}
}  // namespace

void Constant_Add(const char* name, const RValue* value)
{
    BuiltinConstantTable& t = g_BuiltinConstants;
    // The table grows by halves: a start adds a few thousand names one by one.
    if (t.count >= t.capacity) {
        const int32_t capacity = t.capacity ? t.capacity + t.capacity / 2 : 256;
        MemoryManager::PushTag("Code_Constant");
        t.names = static_cast<char**>(LX_REALLOC(t.names, sizeof(char*) * (size_t)capacity));
        t.values = static_cast<RValue*>(LX_REALLOC(t.values, sizeof(RValue) * (size_t)capacity));
        MemoryManager::PopTag();
        t.capacity = capacity;
    }
    t.names[t.count] = CopyText(name, strlen(name));
    GC_PushContext(nullptr);
    RValue* slot = &t.values[t.count];
    RValue_SetUndefined(slot);
    RValue_Copy(slot, value);
    GC_PopContext();
    ++t.count;
}

void Constant_AddNumber(const char* name, double value)
{
    RValue v;
    RValue_InitReal(&v, value);
    Constant_Add(name, &v);
}

bool Constant_IsValidName(const char* text)
{
    if (!text || !*text) return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!letter(text[0])) return false;
    for (const char* p = text + 1; *p; ++p)
        if (!letter(*p) && !(*p >= '0' && *p <= '9')) return false;
    return true;
}

char* Text_TrimCopy(char** holder, const char* text)
{
    if (*holder) LX_FREE(*holder);
    *holder = nullptr;
    if (!text) return nullptr;
    // Bytes 128 to 255 count as code 32 or below (signed comparison) and are cut.
    auto blank = [](char c) { return static_cast<signed char>(c) <= 32; };
    const char* begin = text;
    while (*begin && blank(*begin)) ++begin;
    const char* end = begin + strlen(begin);
    while (end > begin && blank(end[-1])) --end;
    *holder = CopyText(begin, (size_t)(end - begin));
    return *holder;
}

bool Extension_AddConstant(const char* text)
{
    char* name = nullptr;
    Text_TrimCopy(&name, text);
    bool ok = Constant_IsValidName(name);
    if (ok) {
        Constant_AddNumber(name, 0);
    } else {
        char message[1024];
        snprintf(message, sizeof message, "Constant name %s  is not valid.", name ? name : "");
        Platform_ShowMessageBox(message);
    }
    LX_FREE(name);
    return ok;
}

const RValue* Constant_FindByName(const char* name)
{
    if (!name) return nullptr;
    for (int32_t i = g_BuiltinConstants.count - 1; i >= 0; --i)
        if (Text_CompareNoCase(g_BuiltinConstants.names[i], name) == 0) return &g_BuiltinConstants.values[i];
    return nullptr;
}

bool Asset_GetIndexByName(const char* name, RValue* result)
{
    RValue_Release(result);
    RValue_InitReal(result, -1);
    if (!name) return false;
    for (AssetFinder find : s_finders) {
        if (!find) continue;
        const int32_t index = find(name);
        if (index >= 0) {
            RValue_InitReal(result, index);
            return true;
        }
    }
    for (int32_t i = g_BuiltinConstants.count - 1; i >= 0; --i) {
        if (strcmp(g_BuiltinConstants.names[i], name) != 0) continue;
        GC_PushContext(nullptr);
        RValue_Release(result);
        RValue_Copy(result, &g_BuiltinConstants.values[i]);
        GC_PopContext();
        return true;
    }
    return false;
}

void Asset_SetFinder(AssetFinderKind kind, AssetFinder finder)
{
    if (kind >= 0 && kind < ASSET_FIND_KINDS) s_finders[kind] = finder;
}

AssetFinder Asset_GetFinder(AssetFinderKind kind)
{
    return kind >= 0 && kind < ASSET_FIND_KINDS ? s_finders[kind] : nullptr;
}

void InitConstants(bool version2)
{
    for (const ConstantDef& c : kConstants) {
        switch (c.when) {
        case V2:
            if (!version2) continue;
            break;
        case BEFORE_V2:
            if (version2) continue;
            break;
        case EXTERNAL:
            if (g_CommandLine.extensionCallsOff) continue;
            break;
        case ALWAYS:
            break;
        }
        Constant_AddNumber(c.name, c.value);
    }
}

void Constant_ClearAll()
{
    BuiltinConstantTable& t = g_BuiltinConstants;
    for (int32_t i = 0; i < t.count; ++i) {
        LX_FREE(t.names[i]);
        RValue_Release(&t.values[i]);
    }
    t.count = 0;
}

void Constant_FreeAll()
{
    BuiltinConstantTable& t = g_BuiltinConstants;
    Constant_ClearAll();
    LX_FREE(t.names);
    LX_FREE(t.values);
    t = {nullptr, nullptr, 0, 0};
}
