#pragma once
// The download code the session logs in with: the one stored in the
// settings profile (protected), else the open site's own.

#include <optional>
#include <string>

class CTarvDoc;
class ProfileSettings;

inline constexpr const char* kDownloadCodeSection = "Settings";
inline constexpr const char* kDownloadCodeEntry = "DownloadCode";

// The stored code; empty when none is stored.
std::string StoredDownloadCode(const ProfileSettings& settings);
// The stored code when there is one, else the value of the site's account
// table in its master download-code column; nothing when neither exists.
std::optional<std::string> StoredOrSiteDownloadCode(const ProfileSettings& settings, const CTarvDoc* document);
