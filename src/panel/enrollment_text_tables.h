#pragma once
// The fixed vocabulary of the enrollment layer: names of the library's data
// codes and error codes, enrollment results, device numbers, routes and the
// short value texts the device tables, the keypad and the update objects
// show. None is translated. Callers check their index against the table's
// size, or use TextAt, which answers an empty text outside it.

#include <array>
#include <span>
#include <string>

inline constexpr int kDataCodeNameCount = 67;
inline constexpr int kErrorCodeNameCount = 16;
inline constexpr int kEnrollmentResultCount = 18;
inline constexpr int kDeviceNumberNameCount = 24;
inline constexpr int kRouteNameCount = 4;
inline constexpr int kDiagnosticValueCount = 67;
inline constexpr int kChannelTextCount = 51;  // "0" to "50", from index 16 of the diagnostic texts
inline constexpr int kDeviceModeCount = 10;

extern const std::array<const char*, kDataCodeNameCount> dataCodeNames;
extern const std::array<const char*, kErrorCodeNameCount> errorCodeNames;
extern const std::array<const char*, kEnrollmentResultCount> enrollmentResultTexts;
extern const std::array<const char*, kDeviceNumberNameCount> deviceNumberNames;
extern const std::array<const char*, kDeviceNumberNameCount> deviceNumberKeys;
extern const std::array<const char*, kRouteNameCount> routeNames;
extern const std::array<const char*, 2> noYesTexts;
extern const std::array<const char*, 2> disableEnableTexts;
extern const std::array<const char*, kDiagnosticValueCount> diagnosticValueTexts;
extern const std::array<const char*, kDeviceModeCount> deviceModeNames;

// Entry index of a table; empty outside it.
std::string TextAt(std::span<const char* const> table, int index);
