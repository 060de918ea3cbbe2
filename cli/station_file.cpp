/*
 * Loads the station settings for the commands that need them, naming unusable lines without
 * stopping.
 */
#include "cli/station_file.h"

#include <cstdio>
#include <cstdlib>

#include "cli/command_error.h"

namespace quorvik1::cli {

StationFile readStationFile() {
  const std::string path = sharing::stationSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  const sharing::StationReading reading = sharing::readStationSettingsFile(path);
  for (const std::string& problem : reading.problems) std::fprintf(stderr, "quorvik1: %s\n", problem.c_str());
  // The quoted path, or the bare name when no path could be built.
  return {reading.settings, path.empty() ? "station.ini" : inQuotes(path)};
}

}  // namespace quorvik1::cli
