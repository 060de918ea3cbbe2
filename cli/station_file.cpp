#include "cli/station_file.h"

#include <cstdio>
#include <cstdlib>

#include "cli/command_error.h"

namespace quorvik1::cli {

StationFile ReadStationFile() {
  const std::string path = sharing::StationSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  const sharing::StationReading reading = sharing::ReadStationSettingsFile(path);
  for (const std::string& problem : reading.problems) std::fprintf(stderr, "quorvik1: %s\n", problem.c_str());
  return {reading.settings, path.empty() ? "station.ini" : Quoted(path)};
}

}  // namespace quorvik1::cli
