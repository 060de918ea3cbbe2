#pragma once

#include <string>

#include "limits/limits.h"

namespace quorvik1 {

// A limit as the value boxes show the channel's numbers ("4.40"), unless
// that would hide a digit of it ("45.5" on a channel shown whole).
std::string limitText(int channel, double limit);

// A value with its unit, and where it has left a range, which limit it
// passed: "4.46 V, above the warning limit 4.40 V". Colour never says this
// alone: tool tips and the accessible texts carry these words.
std::string describeValue(int channel, double value, const LimitCheck& check);

}  // namespace quorvik1
