#include "frametext/channel_texts.h"

#include <bit>
#include <cstring>

namespace quorvik1 {
namespace {

std::uint64_t keyOf(std::string_view status) { return reinterpret_cast<std::uintptr_t>(status.data()); }

}  // namespace

ChannelTexts::ChannelTexts(Filter written, Formatter format) : format_(format) {
  for (const ChannelInfo& channel : kChannelMap) {
    if (!written(channel)) continue;
    channels_.push_back(&channel);
    numbers_.push_back(static_cast<std::uint8_t>(channel.number));
    if (channel.kind == ChannelKind::Status) statusCount_ = channels_.size();
  }
  texts_.resize(channels_.size() * kReadingCount);
  std::string text;
  for (int reading = 0; reading < kReadingCount; ++reading) {
    // What the decoder makes of a fresh frame whose every channel reads this.
    PayloadReadings readings;
    readings.fill(static_cast<std::uint8_t>(reading));
    TelemetryFrame sample;
    writePayload(readings, sample);
    for (std::size_t i = 0; i < channels_.size(); ++i) {
      const ChannelInfo& channel = *channels_[i];
      Text& kept = texts_[i * kReadingCount + static_cast<std::size_t>(reading)];
      text.clear();
      format_(text, channel, sample);
      if (i < statusCount_) {
        kept.key = keyOf(sample.Status[channel.number]);
        kept.size = static_cast<std::uint32_t>(sample.Status[channel.number].size());
      } else {
        kept.key = std::bit_cast<std::uint64_t>(sample.Value[channel.number]);
        shortValues_ = shortValues_ && text.size() <= kShortCopy;
      }
      allKept_ = allKept_ && text.size() <= kLongCopy;
      kept.place = static_cast<std::uint32_t>(bytes_.size() << 8 | (text.size() & 0xFF));
      bytes_ += text;
    }
  }
  bytes_.append(kLongCopy, '\0');
}

template <std::size_t kValueCopy>
char* ChannelTexts::copyTexts(char* at, const PayloadReadings& readings, const TelemetryFrame& frame,
                              bool& allRight) const {
  // Everything in locals: the stores through at could otherwise be any of
  // the members, and the compiler would load them again for every channel.
  const Text* texts = texts_.data();
  const char* const bytes = bytes_.data();
  const std::uint8_t* const numbers = numbers_.data();
  const std::size_t statusCount = statusCount_;
  const std::size_t count = numbers_.size();
  bool right = true;
  // Readings are indexed from 0, channels by their number.
  for (std::size_t i = 0; i < statusCount; ++i, texts += kReadingCount) {
    const Text& text = texts[readings[numbers[i] - 1u]];
    const std::string_view status = frame.Status[numbers[i]];
    right &= (keyOf(status) == text.key) & (status.size() == text.size);
    std::memcpy(at, bytes + (text.place >> 8), kLongCopy);
    at += text.place & 0xFF;
  }
  for (std::size_t i = statusCount; i < count; ++i, texts += kReadingCount) {
    const Text& text = texts[readings[numbers[i] - 1u]];
    right &= std::bit_cast<std::uint64_t>(frame.Value[numbers[i]]) == text.key;
    std::memcpy(at, bytes + (text.place >> 8), kValueCopy);
    at += text.place & 0xFF;
  }
  allRight = right;
  return at;
}

void ChannelTexts::format(TextBuffer& out, const TelemetryFrame& frame) const {
  std::string text;
  for (const ChannelInfo* channel : channels_) {
    text.clear();
    format_(text, *channel, frame);
    out.append(text);
  }
}

void ChannelTexts::append(TextBuffer& out, const PayloadReadings& readings, const TelemetryFrame& frame) const {
  if (!allKept_) {
    format(out, frame);
    return;
  }
  // Every text is copied and checked on the way, without a branch per
  // channel; the rare frame that some text is wrong for is then formatted
  // over them.
  bool allRight = true;
  char* const at = out.room(channels_.size() * kLongCopy);
  char* const end = shortValues_ ? copyTexts<kShortCopy>(at, readings, frame, allRight)
                                 : copyTexts<kLongCopy>(at, readings, frame, allRight);
  if (allRight) {
    out.commit(end);
  } else {
    format(out, frame);
  }
}

}  // namespace quorvik1
