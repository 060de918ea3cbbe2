#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvik1::sharing {

// Why frames may not be sent to url, or none. Frames go out over HTTPS
// only; plain HTTP is allowed to this machine's loopback addresses alone, so
// a local test server can stand in for the network.
std::optional<std::string> uploadUrlRefusal(std::string_view url);

}  // namespace quorvik1::sharing
