#include "limits/limit_keys.h"

#include <array>

#include "decoding/channel_map.h"
#include "settings/settings_rules.h"

namespace quorvik1 {
namespace {

constexpr std::array kRanges{LimitRange::Warning, LimitRange::Alarm};
constexpr std::array kEnds{LimitEnd::Low, LimitEnd::High};

std::string_view rangeWord(LimitRange range) { return range == LimitRange::Warning ? "WARN" : "ALARM"; }
std::string_view endWord(LimitEnd end) { return end == LimitEnd::Low ? "LOW" : "HIGH"; }

std::string captionKey(const ChannelInfo& channel) {
  std::string key(channel.caption);
  for (char& c : key) {
    if (c == ' ') c = '_';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

}  // namespace

std::string limitKey(int channel, LimitRange range, LimitEnd end) {
  std::string key = captionKey(channelInfo(channel));
  key += '_';
  key += rangeWord(range);
  key += '_';
  key += endWord(end);
  return key;
}

// Twenty-two channels of four keys each: trying every key is cheaper to
// read than any index over them, and a file holds a few dozen lines.
std::optional<LimitKeyMeaning> parseLimitKey(std::string_view key) {
  for (const ChannelInfo& channel : kChannelMap) {
    if (channel.kind != ChannelKind::Value) continue;
    for (const LimitRange range : kRanges) {
      for (const LimitEnd end : kEnds) {
        if (settingsKeyIs(key, limitKey(channel.number, range, end))) {
          return LimitKeyMeaning{channel.number, range, end};
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace quorvik1
