#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "sharing/station_settings.h"

namespace quorvik1::sharing {

using ReceptionTime = std::chrono::sys_time<std::chrono::milliseconds>;

// One archived frame as the network receives it.
struct FrameToShare {
  ReceptionTime received;
  std::string line;  // the beacon line's bytes as archived, without line end
};

// The form body (application/x-www-form-urlencoded) that shares frame from
// station, which must be complete (missingForUpload has nothing to say).
// version is the program's own, such as "0.2.0".
std::string uploadFormBody(const StationSettings& station, const FrameToShare& frame, std::string_view version);

// Every byte but the unreserved ones (letters, digits, "-._~") as %XX, so
// "/" and "+" arrive as themselves.
std::string percentEncoded(std::string_view text);

// YYYY-MM-DDThh:mm:ss.sssZ
std::string utcTimestamp(ReceptionTime time);

}  // namespace quorvik1::sharing
