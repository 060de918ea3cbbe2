#include "limits/limit_text.h"

#include <charconv>

#include "decoding/channel_map.h"
#include "decoding/display_rule.h"
#include "frametext/text_format.h"

namespace quorvik1 {
namespace {

std::string WithUnit(int channel, std::string number) {
  const std::string_view unit = Channel(channel).unit;
  if (!unit.empty()) {
    number += ' ';
    number += unit;
  }
  return number;
}

}  // namespace

std::string LimitText(int channel, double limit) {
  std::string shown = DisplayValue(channel, limit);
  double readBack = 0;
  std::from_chars(shown.data(), shown.data() + shown.size(), readBack);
  if (readBack == limit) return shown;
  shown.clear();
  AppendShortest(shown, limit);
  return shown;
}

std::string DescribeValue(int channel, double value, const LimitCheck& check) {
  std::string text = WithUnit(channel, DisplayValue(channel, value));
  if (!check.outside()) return text;
  text += check.passed == LimitEnd::High ? ", above the " : ", below the ";
  text += check.level == LimitCheck::Level::Alarm ? "alarm" : "warning";
  text += " limit ";
  text += WithUnit(channel, LimitText(channel, check.limit));
  return text;
}

}  // namespace quorvik1
