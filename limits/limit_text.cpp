/*
 * Turns a channel's values and limits into the texts the window shows: a limit in the channel's
 * display format unless that would change its number, and a value with its unit plus the level and
 * limit it passed.
 */
#include "limits/limit_text.h"

#include <charconv>

#include "decoding/channel_map.h"
#include "decoding/display_rule.h"
#include "frametext/text_format.h"

namespace quorvik1 {
namespace {

std::string withUnit(int channel, std::string number) {
  const std::string_view unit = channelInfo(channel).unit;
  if (!unit.empty()) {
    number += ' ';
    number += unit;
  }
  return number;
}

}  // namespace

std::string limitText(int channel, double limit) {
  std::string shown = displayValue(channel, limit);
  double readBack = 0;
  // If the shown text reads back as exactly the limit, no digit was lost; were 45.5 shown as "46",
  // the read-back 46 differs and the shortest exact form "45.5" is used instead.
  std::from_chars(shown.data(), shown.data() + shown.size(), readBack);
  if (readBack == limit) return shown;
  shown.clear();
  appendShortest(shown, limit);
  return shown;
}

std::string describeValue(int channel, double value, const LimitCheck& check) {
  std::string text = withUnit(channel, displayValue(channel, value));
  if (!check.outside()) return text;
  text += check.passed == LimitEnd::High ? ", above the " : ", below the ";
  text += check.level == LimitCheck::Level::Alarm ? "alarm" : "warning";
  text += " limit ";
  text += withUnit(channel, limitText(channel, check.limit));
  return text;
}

}  // namespace quorvik1
