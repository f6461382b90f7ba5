/*
 * Holds the texts shown for numeric codes, and one bounds-checked way to read them. In most tables
 * the position is the code, so an entry put in or taken out in the middle shifts the meaning of
 * all that follow. The array sizes are fixed by constants declared elsewhere: too many entries
 * fail to compile, while too few leave null pointers at the end, which TextAt turns into empty
 * texts.
 */
#include "panel/enrollment_text_tables.h"

// Indexed by data code. The last entry, None_found, stands at 66, the same number DeviceQueries
// uses for no running query, so a new name can't simply be added before it. Not_Used has to stay
// as well, since it holds position 38 for the codes behind it.
const std::array<const char*, kDataCodeNameCount> dataCodeNames = {
    "LQS_24H",
    "NOW_LQS",
    "DEV_CFG",
    "PROTOCOL_VER",
    "DEV_CHANNEL",
    "WALK_TEST",
    "TQX_ERROR",
    "DEV_STATE",
    "PRE_ENROLLED_DEV",
    "ONE_WAY_TROUBLE",
    "TAMPER_TROUBLE",
    "TAMPER_MEMORY",
    "AC_TROUBLE",
    "LOW_BATTERY",
    "SUPERVISION_TROUBLE",
    "GPRS_KEEP_ALIVE",
    "HEAT_Trouble",
    "HEAT_ALARM",
    "HEAT_Open",
    "ZONES_ALARMS",
    "Smoke_Trouble",
    "Smoke_ALARM",
    "Smoke_Open",
    "GET_Field",
    "Open_Zones",
    "Bypass_zones",
    "Clean_me_Trouble",
    "Temperature_Freezer_Alerts",
    "Temperature_Freezer_Memory",
    "Enrolled",
    "Zones_trouble",
    "Devices_subtype",
    "Devices Assigned Partition",
    "Zones_Name",
    "Max_supported_devs",
    "GSM_status",
    "CP_Status",
    "Add_Remove_Dev",
    "Not_Used",
    "Output_Unit_Cmd",
    "Output_unit_Trouble",
    "Log_Device_offset",
    "EN_event_log",
    "Report_Log_Offset",
    "Device_Not_Updated",
    "Zones_Security_Type",
    "Last_Repeater",
    "Freezing_Alert",
    "Freezing_Memory",
    "Cold_Alert",
    "Cold_Memory",
    "Hot_Alert",
    "Hot_Memory",
    "EE_Parameter",
    "RPRT_Event_Log",
    "Debug_Log",
    "Task_Status",
    "Status_Change",
    "Masking_Trouble",
    "Skyl_Camera",
    "EEPROM_By_Address",
    "Temperature_Degree",
    "Siren_Activation",
    "LED_Activation",
    "Notification_Period",
    "Device_Protocol_Version",
    "None_found",
};

// Indexed by error code, with 0 for no error and 15 for the last entry.
const std::array<const char*, kErrorCodeNameCount> errorCodeNames = {
    "TQX_NO_ERR",
    "TQX_ERR_INVALID_LENGTH",
    "TQX_ERR_INVALID_MTYPE",
    "TQX_ERR_INVALID_DCODE",
    "TQX_ERR_NOT_LOGIN",
    "TQX_ERR_TLV_VALUE_NOT_SUPPORTED",
    "TQX_ERR_UNKNOWN_GROUP_MODE",
    "TQX_ERR_WRONG_CODE",
    "TQX_ERR_TLV_TYPE_NOT_SUPPORTED",
    "TQX_ERR_TLV_WRONG_LEN",
    "TQX_ERR_TLV_NOT_SUPPORT_MODE",
    "TQX_ERR_EE_INDEX_INVALID",
    "TQX_ERR_EE_NO_PERMISSION",
    "TQX_ERR_DENY_NEW_REQUEST_DURING_TX",
    "TQX_ERR_DENY_BY_TASK",
    "TQX_ERR_DEVICE_NOT_ACTIVATED",
};

// Entry 0 blanks the dialog's result line; 14 and 15 say the same.
const std::array<const char*, kEnrollmentResultCount> enrollmentResultTexts = {
    "                                                            ",
    "Enrollment Completed",
    "Pre Enroll Data doesn't match sync data",
    "known(old) device is asking to be enrolled",
    "No enough memory to save the new device",
    "Enrollment Completed after sync",
    "Not pre Enrollment Dev failed to sync",
    "Tvx won't accept device other than the type defined in MMI",
    "Wrong Neds",
    "Pre Enroll Data saved",
    "Error: Zero Long ID",
    "CP isn't ready to enroll devices",
    "Required device number is already occupied by another device",
    "Required device number is invalid",
    "Rejected from unknown Reason. Should not actually occur.",
    "Rejected from unknown Reason. Should not actually occur.",
    "Rejected - incompatible customer ID",
    "enrolled degraded device",
};

// Each text must begin with its three-digit number, zeros included, because GetDeviceNumberLabel
// cuts the first three characters off as the lookup key. "050 Wire" is therefore found under
// "050".
const std::array<const char*, kDeviceNumberNameCount> deviceNumberNames = {
    "000 Proxy",           "050 Wire",           "100 Contact",      "101 Contact Aux", "120 Motion",
    "122 Motion curtain",  "123 Motion v am",    "140 Camera",       "150 Motion Dual", "160 Glass Break",
    "200 Smoke",           "230 Smoke and heat", "240 Flood",        "250 Temperature", "300 Keyfobe",
    "301 Keyfobe arm led", "370 Keypad",         "371 Prox keypad",  "374 LCD Keypad",  "375 LCD PGR Keypad",
    "400 Siren In",        "410 Siren Outdoor",  "411 Siren Out AC", "430 Repeater",
};

// Runs parallel to the texts above: position 13 holds "250" here and "250 Temperature" there. A
// change to one list needs the same change at the same position in the other.
const std::array<const char*, kDeviceNumberNameCount> deviceNumberKeys = {
    "000", "050", "100", "101", "120", "122", "123", "140", "150", "160", "200", "230",
    "240", "250", "300", "301", "370", "371", "374", "375", "400", "410", "411", "430",
};

// The last one is route value 255.
const std::array<const char*, kRouteNameCount> routeNames = {"repeater#1", "repeater#2", "repeater#3",
                                                             "direct channeling"};

// In this pair and the next, position 0 is the negative word, so a 0 or 1 flag can serve as the
// index.
const std::array<const char*, 2> noYesTexts = {"No", "Yes"};
const std::array<const char*, 2> disableEnableTexts = {"Disable", "Enable"};

// Signal strength and diagnostic results, the configuration and walk-test
// words, then the RF channel numbers 0 to 50.
const std::array<const char*, kDiagnosticValueCount> diagnosticValueTexts = {
    "Poor",       "Good",       "Strong",     "Bad",       "One Way", "No Connnection",
    "No Result",  "Not Tested", "Pre Enroll", "Too Early", "Updated", "Not Updated",
    "In process", "Idle",       "Not Tested", "Tested",    "0",       "1",
    "2",          "3",          "4",          "5",         "6",       "7",
    "8",          "9",          "10",         "11",        "12",      "13",
    "14",         "15",         "16",         "17",        "18",      "19",
    "20",         "21",         "22",         "23",        "24",      "25",
    "26",         "27",         "28",         "29",        "30",      "31",
    "32",         "33",         "34",         "35",        "36",      "37",
    "38",         "39",         "40",         "41",        "42",      "43",
    "44",         "45",         "46",         "47",        "48",      "49",
    "50",
};

// Indexed by mode number from 0, so 5 gives "Walk test".
const std::array<const char*, kDeviceModeCount> deviceModeNames = {
    "N/A", "Default", "Set", "Unset", "Shabbat", "Walk test", "Diagnostic", "Rest.2 Set", "Rest.2 Unset", "Loc.Diag",
};

// The index is a position in the table, which isn't always the raw value. In the diagnostic texts
// 16 words come first, so RF channel 11 is at 16 + 11 = 27. Route value 255 lies outside the four
// route names and gives an empty text unless the caller maps it to position 3 first.
std::string TextAt(std::span<const char* const> table, int index) {
    // The range is tested before the entry is read, and the null test is needed because a
    // std::string must not be built from a null pointer. An empty result doesn't tell a bad index
    // from an unfilled entry.
    if (index < 0 || static_cast<std::size_t>(index) >= table.size() || !table[static_cast<std::size_t>(index)])
        return {};
    return table[static_cast<std::size_t>(index)];
}
