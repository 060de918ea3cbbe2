#pragma once

#include <string>

#include "sharing/station_settings.h"

namespace quorvik1::cli {

struct StationFile {
  sharing::StationSettings settings;
  std::string path;  // for messages; "station.ini" when no place is known
};

// station.ini from under $XDG_CONFIG_HOME (or ~/.config); every line that
// cannot be used is named on standard error.
StationFile readStationFile();

}  // namespace quorvik1::cli
