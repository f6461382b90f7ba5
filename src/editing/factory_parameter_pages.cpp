/*
 * Holds fixed tables of panel memory locations, grouped into numbered pages, and hands out one
 * page with its title. Each row gives a label, a start address, a size in bytes and a flag.
 * GetParameterPage is the one way in: it maps a page number to its table and keeps no state. The
 * addresses are written out rather than computed, so a row that is added, removed or resized moves
 * no other row, and its neighbours have to be checked by hand.
 */
#include "editing/factory_parameter_pages.h"

namespace {

using Row = FactoryParameterRow;

// A row's address plus its size gives the next row's address: 0x000D + 2 = 0x000F. Rows labelled
// EE_BANK0 + n carry their own address in decimal, so EE_BANK0 + 23 stands at 0x0017; change both
// together.
constexpr Row kPage0[] = {
    {"JAM_MAX_LEVEL", 0x000D, 2, true},           {"RSSI_START_GOOD_LEVEL", 0x000F, 2, true},
    {"RSSI_START_STRONG_LEVEL", 0x0011, 2, true}, {"RFR_MODULE_TYPE", 0x0013, 1, true},
    {"ANTANA_SWITCH", 0x0014, 1, true},           {"MAX_ZONE_NAMES", 0x0015, 1, true},
    {"ENROLLING_PLACE", 0x0016, 1, true},         {"EE_BANK0 + 23", 0x0017, 1, true},
    {"EE_BANK0 + 24", 0x0018, 1, true},           {"EE_BANK0 + 25", 0x0019, 1, true},
    {"EE_BANK0 + 26", 0x001A, 1, true},           {"EE_BANK0 + 27", 0x001B, 1, true},
    {"EE_BANK0 + 28", 0x001C, 1, true},           {"EE_BANK0 + 29", 0x001D, 1, true},
};
// Goes on at 0x001E, right after the last byte of kPage0, and runs without a gap to 0x0037. The
// two-byte rows at 0x0023 and 0x0033 are why the address after each of them skips one.
constexpr Row kPage1[] = {
    {"START_BEEP_AT_NIGHT_MIN1", 0x001E, 1, true},
    {"START_BEEP_AT_NIGHT_HOUR1", 0x001F, 1, true},
    {"STOP_BEEP_AT_NIGHT_MIN1", 0x0020, 1, true},
    {"STOP_BEEP_AT_NIGHT_HOUR1", 0x0021, 1, true},
    {"CROSS_ZONE_TIME_IN1", 0x0022, 1, true},
    {"TIME_PAUSE_CODE_WRONG1", 0x0023, 2, true},
    {"EN_F_E1", 0x0025, 1, true},
    {"TAMPER_SIREN_DISARM1", 0x0026, 1, true},
    {"NO_CPU_BATTERY1", 0x0027, 1, true},
    {"RESTORE_PIR1", 0x0028, 1, true},
    {"LOW_BAT_NOT_READY1", 0x0029, 1, true},
    {"ENGINEER_RESET_TAMPER1", 0x002A, 1, true},
    {"MASTER_INSTALLER_FLAG1", 0x002B, 1, true},
    {"KEYPAD_BUZZER_LEVEL1", 0x002C, 1, true},
    {"DELAY_OFF_BY_DOOR", 0x002D, 1, true},
    {"TEL_NUMBERS_TYPE", 0x002E, 1, true},
    {"TROUBLE_BEEPS_TIME", 0x002F, 1, true},
    {"RFR_TYPE", 0x0030, 1, true},
    {"RTC_FIX_TICKS", 0x0031, 1, true},
    {"RTC_ADD_FLAG", 0x0032, 1, true},
    {"SCREENSAVER_WAIT", 0x0033, 2, true},
    {"RETRY_WRONG_CODE_VAL", 0x0035, 1, true},
    {"EE_BANK0 + 54", 0x0036, 1, true},
    {"EE_BANK0 + 55", 0x0037, 1, true},
};
// One byte per row from 0x0064 to 0x007B. The bytes between kPage1 and this table, 0x0038 to
// 0x0063, are on no page.
constexpr Row kPage2[] = {
    {"HOME_AUTO", 0x0064, 1, true},
    {"TR_86", 0x0065, 1, true},
    {"DD243", 0x0066, 1, true},
    {"EE_BANK0 + 103", 0x0067, 1, true},
    {"HEBREW", 0x0068, 1, true},
    {"FULL_DUPLEX", 0x0069, 1, true},
    {"BATTARY_TYPE", 0x006A, 1, true},
    {"PARAMETERS28", 0x006B, 1, true},
    {"LINE_ZONE_MODE", 0x006C, 1, true},
    {"NOT_ENGLISH_ORDER", 0x006D, 1, true},
    {"EE_BANK0 + 110", 0x006E, 1, true},
    {"DEBUG_FUNCTIONS", 0x006F, 1, true},
    {"SPECIAL_SOFTWARE_VER", 0x0070, 1, true},
    {"STRENGTH_DECREASE_IN_SOFTWARE", 0x0071, 1, true},
    {"DURESS_FROM_RXM410", 0x0072, 1, true},
    {"ALLOW_INSTALLER_CHAGE_STATE", 0x0073, 1, true},
    {"EE_UL_DL_REPORT_IN_AUTOTEST", 0x0074, 1, true},
    {"DOWNLOAD_CODE_IS_INSTALLER_CODE ", 0x0075, 1, true},
    {"CHANGE_PANIC_USER_TO_0", 0x0076, 1, true},
    {"EE_BANK0 + 119", 0x0077, 1, true},
    {"EXTERNAL_SPEAKERPHONE", 0x0078, 1, true},
    {"SIREN_WHEN_PRIVATE_FAIL", 0x0079, 1, true},
    {"CONFIGURATION_OF_BACK_MOLEX_RESET", 0x007A, 1, true},
    {"EE_BANK0 + 123", 0x007B, 1, true},
};
// Fifteen two-byte rows from 0x0094 to 0x00B1 come first, then single bytes up to 0x00BB. No row
// covers 0x00B5, so addresses here cannot be found by adding up the sizes.
constexpr Row kPage3[] = {
    {"DIAL_TONE_MIN", 0x0094, 2, true},
    {"DIAL_TONE_MAX", 0x0096, 2, true},
    {"DIAL_TONE_DURATION", 0x0098, 2, true},
    {"DIAL_TONE_MIN_DURATION", 0x009A, 2, true},
    {"DIAL_TONE_PAUSE2", 0x009C, 2, true},
    {"DIAL_TONE_CYCLE", 0x009E, 2, true},
    {"DIAL_TONE_TIMEOUT", 0x00A0, 2, true},
    {"DELAY_BETWEEN_DIALS_PHONE", 0x00A2, 2, true},
    {"GO_AHEAD_TIME_OUT", 0x00A4, 2, true},
    {"RING_MAX_FREQ_PERIOD", 0x00A6, 2, true},
    {"RING_MIN_FREQ_PERIOD", 0x00A8, 2, true},
    {"RING_MIN_ON_TIME", 0x00AA, 2, true},
    {"RING_MIN_OFF_TIME", 0x00AC, 2, true},
    {"RING_CYCLE", 0x00AE, 2, true},
    {"PRIVATE_MESSAGE_LOOPS", 0x00B0, 2, true},
    {"PULSE_ON_TIME1", 0x00B2, 1, true},
    {"RINGS1", 0x00B3, 1, true},
    {"MESSAGE_REPEAT1", 0x00B4, 1, true},
    {"OFFSET_FOR_SIREN_UNIT_No", 0x00B6, 1, true},
    {"FULL_DUPLEX_TIME1", 0x00B7, 1, true},
    {"REPORT_WALK_TEST_BYPASS", 0x00B8, 1, true},
    {"OFFSET_FOR_GSM_UNIT_No", 0x00B9, 1, true},
    {"GSM_RSSI_LOW", 0x00BA, 1, true},
    {"GSM_RSSI_HIGH", 0x00BB, 1, true},
};
// Takes up at 0x00BC where kPage3 ends, one byte per row to 0x00D3. From 0x00BF on the labels are
// just decimal addresses: 0x00BF is 191 and 0x00D3 is 211.
constexpr Row kPage4[] = {
    {"GSM_RSSI_FOR_RESET", 0x00BC, 1, true},    {"TEL_LINE_FAIL_TIME_TO_START_COUNT", 0x00BD, 1, true},
    {"OFFSET_FOR_2WKP_EVENT", 0x00BE, 1, true}, {"EE_BANK0 + 191", 0x00BF, 1, true},
    {"EE_BANK0 + 192", 0x00C0, 1, true},        {"EE_BANK0 + 193", 0x00C1, 1, true},
    {"EE_BANK0 + 194", 0x00C2, 1, true},        {"EE_BANK0 + 195", 0x00C3, 1, true},
    {"EE_BANK0 + 196", 0x00C4, 1, true},        {"EE_BANK0 + 197", 0x00C5, 1, true},
    {"EE_BANK0 + 198", 0x00C6, 1, true},        {"EE_BANK0 + 199", 0x00C7, 1, true},
    {"EE_BANK0 + 200", 0x00C8, 1, true},        {"EE_BANK0 + 201", 0x00C9, 1, true},
    {"EE_BANK0 + 202", 0x00CA, 1, true},        {"EE_BANK0 + 203", 0x00CB, 1, true},
    {"EE_BANK0 + 204", 0x00CC, 1, true},        {"EE_BANK0 + 205", 0x00CD, 1, true},
    {"EE_BANK0 + 206", 0x00CE, 1, true},        {"EE_BANK0 + 207", 0x00CF, 1, true},
    {"EE_BANK0 + 208", 0x00D0, 1, true},        {"EE_BANK0 + 209", 0x00D1, 1, true},
    {"EE_BANK0 + 210", 0x00D2, 1, true},        {"EE_BANK0 + 211", 0x00D3, 1, true},
};
// Rows come in groups of seven bytes: a three-byte minimum, a three-byte maximum and a one-byte
// status. Group n, counted from 0, starts at 0x0B61 + 7 * n. The "not used" group keeps its place
// in that layout, and its repeated label means a row is told apart by its address, not by its
// name.
constexpr Row kPage5[] = {
    {"KEYPAD_MIN", 0x0B61, 3, true}, {"KEYPAD_MAX", 0x0B64, 3, true}, {"KEYPAD_STATUS", 0x0B67, 1, true},
    {"KEYFOB_MIN", 0x0B68, 3, true}, {"KEYFOB_MAX", 0x0B6B, 3, true}, {"KEYFOB_STATUS", 0x0B6E, 1, true},
    {"not used", 0x0B6F, 3, true},   {"not used", 0x0B72, 3, true},   {"not used", 0x0B75, 1, true},
};
// Carries on the seven-byte groups of kPage5 with groups 3 to 10. PIR_MIN, for example, opens
// group 4: 0x0B61 + 28 = 0x0B7D.
constexpr Row kPage6[] = {
    {"HAND_HELD_MIN", 0x0B76, 3, true},    {"HAND_HELD_MAX", 0x0B79, 3, true},
    {"HAND_HELD_STATUS", 0x0B7C, 1, true}, {"PIR_MIN", 0x0B7D, 3, true},
    {"PIR_MAX", 0x0B80, 3, true},          {"PIR_STATUS", 0x0B83, 1, true},
    {"MGNT_MIN", 0x0B84, 3, true},         {"MGNT_MAX", 0x0B87, 3, true},
    {"MGNT_STATUS", 0x0B8A, 1, true},      {"KEYPAD_PCODE_MIN", 0x0B8B, 3, true},
    {"KEYPAD_PCODE_MAX", 0x0B8E, 3, true}, {"KEYPAD_PCODE_STATUS", 0x0B91, 1, true},
    {"UNI_TRANS_MIN", 0x0B92, 3, true},    {"UNI_TRANS_MAX", 0x0B95, 3, true},
    {"UNI_TRANS_STATUD", 0x0B98, 1, true}, {"SMOKE_PCODE_MIN", 0x0B99, 3, true},
    {"SMOKE_PCODE_MAX", 0x0B9C, 3, true},  {"SMOKE_PCODE_STATUS", 0x0B9F, 1, true},
    {"SMOKE_2ID_MIN", 0x0BA0, 3, true},    {"SMOKE_2ID_MAX", 0x0BA3, 3, true},
    {"SMOKE_2ID_STATUS", 0x0BA6, 1, true}, {"FLOOD_PCODE_MIN", 0x0BA7, 3, true},
    {"FLOOD_PCODE_MAX", 0x0BAA, 3, true},  {"FLOOD_PCODE_STATUS", 0x0BAD, 1, true},
};
// Groups 11 to 14 end the series, the last being SIREN at 0x0B61 + 98 = 0x0BC3. The rows from
// 0x0BCA on follow no such grouping.
constexpr Row kPage7[] = {
    {"GAS_PCODE_MIN", 0x0BAE, 3, true},
    {"GAS_PCODE_MAX", 0x0BB1, 3, true},
    {"GAS_PCODE_STATUS", 0x0BB4, 1, true},
    {"PEND_WRIST_TRANS_MIN", 0x0BB5, 3, true},
    {"PEND_WRIST_TRANS_MAX", 0x0BB8, 3, true},
    {"PEND_WRIST_TRANS_STATUS", 0x0BBB, 1, true},
    {"not used", 0x0BBC, 3, true},
    {"not used", 0x0BBF, 3, true},
    {"not used", 0x0BC2, 1, true},
    {"SIREN_MIN", 0x0BC3, 3, true},
    {"SIREN_MAX", 0x0BC6, 3, true},
    {"SIREN_STATUS", 0x0BC9, 1, true},
    {"2WAY_SUPERVISION_OPTION", 0x0BCA, 1, true},
    {"ENROL_2WAY_UNUSED_MIN", 0x0BCB, 2, true},
    {"ENROL_2WAY_UNUSED_MAX", 0x0BCD, 2, true},
    {"ENROL_2WAY_UNUSED_STATUS", 0x0BD0, 0, true},
};
// The two rows adjoin: 0xE200 + 12 = 0xE20C, and 243 bytes from there end at 0xE2FE. These are the
// only rows whose flag is false, and far longer than the one to three bytes usual on the other
// pages.
constexpr Row kPage8[] = {
    {"EE_DBGLOG_Q_DATA_FORMAT", 0xE200, 12, false},
    {"EE_DBGLOG_Q", 0xE20C, 243, false},
};

}  // namespace

// Page numbers are fixed by the cases here, not by the table names, so a new table stays out of
// reach until it has a case. Page 9 has a title but no rows, so a caller must cope with an empty
// list. A negative number or one above 9 gets a page built from empty braces rather than an error.
FactoryParameterPage GetParameterPage(int page) {
    switch (page) {
    case 0: return {"RF", kPage0};
    case 1: return {"Panel", kPage1};
    case 2: return {"General", kPage2};
    case 3: return {"Dialer", kPage3};
    case 4: return {"Dialer2", kPage4};
    case 5: return {"Enroll by Tamper (T1)", kPage5};
    case 6: return {"Enroll by Tamper (T2)", kPage6};
    case 7: return {"Enroll by Tamper (T2+T3)", kPage7};
    case 8: return {"Debug Log", kPage8};
    case 9: return {"Hex File", {}};
    default: return {};
    }
}
