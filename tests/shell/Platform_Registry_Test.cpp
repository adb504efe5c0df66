// The platform registrars: every name in its registration order with its
// argument count and flag, as scripts' function ids depend on that order.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "runtime/Console.h"
#include "runtime/Function_Registry.h"
#include "shell/Platform_Builtins.h"
#include "support/FileTestTree.h"

namespace {
// "name/count/flag" in registration order.
const char* const kTrevantNames[] = {
    // VirtualKeys
    "Trevant_AddVirtualKey/5/0", "Trevant_DeleteVirtualKey/1/0", "Trevant_ShowVirtualKey/1/0",
    "Trevant_HideVirtualKey/1/0", "virtual_key_add/5/0", "virtual_key_delete/1/0", "virtual_key_show/1/0",
    "virtual_key_hide/1/0",
    // Achievements
    "achievement_login/0/0", "Trevant_LoginAchievements/0/0", "achievement_logout/0/0",
    "Trevant_LogoutAchievements/0/0", "achievement_login_status/0/0", "Trevant_OF_IsOnline/0/0",
    "achievement_available/0/0", "Trevant_AchievementsAvailable/0/0", "achievement_post/2/0",
    "Trevant_PostAchievement/2/0", "achievement_increment/2/0", "achievement_post_score/2/0",
    "Trevant_PostScore/2/0", "achievement_event/1/0", "achievement_reset/0/0", "achievement_show_achievements/0/0",
    "achievement_show_leaderboards/0/0", "achievement_show/2/0", "achievement_load_friends/0/0",
    "achievement_get_challenges/0/0", "achievement_load_progress/0/0", "achievement_load_leaderboard/4/0",
    "achievement_get_info/1/0", "achievement_get_pic/1/0", "achievement_send_challenge/5/0",
    "achievement_show_challenge_notifications/3/0", "achievement_map_achievement/2/0",
    "Trevant_OF_AddAchievement/2/0", "achievement_map_leaderboard/3/0", "Trevant_OF_AddLeaderboard/3/0",
    // Cloud
    "cloud_file_save/2/1", "cloud_string_save/2/1", "cloud_synchronise/0/1",
    // Web
    "url_open/1/0", "Trevant_OpenURL/1/0", "url_open_ext/2/0", "Trevant_OpenURL_ext/2/0", "url_open_full/3/0",
    "Trevant_OpenURL_full/3/0", "url_get_domain/1/0",
    // Advertising
    "ads_enable/3/0", "Trevant_EnableAds/5/0", "ads_disable/1/0", "Trevant_DisableAds/0/0", "ads_move/3/0",
    "ads_get_display_width/1/0", "ads_get_display_height/1/0", "ads_event/1/0", "ads_event_preload/1/0",
    "ads_setup/2/0", "ads_interstitial_available/0/0", "ads_interstitial_display/0/0",
    "ads_engagement_available/1/0", "ads_engagement_active/1/0", "ads_engagement_launch/1/0",
    "ads_set_reward_callback/1/0", "Trevant_LeaveRating/4/0",
    // Clickable
    "clickable_add/6/0", "clickable_add_ext/8/0", "clickable_change/4/0", "clickable_change_ext/5/0",
    "clickable_delete/1/0", "clickable_exists/1/0", "clickable_set_style/2/0",
    // Rating
    "shop_leave_rating/4/0",
    // Runner
    "Trevant_GetPlatform/0/0", "Trevant_GetDevice/0/0", "Trevant_GetCPUDetails/0/0", "Trevant_GetConfig/0/0",
    "Trevant_GetTimer/0/0", "get_timer/0/0",
    // OS
    "os_get_config/0/0", "os_get_info/0/0", "os_get_language/0/0", "os_get_region/0/0", "os_check_permission/1/0",
    "os_request_permission/1/0", "code_is_compiled/0/0",
    // Display
    "display_get_dpi_x/0/0", "display_get_dpi_y/0/0", "display_get_gui_width/0/0", "display_get_gui_height/0/0",
    "display_set_gui_size/2/0", "display_set_gui_maximise/2/0", "display_set_gui_maximize/2/0",
    // Challenge
    "openfeint_start/0/0", "Trevant_OF_StartDashboard/0/0", "openfeint_send_challenge/3/0",
    "Trevant_OF_SendChallenge/3/0", "openfeint_send_invite/1/0", "Trevant_OF_SendInvite/1/0",
    "openfeint_send_social/3/0", "Trevant_OF_SendSocial/3/0", "openfeint_set_url/1/0", "Trevant_OF_SetURL/1/0",
    "openfeint_send_result/2/0", "Trevant_OF_SendChallengeResult/2/0", "openfeint_accept_challenge/0/0",
    "Trevant_OF_AcceptChallenge/0/0",
    // Mouse
    "Trevant_MouseCheckButton/2/0", "Trevant_MouseCheckButtonPressed/2/0", "Trevant_MouseCheckButtonReleased/2/0",
    "Trevant_MouseX/1/0", "Trevant_MouseY/1/0", "Trevant_MouseXRaw/1/0", "Trevant_MouseYRaw/1/0",
    "device_mouse_check_button/2/0", "device_mouse_check_button_pressed/2/0",
    "device_mouse_check_button_released/2/0", "device_mouse_x/1/0", "device_mouse_y/1/0", "device_mouse_raw_x/1/0",
    "device_mouse_raw_y/1/0", "device_mouse_x_to_gui/1/0", "device_mouse_y_to_gui/1/0", "Trevant_GetTiltX/0/0",
    "Trevant_GetTiltY/0/0", "Trevant_GetTiltZ/0/0", "device_get_tilt_x/0/0", "device_get_tilt_y/0/0",
    "device_get_tilt_z/0/0", "Trevant_IsKeypadOpen/0/0", "device_is_keypad_open/0/0",
    // Pause
    "Trevant_OSPauseEvent/0/0", "os_is_paused/0/0", "window_has_focus/0/0",
    // Digests
    "base64_encode/1/0", "base64_decode/1/0", "md5_string_utf8/1/0", "md5_string_unicode/1/0", "md5_file/1/0",
    "sha1_string_utf8/1/0", "sha1_string_unicode/1/0", "sha1_file/1/0",
    // Network
    "os_is_network_connected/0/0",
    // Power
    "os_powersave_enable/1/0",
    // Orientation
    "os_lock_orientation/1/0",
    // Analytics
    "analytics_event/1/0", "analytics_event_ext/-1/0",
    // WinPhone
    "winphone_tile_title/1/0", "winphone_tile_back_title/1/0", "winphone_tile_back_content/1/0",
    "winphone_tile_back_content_wide/1/0", "winphone_tile_front_image/1/0", "winphone_tile_front_image_small/1/0",
    "winphone_tile_front_image_wide/1/0", "winphone_tile_back_image/1/0", "winphone_tile_back_image_wide/1/0",
    "winphone_tile_small_background_image/1/0", "winphone_tile_icon_image/1/0",
    "winphone_tile_small_icon_image/1/0", "winphone_tile_count/1/0", "winphone_tile_background_color/1/0",
    "winphone_tile_background_colour/1/0", "winphone_tile_wide_content/2/0", "winphone_tile_cycle_images/-1/0",
    // SurfaceSwitches
    "lxs_release_mode/1/1", "application_surface_enable/1/1", "application_surface_is_enabled/0/1",
    "application_surface_draw_enable/1/1",
    // SurfacePosition
    "application_get_position/0/0",
    // Player
    "trg_player_launch_args/0/0", "trg_player_restarted/0/0", "trg_player_run/4/0",
    // ExtensionStubs
    "extension_stubfunc_real/0/0", "extension_stubfunc_string/0/0",
    // Console
    "ps4_share_screenshot_enable/1/1", "ps4_share_video_enable/1/1", "ps4_touchpad_mouse_enable/1/1",
    "xboxone_get_user_count/0/1", "xboxone_get_user/1/1", "xboxone_get_activating_user/1/1",
    "xboxone_user_is_active/1/1", "xboxone_user_is_guest/1/1", "xboxone_user_is_signed_in/1/1",
    "xboxone_user_is_remote/1/1", "xboxone_gamedisplayname_for_user/1/1", "xboxone_appdisplayname_for_user/1/1",
    "xboxone_user_id_for_user/1/1", "xboxone_agegroup_for_user/1/1", "xboxone_gamerscore_for_user/1/1",
    "xboxone_reputation_for_user/1/1", "xboxone_user_for_pad/1/1", "xboxone_pad_count_for_user/1/1",
    "xboxone_pad_for_user/2/1", "xboxone_sponsor_for_user/2/1", "xboxone_show_account_picker/2/1",
    "xboxone_sprite_add_from_gamerpicture/4/1", "xboxone_show_profile_card_for_user/2/1",
    "xboxone_generate_player_session_id/0/1", "xboxone_set_savedata_user/1/1", "xboxone_get_savedata_user/0/1",
    "xboxone_get_file_error/0/1", "xboxone_was_terminated/0/1", "xboxone_is_suspending/0/1",
    "xboxone_is_constrained/0/1", "xboxone_suspend/0/1", "xboxone_show_help/1/1", "xboxone_check_privilege/3/1",
    "xboxone_fire_event/-1/1", "xboxone_get_stats_for_user/-1/1", "xboxone_stats_setup/2/1",
    "xboxone_stats_set_stat_real/3/1", "xboxone_stats_set_stat_int/3/1", "xboxone_stats_set_stat_string/3/1",
    "xboxone_stats_delete_stat/2/1", "xboxone_stats_get_stat/2/1", "xboxone_stats_get_stat_names/1/1",
    "xboxone_stats_add_user/1/1", "xboxone_stats_remove_user/1/1", "xboxone_stats_flush_user/2/1",
    "xboxone_stats_get_leaderboard/6/1", "xboxone_stats_get_social_leaderboard/7/1",
    "xboxone_achievements_set_progress/3/1", "xboxone_set_rich_presence/3/1", "xboxone_matchmaking_create/4/1",
    "xboxone_matchmaking_find/3/1", "xboxone_matchmaking_start/1/1", "xboxone_matchmaking_stop/1/1",
    "xboxone_matchmaking_session_get_users/1/1", "xboxone_matchmaking_session_leave/1/1",
    "xboxone_matchmaking_send_invites/3/1", "xboxone_matchmaking_set_joinable_session/2/1",
    "xboxone_matchmaking_join_invite/4/1", "xboxone_matchmaking_join_session/3/1",
    "xboxone_matchmaking_set_find_timeout/1/1", "xboxone_chat_add_user_to_channel/2/1",
    "xboxone_chat_remove_user_from_channel/2/1", "xboxone_chat_set_muted/2/1", "xboxone_chat_get_muted/1/1",
    "xboxone_chat_add_user/1/1", "xboxone_chat_remove_user/1/1", "xboxone_chat_set_communication_relationship/3/1",
    "xboxone_set_service_configuration_id/1/1", "xboxone_read_player_leaderboard/4/1",
    "xboxlive_get_user_count/0/1", "xboxlive_get_user/1/1", "xboxlive_get_activating_user/1/1",
    "xboxlive_user_is_active/1/1", "xboxlive_user_is_guest/1/1", "xboxlive_user_is_signed_in/1/1",
    "xboxlive_user_is_signing_in/1/1", "xboxlive_user_is_remote/1/1", "xboxlive_gamedisplayname_for_user/1/1",
    "xboxlive_appdisplayname_for_user/1/1", "xboxlive_gamertag_for_user/-1/1", "xboxlive_user_id_for_user/1/1",
    "xboxlive_agegroup_for_user/1/1", "xboxlive_gamerscore_for_user/1/1", "xboxlive_reputation_for_user/1/1",
    "xboxlive_user_for_pad/1/1", "xboxlive_pad_count_for_user/1/1", "xboxlive_pad_for_user/2/1",
    "xboxlive_sponsor_for_user/2/1", "xboxlive_show_account_picker/2/1",
    "xboxlive_sprite_add_from_gamerpicture/4/1", "xboxlive_show_profile_card_for_user/2/1",
    "xboxlive_generate_player_session_id/0/1", "xboxlive_read_player_leaderboard/4/1",
    "xboxlive_set_savedata_user/1/1", "xboxlive_get_savedata_user/0/1", "xboxlive_get_file_error/0/1",
    "xboxlive_fire_event/-1/1", "xboxlive_get_stats_for_user/-1/1", "xboxlive_stats_setup/2/1",
    "xboxlive_stats_set_stat_real/3/1", "xboxlive_stats_set_stat_int/3/1", "xboxlive_stats_set_stat_string/3/1",
    "xboxlive_stats_delete_stat/2/1", "xboxlive_stats_get_stat/2/1", "xboxlive_stats_get_stat_names/1/1",
    "xboxlive_stats_add_user/1/1", "xboxlive_stats_remove_user/1/1", "xboxlive_stats_flush_user/2/1",
    "xboxlive_stats_get_leaderboard/6/1", "xboxlive_stats_get_social_leaderboard/7/1",
    "xboxlive_achievements_set_progress/3/1", "xboxlive_set_rich_presence/3/1", "xboxlive_matchmaking_create/-1/1",
    "xboxlive_matchmaking_find/-1/1", "xboxlive_matchmaking_start/1/1", "xboxlive_matchmaking_stop/1/1",
    "xboxlive_matchmaking_session_get_users/1/1", "xboxlive_matchmaking_session_leave/1/1",
    "xboxlive_matchmaking_send_invites/3/1", "xboxlive_matchmaking_set_joinable_session/2/1",
    "xboxlive_matchmaking_join_invite/4/1", "xboxlive_matchmaking_join_session/3/1",
    "xboxlive_matchmaking_set_find_timeout/1/1", "xboxlive_chat_add_user_to_channel/2/1",
    "xboxlive_chat_remove_user_from_channel/2/1", "xboxlive_chat_set_muted/2/1", "xboxlive_chat_get_muted/1/1",
    "xboxlive_chat_add_user/1/1", "xboxlive_chat_remove_user/1/1",
    "xboxlive_chat_set_communication_relationship/3/1", "xboxlive_set_service_configuration_id/1/1",
    "uwp_was_terminated/0/1", "uwp_is_suspending/0/1", "uwp_is_constrained/0/1", "uwp_suspend/0/1",
    "uwp_show_help/1/1", "uwp_check_privilege/3/1", "psn_get_leaderboard_score_range/4/1",
    "psn_default_user_name/0/1", "psn_name_for_pad/1/1", "psn_unlock_trophy/2/1",
    "psn_get_trophy_unlock_state/1/1", "psn_init_np_libs/3/1", "psn_exit_np_libs/0/1",
    "psn_get_leaderboard_score/2/1", "psn_post_leaderboard_score/3/1", "psn_post_leaderboard_score_comment/4/1",
    "psn_check_np_availability/2/1", "psn_tick_error_dialog/0/1", "psn_get_friends_scores/4/1",
    "psn_name_for_user/1/1", "psn_default_user/0/1", "psn_user_for_pad/1/1", "psn_np_commerce_dialog_open/3/1",
    "psn_np_commerce_dialog_tick/0/1", "psn_set_content_restriction/1/1", "psn_load_modules/0/1",
    "psn_get_avatar_url/1/1", "psn_get_tus_data/2/1", "psn_set_tus_data/4/1", "psn_get_tus_variable/2/1",
    "psn_set_tus_variable/3/1", "psn_delete_tus_data/2/1", "psn_content_restriction_add/2/1", "psn_net_check/1/1",
    "psn_setup_trophies/0/1", "psn_tick/0/1", "psn_init_trophy/1/1", "psn_np_status/1/1",
    "psn_show_error_dialog/1/1", "psn_check_free_space/2/1", "matchmaking_reset_create_params/0/1",
    "matchmaking_add_create_param/2/1", "matchmaking_session_create/2/1", "matchmaking_session_get_users/1/1",
    "matchmaking_session_get_owner/1/1", "matchmaking_session_set_closed/1/1", "matchmaking_session_set_open/1/1",
    "matchmaking_session_set_hidden/1/1", "matchmaking_reset_find_params/0/1", "matchmaking_add_find_param/3/1",
    "matchmaking_session_find/0/1", "matchmaking_session_join/1/1", "matchmaking_session_leave/1/1",
    "matchmaking_session_update/1/1", "matchmaking_start/2/1", "matchmaking_stop/0/1",
    "matchmaking_session_invite_start/1/1", "matchmaking_send_invites_no_ui/4/1", "matchmaking_send_invites/3/1",
    "matchmaking_tick_invites/0/1", "matchmaking_join_invite/1/1", "video_open/1/1", "video_close/0/1",
    "video_draw/0/1", "video_set_volume/1/1", "switch_get_operation_mode/0/1", "switch_get_performance_mode/0/1",
    "switch_set_performance_config/2/1", "switch_get_performance_config/1/1",
    "switch_language_get_desired_language/0/1", "switch_set_local_network_mode/1/1",
    "switch_controller_vibration_permitted/0/1", "switch_controller_show_strap_guide/0/1",
    "switch_controller_support_show/0/1", "switch_controller_support_set_defaults/0/1",
    "switch_controller_support_set_all/8/1", "switch_controller_support_set_identification_color/2/1",
    "switch_controller_support_set_identification_colour/2/1",
    "switch_controller_support_set_show_explain_text/1/1",
    "switch_controller_support_set_show_identification_colors/1/1",
    "switch_controller_support_set_show_identification_colours/1/1",
    "switch_controller_support_set_left_justify/1/1", "switch_controller_support_set_permit_joycon_dual/1/1",
    "switch_controller_support_set_singleplayer_only/1/1",
    "switch_controller_support_set_maintain_connections/1/1", "switch_controller_support_set_player_min/1/1",
    "switch_controller_support_set_player_max/1/1", "switch_controller_support_set_explain_text/2/1",
    "switch_controller_support_get_player_count/0/1", "switch_controller_support_get_selected_id/0/1",
    "switch_controller_joycon_set_holdtype/1/1", "switch_controller_joycon_get_holdtype/0/1",
    "switch_controller_joycon_left_connected/1/1", "switch_controller_joycon_right_connected/1/1",
    "switch_controller_set_supported_styles/1/1", "switch_controller_get_supported_styles/0/1",
    "switch_controller_set_handheld_activation_mode/1/1", "switch_controller_get_handheld_activation_mode/0/1",
    "switch_controller_vibrate_hd/6/1", "switch_controller_acceleration/-1/1",
    "switch_controller_angular_velocity/-1/1", "switch_controller_direction/-1/1", "switch_controller_angle/-1/1",
    "switch_controller_is_at_rest/-1/1", "switch_controller_get_sixaxis_handle_count/1/1",
    "switch_controller_set_gyro_zero_drift_mode/2/1", "switch_controller_get_gyro_zero_drift_mode/3/1",
    "switch_controller_is_sensor_fusion_enabled/2/1", "switch_controller_enable_sensor_fusion/3/1",
    "switch_controller_set_sensor_fusion_params/4/1", "switch_controller_get_sensor_fusion_params/2/1",
    "switch_controller_reset_sensor_fusion_params/2/1", "switch_screenshot_disable/0/1",
    "switch_screenshot_enable/0/1", "switch_screenshot_set_orientation/1/1", "switch_recording_enable/0/1",
    "switch_recording_disable/0/1", "switch_save_data_mount/1/1", "switch_save_data_commit/0/1",
    "switch_save_data_unmount/0/1", "switch_theme_set/1/1", "switch_add_ssl_certificate/2/1",
    "switch_accounts_get_accounts/0/1", "switch_accounts_get_nickname/1/1",
    "switch_accounts_open_preselected_user/0/1", "switch_accounts_open_user/1/1", "switch_accounts_close_user/1/1",
    "switch_accounts_login_user/1/1", "switch_accounts_is_user_open/1/1", "switch_accounts_is_user_online/1/1",
    "switch_accounts_select_account/3/1", "switch_accounts_get_online_token/1/1", "switch_irsensor_get_mode/1/1",
    "switch_irsensor_set_mode/2/1", "switch_irsensor_common_config_set_all/5/1",
    "switch_irsensor_common_config_set_exposure_time/2/1", "switch_irsensor_common_config_set_light_target/2/1",
    "switch_irsensor_common_config_set_gain/2/1", "switch_irsensor_common_config_is_negative_image_used/2/1",
    "switch_irsensor_cluster_config_set_defaults/1/1", "switch_irsensor_cluster_config_set_window_of_interest/5/1",
    "switch_irsensor_cluster_config_set_object_pixel_count_min/2/1",
    "switch_irsensor_cluster_config_set_object_pixel_count_max/2/1",
    "switch_irsensor_cluster_config_set_object_intensity_min/2/1",
    "switch_irsensor_cluster_config_set_external_light_filtering/2/1",
    "switch_irsensor_cluster_create_state_buffer/1/1", "switch_irsensor_moment_config_set_defaults/1/1",
    "switch_irsensor_moment_config_set_window_of_interest/5/1", "switch_irsensor_moment_config_set_preprocess/2/1",
    "switch_irsensor_moment_config_set_preprocess_intensity_threshold/2/1",
    "switch_irsensor_moment_create_state_buffer/1/1", "switch_irsensor_image_config_set_defaults/1/1",
    "switch_irsensor_image_config_set_format/2/1", "switch_irsensor_image_config_set_orig_format/2/1",
    "switch_irsensor_image_config_set_trimming_format/2/1", "switch_irsensor_image_config_set_trimming_start/3/1",
    "switch_irsensor_image_config_set_external_light_filtering/2/1",
    "switch_irsensor_image_create_state_buffers/1/1", "switch_irsensor_hand_config_set_mode/2/1",
    "switch_irsensor_hand_create_state_buffers/1/1", "switch_bnvib_load/1/1", "switch_bnvib_unload/1/1",
    "switch_bnvib_get_value/2/1", "switch_bnvib_is_looping/1/1", "switch_bnvib_get_loop_end_position/1/1",
    "switch_bnvib_get_loop_interval/1/1", "switch_bnvib_get_loop_start_position/1/1",
    "switch_bnvib_get_length/1/1", "switch_bnvib_get_sampling_rate/1/1", "switch_matchmaking_start/1/1",
    "switch_matchmaking_stop/1/1", "switch_matchmaking_session_create/6/1", "switch_matchmaking_session_leave/2/1",
    "switch_matchmaking_session_find/3/1", "switch_matchmaking_session_join/2/1",
    "switch_matchmaking_session_autojoin/3/1", "switch_gameserver_login_user/3/1",
    "switch_gameserver_logout_user/1/1", "switch_controller_get_default joycon_assignment/0/1",
    "switch_controller_set_default_joycon_assignment/1/1", "switch_controller_start_lr_assignment/0/1",
    "switch_controller_stop_lr_assignment/0/1", "switch_leaderboard_get_scores/-1/1",
    "switch_leaderboard_post_score/3/1", "switch_leaderboard_post_common_data/-1/1",
    "switch_error_show_os_code/1/1", "switch_show_store/1/1", "switch_error_get_os_code_info/1/1",
    "switch_error_begin/0/1", "switch_error_end/0/1", "switch_error_set_application_code/1/1",
    "switch_error_set_dialog_message/1/1", "switch_error_set_fullscreen_message/1/1",
    "switch_error_set_language_code/1/1",
};
const char* const kWin8Names[] = {
    "win8_livetile_tile_notification/4/0", "win8_livetile_tile_clear/0/0", "win8_livetile_badge_notification/1/0",
    "win8_livetile_badge_clear/0/0", "win8_livetile_queue_enable/1/0", "win8_appbar_enable/1/0",
    "win8_appbar_add_element/6/0", "win8_appbar_remove_element/1/0", "win8_share_image/3/0",
    "win8_share_screenshot/2/0", "win8_share_file/3/0", "win8_share_url/3/0", "win8_share_text/3/0",
    "win8_settingscharm_add_entry/2/0", "win8_settingscharm_add_html_entry/3/0",
    "win8_settingscharm_add_xaml_entry/4/0", "win8_settingscharm_set_xaml_property/4/0",
    "win8_settingscharm_get_xaml_property/3/0", "win8_settingscharm_remove_entry/1/0", "win8_search_enable/1/0",
    "win8_search_disable/0/0", "win8_search_add_suggestions/1/0", "win8_device_touchscreen_available/0/0",
    "win8_secondarytile_pin/8/0", "win8_secondarytile_delete/1/0", "win8_secondarytile_badge_notification/2/0",
    "win8_livetile_notification_begin/1/0", "win8_livetile_notification_secondary_begin/2/0",
    "win8_livetile_notification_expiry/1/0", "win8_livetile_notification_tag/1/0",
    "win8_livetile_notification_text_add/1/0", "win8_livetile_notification_image_add/1/0",
    "win8_livetile_notification_end/0/0", "uwp_livetile_tile_clear/0/0", "uwp_livetile_badge_notification/1/0",
    "uwp_livetile_badge_clear/0/0", "uwp_livetile_queue_enable/1/0", "uwp_secondarytile_pin/8/0",
    "uwp_secondarytile_delete/1/0", "uwp_secondarytile_badge_notification/2/0", "uwp_secondarytile_tile_clear/1/0",
    "uwp_secondarytile_badge_clear/1/0", "uwp_livetile_notification_begin/1/0",
    "uwp_livetile_notification_secondary_begin/2/0", "uwp_livetile_notification_expiry/1/0",
    "uwp_livetile_notification_tag/1/0", "uwp_livetile_notification_text_add/1/0",
    "uwp_livetile_notification_image_add/1/0", "uwp_livetile_notification_end/0/0",
    "uwp_livetile_notification_template_add/1/0", "uwp_appbar_enable/1/0", "uwp_appbar_add_element/7/0",
    "uwp_appbar_remove_element/1/0", "uwp_device_touchscreen_available/0/0",
};
const char* const kPushNames[] = {
    "push_local_notification/4/0", "push_get_first_local_notification/1/0", "push_get_next_local_notification/1/0",
    "push_cancel_local_notification/1/0", "push_get_application_badge_number/0/0",
    "push_set_application_badge_number/1/0",
};

// The purchase built-ins, registered first by the platform registrar.
const char* const kPurchaseNames[] = {
    "iap_activate/1/0", "iap_status/0/0", "iap_acquire/2/0", "iap_consume/1/0", "iap_is_purchased/1/0",
    "iap_enumerate_products/1/0", "iap_restore_all/0/0", "iap_product_details/2/0", "iap_purchase_details/2/0",
    "iap_store_status/0/0", "iap_event_queue/0/0", "iap_product_status/1/0", "iap_is_downloaded/1/0",
    "iap_product_files/2/0", "iap_files_purchased/0/0",
};

// The script object runtime's built-ins, registered last by the platform
// registrar: compiled code binds them by these positions.
const char* const kObjectRuntimeNames[] = {
    "$PRINT/1/1", "$FAIL/1/1", "$ERROR/1/1", "ERROR/1/1", "testFailed/1/1", "@@typeof@@/1/1", "@@new@@/1/1",
    "@@delete@@/1/1", "@@try_hook@@/2/1", "@@try_unhook@@/0/1", "@@throw@@/1/1", "@@finish_catch@@/0/1",
    "@@finish_finally@@/0/1", "@@script_ref@@/0/1", "@@instanceof@@/2/1", "@@This@@/0/1", "@@Null@@/0/1",
    "@@Other@@/0/1", "@@GlobalScope@@/0/1", "@@NewLXSArray@@/0/1", "@@NewArray@@/0/1", "@@NewObject@@/0/1",
    "@@NewProperty@@/0/1", "@@ForInIterator@@/0/1", "@@ForInIteratorGetNext@@/0/1", "@@ForInIteratorDelete@@/0/1",
};

std::string Describe(int32_t index)
{
    const BuiltinFunctionEntry& e = g_BuiltinFunctions[index];
    return std::string(e.name) + "/" + std::to_string(e.argumentCount) + "/" + std::to_string(int(e.flag));
}

// The registry refuses a name that does not fit its name field (with a line
// on the debug console); every other name is registered in order.
template <int N>
void ExpectRun(int32_t* at, const char* const (&names)[N], const char* what)
{
    for (int i = 0; i < N; ++i) {
        const std::string row = names[i];
        if (row.find('/') >= size_t(kBuiltinNameSize)) continue;
        ASSERT_LT(*at, g_BuiltinFunctionCount) << what << " row " << i;
        EXPECT_EQ(Describe(*at), row) << what << " row " << i;
        ++*at;
    }
}
}  // namespace

TEST(PlatformRegistry, TheThreeRegistrarsAddEveryNameInOrderWithCountAndFlag)
{
    FileTestTree tree;  // a save area for the achievement cache; keeps the debug console
    CaptureConsole quiet;
    tagIConsole* oldQuiet = g_QuietConsole;
    g_QuietConsole = &quiet;
    Function_FreeAll();
    // The registration sequence's order: push, the platform family, Windows 8.
    InitPushFunctions();
    InitTrevantFunctions();
    InitWin8Functions();
    g_QuietConsole = oldQuiet;

    int32_t at = 0;
    ExpectRun(&at, kPushNames, "push");
    ExpectRun(&at, kPurchaseNames, "purchases");
    ExpectRun(&at, kTrevantNames, "platform");
    ExpectRun(&at, kObjectRuntimeNames, "object runtime");
    ExpectRun(&at, kWin8Names, "windows 8");
    EXPECT_EQ(g_BuiltinFunctionCount, at);
    EXPECT_EQ(std::size(kTrevantNames), 499u);
    EXPECT_EQ(quiet.text.rfind("InitPushFunctions...", 0), 0u) << quiet.text;
    // Every name is registered, the one of 64 characters too.
    EXPECT_EQ(g_BuiltinFunctionCount, int32_t(std::size(kPushNames) + std::size(kPurchaseNames) +
                                              std::size(kTrevantNames) + std::size(kObjectRuntimeNames) +
                                              std::size(kWin8Names)));
    int32_t id = -1;
    EXPECT_TRUE(Function_Find("switch_irsensor_moment_config_set_preprocess_intensity_threshold", &id));
    EXPECT_EQ(tree.console.text.find("Built-in name too long"), std::string::npos) << tree.console.text;
    Function_FreeAll();
}
