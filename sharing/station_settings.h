#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvik1::sharing {

inline constexpr std::string_view kDefaultUploadUrl = "https://db.satnogs.org/api/telemetry/";

// Who this station is and where it stands, as the network wants to know it
// with every frame. Read from station.ini; the window's Station dialog
// writes it.
struct StationSettings {
  std::string callsign;
  std::optional<double> latitude;   // decimal degrees, north positive
  std::optional<double> longitude;  // decimal degrees, east positive
  std::optional<unsigned> noradId;
  std::string uploadUrl{kDefaultUploadUrl};
  bool shareFromWindow = false;  // the window sends as frames arrive
};

// The settings and a message for every line that could not be used; a bad
// line leaves the setting it names as it was. An empty value leaves
// LATITUDE, LONGITUDE or NORAD_ID unset.
struct StationReading {
  StationSettings settings;
  std::vector<std::string> problems;
};

StationReading readStationSettings(std::istream& in);

// Takes one setting by its key (CALLSIGN, LATITUDE, ... in any letter case)
// into settings, as a line of station.ini would; or says what is wrong with
// the key or the value, and leaves settings as they were.
std::optional<std::string> applyStationSetting(std::string_view key, std::string_view value, StationSettings& settings);

// A file that does not exist holds the defaults; one that cannot be read is
// a problem.
StationReading readStationSettingsFile(const std::string& path);

// What is still missing before anything may be sent, as one sentence; none
// when the station is complete. A position of 0, 0 counts as unset.
std::optional<std::string> missingForUpload(const StationSettings& settings);

inline constexpr std::string_view kCallsignKey = "CALLSIGN";
inline constexpr std::string_view kLatitudeKey = "LATITUDE";
inline constexpr std::string_view kLongitudeKey = "LONGITUDE";
inline constexpr std::string_view kNoradIdKey = "NORAD_ID";
inline constexpr std::string_view kUploadUrlKey = "UPLOAD_URL";
inline constexpr std::string_view kShareKey = "SHARE_FRAMES";

// The text of station.ini for these settings, as readStationSettings reads
// it back.
std::string stationSettingsText(const StationSettings& settings);

// $XDG_CONFIG_HOME/quorvik1/station.ini, or ~/.config/quorvik1/station.ini
// when that is unset or not absolute; empty when neither is known.
std::string stationSettingsPath(const char* xdgConfigHome, const char* home);

}  // namespace quorvik1::sharing
