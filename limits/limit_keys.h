#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "limits/limits.h"

namespace quorvik1 {

// The key of one limit in limits.ini: the channel's caption in capitals,
// blanks as "_", then WARN or ALARM and LOW or HIGH, as
// "BATTERY_VOLT_WARN_LOW" or "3.3V_CURR_ALARM_HIGH". Captions say which value
// is meant where a channel number would have to be looked up.
std::string limitKey(int channel, LimitRange range, LimitEnd end);

struct LimitKeyMeaning {
  int channel;
  LimitRange range;
  LimitEnd end;
};

// The limit a key names, in any letter case; nothing for a key that names
// none (channels never decoded have no keys).
std::optional<LimitKeyMeaning> parseLimitKey(std::string_view key);

}  // namespace quorvik1
