#pragma once
// Where the server mode's settings live in the profile: the general values
// of section "Advance\Server", and one section per kind of call with the
// tables to upload and the steps of the call.

namespace server_profile {

inline constexpr const char* kSection = "Advance\\Server";
inline constexpr const char* kStartOfWorkingTime = "StartOfWorkingTime";
inline constexpr const char* kEndOfWorkingTime = "EndOfWorkingTime";
inline constexpr const char* kSaveToFolder = "ServerSaveToFolder";
inline constexpr const char* kIntervalNew = "PerodicIntervalNew";
inline constexpr const char* kIntervalOld = "PerodicIntervalOld";
inline constexpr const char* kCallerId = "CallerID";
inline constexpr const char* kCallerIdModemString = "CallerIDModemString";

// Kind 0: the first call of an account the sites store does not know;
// kind 1: the periodic calls of known accounts.
inline constexpr const char* kFirstCallSection = "Advance\\Server\\On First Time";
inline constexpr const char* kPeriodicSection = "Advance\\Server\\Periodic";
inline constexpr const char* kCustomizeFullTransfer = "CustomizeFullTransfer";
inline constexpr const char* kTablesList = "Tables List";
inline constexpr const char* kUpdateTimeAndDate = "Update Time And Date";
inline constexpr const char* kGetSystemStatus = "Get System Status";

// "Tables List" holds one digit per table id below this.
inline constexpr int kTablesListLength = 60;

inline const char* KindSection(int kind) { return kind == 0 ? kFirstCallSection : kPeriodicSection; }

}  // namespace server_profile
