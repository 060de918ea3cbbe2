/*
 * Reads station.ini line by line into StationSettings, writes the same settings back as text, says
 * what an upload still lacks, and finds where the file lives. Each KEY = value line goes through
 * problemIn to applyStationSetting, which picks a rule from kRules by key. A rule either stores
 * the value or returns a message, so a bad line leaves the earlier value in place.
 * readStationSettingsFile wraps readStationSettings with file checks and prefixes every message
 * with the path.
 */
#include "sharing/station_settings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "frametext/text_format.h"
#include "settings/settings_rules.h"
#include "sharing/upload_url.h"

namespace quorvik1::sharing {
namespace {

constexpr std::string_view kYes = "YES";
constexpr std::string_view kNo = "NO";

std::string inQuotes(std::string_view text) { return "'" + std::string(text) + "'"; }

// Accepts only an unsigned decimal that fills the whole text and is not zero: "25544" gives 25544,
// while "", "0", "-5", "+5", "12a" and a number too big for unsigned all give none.
std::optional<unsigned> wholeReadDecimal(std::string_view text) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value == 0) return std::nullopt;
  return value;
}

// Each key's rule: takes the value into settings, or says what is wrong
// with it.
using Rule = std::optional<std::string> (*)(std::string_view value, StationSettings& settings);

// Any byte from 0x20 up except DEL is kept, so spaces and UTF-8 letters pass; a control character,
// newline included, is refused, so a callsign read here cannot split its line when
// stationSettingsText writes it back.
std::optional<std::string> readCallsign(std::string_view value, StationSettings& settings) {
  for (const char c : value) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "CALLSIGN holds a control character";
  }
  settings.callsign = std::string(value);
  return std::nullopt;
}

// Shared by latitude and longitude: an empty value clears the setting, and anything readDecimal
// cannot read or whose size exceeds limit is refused with the range, e.g. LATITUDE = 91 gives
// "LATITUDE needs decimal degrees from -90 to 90 (north positive), not '91'".
std::optional<std::string> readDegrees(std::string_view value, std::optional<double>& degrees, std::string_view key,
                                       double limit, std::string_view positive) {
  if (value.empty()) {
    degrees.reset();
    return std::nullopt;
  }
  const std::optional<double> number = readDecimal(value);
  if (!number || std::fabs(*number) > limit) {
    return std::string(key) + " needs decimal degrees from -" + std::to_string(static_cast<int>(limit)) + " to " +
           std::to_string(static_cast<int>(limit)) + " (" + std::string(positive) + " positive), not " +
           inQuotes(value);
  }
  degrees = *number;
  return std::nullopt;
}

std::optional<std::string> readLatitude(std::string_view value, StationSettings& settings) {
  return readDegrees(value, settings.latitude, kLatitudeKey, 90, "north");
}

std::optional<std::string> readLongitude(std::string_view value, StationSettings& settings) {
  return readDegrees(value, settings.longitude, kLongitudeKey, 180, "east");
}

// An empty value clears NORAD_ID, which is how stationSettingsText writes an unset one; otherwise
// the value must pass wholeReadDecimal, so 0 is refused.
std::optional<std::string> readNoradId(std::string_view value, StationSettings& settings) {
  if (value.empty()) {
    settings.noradId.reset();
    return std::nullopt;
  }
  const std::optional<unsigned> number = wholeReadDecimal(value);
  if (!number) return "NORAD_ID needs the satellite's catalogue number, not " + inQuotes(value);
  settings.noradId = *number;
  return std::nullopt;
}

// On refusal the message is prefixed with the key, and uploadUrl keeps its earlier value or the
// default.
std::optional<std::string> readUploadUrl(std::string_view value, StationSettings& settings) {
  if (std::optional<std::string> refusal = uploadUrlRefusal(value)) return "UPLOAD_URL: " + *refusal;
  settings.uploadUrl = std::string(value);
  return std::nullopt;
}

std::optional<std::string> readShare(std::string_view value, StationSettings& settings) {
  if (settingsKeyIs(value, kYes)) {
    settings.shareFromWindow = true;
  } else if (settingsKeyIs(value, kNo)) {
    settings.shareFromWindow = false;
  } else {
    return "SHARE_FRAMES needs YES or NO, not " + inQuotes(value);
  }
  return std::nullopt;
}

// Searched in this order by applyStationSetting; the unknown-key message lists these six keys by
// hand, so it must change with this table.
constexpr std::array<std::pair<std::string_view, Rule>, 6> kRules{{
    {kCallsignKey, readCallsign},
    {kLatitudeKey, readLatitude},
    {kLongitudeKey, readLongitude},
    {kNoradIdKey, readNoradId},
    {kUploadUrlKey, readUploadUrl},
    {kShareKey, readShare},
}};

// Blank and comment lines give no message; a line without "=" is quoted whole.
std::optional<std::string> problemIn(std::string_view line, StationSettings& settings) {
  const SettingsLine split = splitSettingsLine(line);
  switch (split.kind) {
    case SettingsLine::Kind::Empty:
    case SettingsLine::Kind::Comment:
      return std::nullopt;
    case SettingsLine::Kind::NoEquals:
      return "no KEY = value in " + inQuotes(line);
    case SettingsLine::Kind::Entry:
      break;
  }
  return applyStationSetting(split.key, split.value, settings);
}

// The shortest text that reads back as the same number, in any locale.
std::string degreesText(double degrees) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), degrees);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::optional<std::string> applyStationSetting(std::string_view key, std::string_view value,
                                               StationSettings& settings) {
  for (const auto& [name, rule] : kRules) {
    if (settingsKeyIs(key, name)) return rule(value, settings);
  }
  return "unknown key " + inQuotes(key) +
         ": choose CALLSIGN, LATITUDE, LONGITUDE, NORAD_ID, UPLOAD_URL or SHARE_FRAMES";
}

StationReading readStationSettings(std::istream& in) {
  StationReading reading;
  std::size_t lineNumber = 0;
  forEachSettingsLine(in, [&reading, &lineNumber](std::string_view line) {
    ++lineNumber;
    if (std::optional<std::string> problem = problemIn(line, reading.settings)) {
      reading.problems.push_back("line " + std::to_string(lineNumber) + ": " + *problem);
    }
  });
  return reading;
}

StationReading readStationSettingsFile(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // A missing file is no problem: the reading holds the defaults and no messages. The error_code
  // keeps status from throwing; other failures fall through to the open below.
  if (status.type() == std::filesystem::file_type::not_found) return {};
  std::ifstream in(path, std::ios::binary);
  // A directory can open as an ifstream on some systems, so it is refused here along with a file
  // that would not open.
  if (!in || std::filesystem::is_directory(status)) {
    StationReading reading;
    reading.problems.push_back("cannot read " + path);
    return reading;
  }
  StationReading reading = readStationSettings(in);
  // bad() marks a read error rather than end of file, so the settings read up to that point are
  // kept beside the message.
  if (in.bad()) reading.problems.push_back("reading failed part of the way");
  for (std::string& problem : reading.problems) problem = path + ": " + problem;
  return reading;
}

std::optional<std::string> missingForUpload(const StationSettings& settings) {
  std::vector<std::string_view> missing;
  if (settings.callsign.empty()) missing.push_back(kCallsignKey);
  // Both unset, either one unset, or both exactly zero count as no position, and then LATITUDE and
  // LONGITUDE are both named.
  const bool unsetPosition =
      !settings.latitude || !settings.longitude || (*settings.latitude == 0 && *settings.longitude == 0);
  if (unsetPosition) {
    missing.push_back(kLatitudeKey);
    missing.push_back(kLongitudeKey);
  }
  if (!settings.noradId) missing.push_back(kNoradIdKey);
  if (missing.empty()) return std::nullopt;
  // Joins with commas and a final "and": CALLSIGN, LATITUDE and LONGITUDE missing gives "the
  // station is not set up: set CALLSIGN, LATITUDE and LONGITUDE (0, 0 counts as unset)".
  std::string sentence = "the station is not set up: set ";
  for (std::size_t i = 0; i < missing.size(); ++i) {
    if (i > 0) sentence += i + 1 == missing.size() ? " and " : ", ";
    sentence += missing[i];
  }
  if (unsetPosition) sentence += " (0, 0 counts as unset)";
  return sentence;
}

std::string stationSettingsText(const StationSettings& settings) {
  std::string text = "# The station that shares the frames it hears; the window's Station dialog writes this file.\n";
  const auto entry = [&text](std::string_view key, std::string_view value) {
    text += std::string(key) + " = " + std::string(value) + "\n";
  };
  entry(kCallsignKey, settings.callsign);
  // An unset coordinate or NORAD_ID is written as an empty value, which the read rules take back
  // as unset.
  entry(kLatitudeKey, settings.latitude ? degreesText(*settings.latitude) : "");
  entry(kLongitudeKey, settings.longitude ? degreesText(*settings.longitude) : "");
  entry(kNoradIdKey, settings.noradId ? std::to_string(*settings.noradId) : "");
  entry(kUploadUrlKey, settings.uploadUrl);
  entry(kShareKey, settings.shareFromWindow ? kYes : kNo);
  return text;
}

// Only absolute paths are used: XDG_CONFIG_HOME "/cfg" gives "/cfg/quorvik1/station.ini"; if that
// is unset or relative, HOME "/h" gives "/h/.config/quorvik1/station.ini"; otherwise the result is
// empty.
std::string stationSettingsPath(const char* xdgConfigHome, const char* home) {
  constexpr std::string_view kRelative = "quorvik1/station.ini";
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/')
    return std::string(xdgConfigHome) + "/" + std::string(kRelative);
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/" + std::string(kRelative);
  return {};
}

}  // namespace quorvik1::sharing
