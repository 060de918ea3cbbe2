/*
 * Tests reading, writing and locating the station settings file that uploads depend on.
 * readStationSettings parses text into a StationReading, which holds the settings and one problem
 * per bad line. missingForUpload then says what still blocks an upload, and stationSettingsText
 * writes settings back as text that reads the same. readStationSettingsFile puts the file path in
 * front of each problem, and stationSettingsPath places the file under the XDG config folder.
 */
#include "sharing/station_settings.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/scratch_folder.h"

namespace quorvik1::sharing {
namespace {

// Wraps text in a stream so each test can give the file contents inline.
StationReading read(const std::string& text) {
  std::istringstream in(text);
  return readStationSettings(in);
}

TEST(StationSettings, ReadsEveryKeyInAnyCaseWithCommentsAndCrLf) {
  const StationReading reading = read(
      "# my station\r\n"
      "callsign = VK2ABC/P\r\n"
      "\r\n"
      "LATITUDE = -33.86785\r\n"
      "Longitude=151.20732\r\n"
      "NORAD_ID = 99901\r\n"
      "UPLOAD_URL = https://example.org/api/telemetry/\r\n"
      "SHARE_FRAMES = yes");
  // The streamed front() is evaluated only when the check fails, that is, only when problems is
  // not empty.
  EXPECT_TRUE(reading.problems.empty()) << reading.problems.front();
  const StationSettings& s = reading.settings;
  EXPECT_EQ(s.callsign, "VK2ABC/P");
  // Exact equality holds because the same decimal text is parsed to the same double on both sides.
  EXPECT_EQ(s.latitude, -33.86785);
  EXPECT_EQ(s.longitude, 151.20732);
  EXPECT_EQ(s.noradId, 99901u);
  EXPECT_EQ(s.uploadUrl, "https://example.org/api/telemetry/");
  // SHARE_FRAMES is the key that sets shareFromWindow.
  EXPECT_TRUE(s.shareFromWindow);
  EXPECT_EQ(missingForUpload(s), std::nullopt);
}

TEST(StationSettings, DefaultsSendNothingAndToTheNetwork) {
  // Empty text gives the defaults: nothing is shared from the window, and the address is
  // kDefaultUploadUrl.
  const StationSettings defaults = read("").settings;
  EXPECT_EQ(defaults.uploadUrl, kDefaultUploadUrl);
  EXPECT_FALSE(defaults.shareFromWindow);
  // All missing parts are named at once, joined with commas and a final 'and'.
  EXPECT_EQ(missingForUpload(defaults),
            "the station is not set up: set CALLSIGN, LATITUDE, LONGITUDE and NORAD_ID (0, 0 counts as unset)");
}

struct BadLineCase {
  const char* line;
  const char* problem;
};

TEST(StationSettings, BadLinesAreNamedAndLeaveTheSettingAsItWas) {
  const BadLineCase cases[] = {
      {"CALLSIGN", "line 2: no KEY = value in 'CALLSIGN'"},
      {"CALL = X",
       "line 2: unknown key 'CALL': choose CALLSIGN, LATITUDE, LONGITUDE, NORAD_ID, UPLOAD_URL or SHARE_FRAMES"},
      {"LATITUDE = 33.8S", "line 2: LATITUDE needs decimal degrees from -90 to 90 (north positive), not '33.8S'"},
      {"LATITUDE = 90.5", "line 2: LATITUDE needs decimal degrees from -90 to 90 (north positive), not '90.5'"},
      {"LATITUDE = 3,5", "line 2: LATITUDE needs decimal degrees from -90 to 90 (north positive), not '3,5'"},
      {"LONGITUDE = -180.01",
       "line 2: LONGITUDE needs decimal degrees from -180 to 180 (east positive), not '-180.01'"},
      {"LONGITUDE = nan", "line 2: LONGITUDE needs decimal degrees from -180 to 180 (east positive), not 'nan'"},
      {"NORAD_ID = 0", "line 2: NORAD_ID needs the satellite's catalogue number, not '0'"},
      {"NORAD_ID = -5", "line 2: NORAD_ID needs the satellite's catalogue number, not '-5'"},
      {"NORAD_ID = 99999999999", "line 2: NORAD_ID needs the satellite's catalogue number, not '99999999999'"},
      {"CALLSIGN = A\tB", "line 2: CALLSIGN holds a control character"},
      {"UPLOAD_URL = http://db.example.org/",
       "line 2: UPLOAD_URL: 'http://db.example.org/' is plain http: frames go out over https only (http only to this "
       "machine)"},
      {"UPLOAD_URL = ftp://example.org/", "line 2: UPLOAD_URL: 'ftp://example.org/' is no https address"},
      {"SHARE_FRAMES = sometimes", "line 2: SHARE_FRAMES needs YES or NO, not 'sometimes'"},
  };
  // A complete station follows the bad line, so a passing missingForUpload shows reading went on
  // past the problem.
  const std::string good = "CALLSIGN = DL1AB\nLATITUDE = 50\nLONGITUDE = 8\nNORAD_ID = 7\n";
  for (const auto& c : cases) {
    // The bad line comes second; the good lines after it still count.
    const StationReading reading = read("# first\n" + std::string(c.line) + "\n" + good);
    ASSERT_EQ(reading.problems.size(), 1u) << c.line;
    EXPECT_EQ(reading.problems[0], c.problem);
    EXPECT_EQ(missingForUpload(reading.settings), std::nullopt) << c.line;
    // No case sets a usable address, so even the refused UPLOAD_URL values leave the default in
    // place.
    EXPECT_EQ(reading.settings.uploadUrl, kDefaultUploadUrl) << c.line;
  }
}

TEST(StationSettings, UploadNeedsCallsignPositionAndSatellite) {
  const struct {
    const char* text;
    const char* missing;
  } cases[] = {
      {"LATITUDE=1\nLONGITUDE=2\nNORAD_ID=3", "set CALLSIGN"},
      {"CALLSIGN=X\nLATITUDE=0\nLONGITUDE=0\nNORAD_ID=3", "set LATITUDE and LONGITUDE (0, 0 counts as unset)"},
      {"CALLSIGN=X\nLATITUDE=12\nNORAD_ID=3", "set LATITUDE and LONGITUDE (0, 0 counts as unset)"},
      {"CALLSIGN=X\nLATITUDE=1\nLONGITUDE=2\nLATITUDE=", "set LATITUDE, LONGITUDE and NORAD_ID (0, 0 counts as unset)"},
      {"CALLSIGN=X\nLATITUDE=1\nLONGITUDE=2", "set NORAD_ID"},
  };
  // Position is named as the pair LATITUDE and LONGITUDE whenever either is unset; in the fourth
  // case the empty LATITUDE= clears the earlier 1, so position and satellite are both missing.
  for (const auto& c : cases) {
    const std::optional<std::string> missing = missingForUpload(read(c.text).settings);
    ASSERT_TRUE(missing) << c.text;
    EXPECT_EQ(*missing, "the station is not set up: " + std::string(c.missing)) << c.text;
  }
  // Only both at zero is unset: a station on the equator or the prime meridian is real.
  EXPECT_EQ(missingForUpload(read("CALLSIGN=X\nLATITUDE=0\nLONGITUDE=-0.1\nNORAD_ID=3").settings), std::nullopt);
}

TEST(StationSettings, WrittenTextReadsBackTheSame) {
  StationSettings settings;
  // A slash, a plus, a space and a non-ASCII letter check that the written form keeps each of them
  // as it is.
  settings.callsign = "VK2ABC/P+1 é";
  // Nine decimals check that the written number keeps full precision, since the value read back
  // must equal it exactly.
  settings.latitude = -33.867851234;
  settings.longitude = 0.1;
  settings.noradId = 43017;
  settings.uploadUrl = "http://127.0.0.1:8080/api/";
  settings.shareFromWindow = true;
  const StationReading reading = read(stationSettingsText(settings));
  EXPECT_TRUE(reading.problems.empty());
  EXPECT_EQ(reading.settings.callsign, settings.callsign);
  EXPECT_EQ(reading.settings.latitude, settings.latitude);
  EXPECT_EQ(reading.settings.longitude, settings.longitude);
  EXPECT_EQ(reading.settings.noradId, settings.noradId);
  EXPECT_EQ(reading.settings.uploadUrl, settings.uploadUrl);
  EXPECT_TRUE(reading.settings.shareFromWindow);

  // Unset fields must be written so they read back empty rather than as zeros that would count as
  // set.
  const StationReading unset = read(stationSettingsText(StationSettings{}));
  EXPECT_TRUE(unset.problems.empty());
  EXPECT_FALSE(unset.settings.latitude);
  EXPECT_FALSE(unset.settings.noradId);
}

TEST(StationSettings, FileMissingIsDefaultsAndProblemsNameTheFile) {
  test::ScratchFolder folder;
  // A missing file is no problem: the reading holds the defaults and no problems.
  EXPECT_TRUE(readStationSettingsFile((folder / "station.ini").string()).problems.empty());
  test::writeBytes(folder / "station.ini", "CALLSIGN = X\nLATITUDE = north\n");
  const StationReading reading = readStationSettingsFile((folder / "station.ini").string());
  // A bad line does not undo the good line before it.
  EXPECT_EQ(reading.settings.callsign, "X");
  ASSERT_EQ(reading.problems.size(), 1u);
  EXPECT_EQ(reading.problems[0], (folder / "station.ini").string() +
                                     ": line 2: LATITUDE needs decimal degrees from -90 to 90 (north positive), not "
                                     "'north'");
  // A folder where the file should be cannot be read.
  std::filesystem::create_directory(folder / "folder.ini");
  // A directory in place of the file gives exactly one problem.
  EXPECT_EQ(readStationSettingsFile((folder / "folder.ini").string()).problems.size(), 1u);
}

TEST(StationSettings, PathFollowsXdgConfigHome) {
  // An absolute XDG_CONFIG_HOME is used; a null or relative one falls back to home plus .config;
  // with neither, the path is empty.
  EXPECT_EQ(stationSettingsPath("/x/cfg", "/home/me"), "/x/cfg/quorvik1/station.ini");
  EXPECT_EQ(stationSettingsPath(nullptr, "/home/me"), "/home/me/.config/quorvik1/station.ini");
  EXPECT_EQ(stationSettingsPath("relative", "/home/me"), "/home/me/.config/quorvik1/station.ini");
  EXPECT_EQ(stationSettingsPath(nullptr, nullptr), "");
}

}  // namespace
}  // namespace quorvik1::sharing
