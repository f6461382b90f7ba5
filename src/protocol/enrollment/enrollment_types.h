#pragma once
// The enumerations of the enrollment library's interface. Their values are
// what the program and the panel rely on; the names are ours. Each has a
// fixed underlying type, so a value that comes from outside and matches no
// name is still a value the library can look at and refuse.

// What the program asks the library to do.
enum command_type_e : int {
    cmd_get_rssi_24h = 0,
    cmd_start_rssi_now = 1,
    cmd_start_device_config = 2,
    cmd_start_walk_test = 3,
    cmd_get_device_state = 4,
    cmd_get_cp_state = 5,
    cmd_get_protocol_version = 6,  // with the enrolled devices
    cmd_get_en_logfile = 7,
    cmd_get_report_logfile = 8,
    cmd_get_debug_logfile = 9,
    cmd_start_led_blinking = 10,
    cmd_stop_led_blinking = 11,
    cmd_turn_siren_on = 12,
    cmd_get_keypilot = 13,
    cmd_set_unset_bypass_zones = 14,
    cmd_add_delete_device = 15,
    cmd_get_protocol_version_only = 16,
    cmd_get_ee_parameter = 17,
    cmd_none = 18,  // as a command: stop the running one
};
inline constexpr int command_type_count = 19;

// The state of the running command as the status callback reports it.
// Anything other than 0 and 4 to 8 counts as running.
enum e_command_status_t : int {
    cmd_status_ended = 0,        // ended without failure (a stop, for one)
    cmd_status_in_progress = 3,  // with a progress value 0 to 100
    cmd_status_finished = 4,
    cmd_status_failed = 5,       // the panel reported a failure while it ran
    cmd_status_timed_out = 6,    // the command's own time-out ran out
    cmd_status_link_failed = 7,  // a frame could not be sent or got no answer
    cmd_status_rejected = 8,     // refused before it ran (by us or the panel)
};

// The answer of the send callback.
enum e_message_sent_status_t : int {
    msg_sent = 0,  // sent, and the answer has been handled
    msg_not_sent = 1,
};

// The answer of uart_packet_received_dll: 0 when the library took the frame.
enum e_packet_result_t : int {
    packet_taken = 0,
    packet_not_ours = 1,    // not a frame of our format: the caller may handle it
    packet_malformed = 2,   // our marker, but broken
    packet_unexpected = 3,  // well formed, but no frame of ours waits for it
};

// The data code of a decoded item.
enum tqx_dcode_t : int {
    dcode_lqs_24h = 0,
    dcode_now_lqs = 1,
    dcode_dev_cfg = 2,
    dcode_protocol_ver = 3,
    dcode_dev_channel = 4,
    dcode_walk_test = 5,
    dcode_tqx_error = 6,
    dcode_dev_state = 7,
    dcode_pre_enrolled_dev = 8,
    dcode_one_way_trouble = 9,
    dcode_tamper_trouble = 10,
    dcode_tamper_memory = 11,
    dcode_ac_trouble = 12,
    dcode_low_battery = 13,
    dcode_supervision_trouble = 14,
    dcode_gprs_keep_alive = 15,
    dcode_heat_trouble = 16,
    dcode_heat_alarm = 17,
    dcode_heat_open = 18,
    dcode_zones_alarms = 19,
    dcode_smoke_trouble = 20,
    dcode_smoke_alarm = 21,
    dcode_smoke_open = 22,
    dcode_get_field = 23,
    dcode_open_zones = 24,
    dcode_bypass_zones = 25,
    dcode_clean_me_trouble = 26,
    dcode_temperature_freezer_alerts = 27,
    dcode_temperature_freezer_memory = 28,
    dcode_enrolled = 29,
    dcode_zones_trouble = 30,
    dcode_devices_subtype = 31,
    dcode_devices_assigned_partition = 32,
    dcode_zones_name = 33,
    dcode_max_supported_devs = 34,
    dcode_gsm_status = 35,
    dcode_cp_status = 36,
    dcode_add_remove_dev = 37,
    dcode_not_used = 38,
    dcode_output_unit_cmd = 39,
    dcode_output_unit_trouble = 40,
    dcode_log_device_offset = 41,
    dcode_en_event_log = 42,
    dcode_report_log_offset = 43,
    dcode_device_not_updated = 44,
    dcode_zones_security_type = 45,
    dcode_last_repeater = 46,
    dcode_freezing_alert = 47,
    dcode_freezing_memory = 48,
    dcode_cold_alert = 49,
    dcode_cold_memory = 50,
    dcode_hot_alert = 51,
    dcode_hot_memory = 52,
    dcode_ee_parameter = 53,
    dcode_rprt_event_log = 54,
    dcode_debug_log = 55,
    dcode_task_status = 56,
    dcode_status_change = 57,
    dcode_masking_trouble = 58,
    dcode_skyl_camera = 59,
    dcode_eeprom_by_address = 60,
    dcode_temperature_degree = 61,
    dcode_siren_activation = 62,
    dcode_led_activation = 63,
    dcode_notification_period = 64,
    dcode_device_protocol_version = 65,
    dcode_none_found = 66,
};
inline constexpr int dcode_count = 67;

// The library's error codes, carried in failure replies and error items.
enum tqx_error_t : int {
    tqx_no_err = 0,
    tqx_err_invalid_length = 1,
    tqx_err_invalid_mtype = 2,
    tqx_err_invalid_dcode = 3,
    tqx_err_not_login = 4,
    tqx_err_tlv_value_not_supported = 5,
    tqx_err_unknown_group_mode = 6,
    tqx_err_wrong_code = 7,
    tqx_err_tlv_type_not_supported = 8,
    tqx_err_tlv_wrong_len = 9,
    tqx_err_tlv_not_support_mode = 10,
    tqx_err_ee_index_invalid = 11,
    tqx_err_ee_no_permission = 12,
    tqx_err_deny_new_request_during_tx = 13,
    tqx_err_deny_by_task = 14,
    tqx_err_device_not_activated = 15,
};
