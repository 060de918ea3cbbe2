#include "fuzz/reference_decoder.h"

#include <algorithm>
#include <cstdlib>

#include "decoding/calibration_matrix.h"
#include "decoding/channel_map.h"
#include "decoding/frame_decoder.h"
#include "decoding/utf8.h"
#include "fuzz/fuzz_check.h"

namespace quorvik1::fuzz {
namespace {

constexpr std::size_t kPayloadLength = 31;
constexpr std::size_t kTimeLabelLength = 5;

std::u32string CodePoints(std::string_view text) {
  std::u32string out;
  for (std::size_t pos = 0; pos < text.size();) {
    if (const auto sequence = WellFormedSequenceAt(text, pos)) {
      out += sequence->first;
      pos += sequence->second;
    } else {
      out += kReplacementCharacter;  // one per byte that starts nothing
      ++pos;
    }
  }
  return out;
}

std::string Utf8(std::u32string_view codePoints) {
  std::string out;
  for (char32_t c : codePoints) AppendUtf8(out, c);
  return out;
}

std::optional<double> ReadDecimal(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return number;
}

}  // namespace

ExpectedFrame ExpectedFrame::Of(const TelemetryFrame& frame) {
  ExpectedFrame expected;
  for (int k = 1; k <= 6; ++k) expected.status[k - 1] = std::string(frame.status(k));
  expected.value = frame.Value;
  expected.timeLabel = frame.TimeLabel;
  return expected;
}

std::string Differences(const ExpectedFrame& expected, const TelemetryFrame& actual) {
  if (expected.value == actual.Value && expected.timeLabel == actual.TimeLabel &&
      std::equal(expected.status.begin(), expected.status.end(), actual.Status.begin())) {
    return {};
  }
  std::string out;
  for (int k = 1; k <= 6; ++k) {
    if (expected.status[k - 1] != actual.status(k)) {
      out += "status " + std::to_string(k) + " is '" + std::string(actual.status(k)) + "', expected '" +
             expected.status[k - 1] + "'; ";
    }
  }
  for (int k = 7; k <= 31; ++k) {
    if (expected.value[k - 7] != actual.value(k)) {
      out += "value " + std::to_string(k) + " is " + std::to_string(actual.value(k)) + ", expected " +
             std::to_string(expected.value[k - 7]) + "; ";
    }
  }
  if (expected.timeLabel != actual.TimeLabel) {
    out += "time label is '" + actual.TimeLabel + "', expected '" + expected.timeLabel + "'";
  }
  return out;
}

std::optional<std::pair<char32_t, std::size_t>> WellFormedSequenceAt(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length;
  char32_t value;
  char32_t smallest;
  if (lead < 0x80) return std::pair{char32_t(lead), std::size_t(1)};
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - pos < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if ((byte & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return std::pair{value, length};
}

std::optional<std::size_t> CodePointCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) {
    const auto sequence = WellFormedSequenceAt(text, pos);
    if (!sequence) return std::nullopt;
    pos += sequence->second;
  }
  return count;
}

std::vector<std::string_view> CrLfLines(std::string_view text) { return Split(text, "\r\n"); }

bool HoldsBeaconTag(std::string_view line) {
  std::string cleaned;
  for (char c : line) {
    if (c == ' ') continue;
    cleaned += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return cleaned.find(kBeaconTag) != std::string::npos;
}

bool ReferenceDecodeLine(std::string_view line, ExpectedFrame& frame) {
  std::u32string cleaned;
  for (char32_t c : CodePoints(line)) {
    if (c == U' ') continue;
    cleaned += (c >= U'a' && c <= U'z') ? c - U'a' + U'A' : c;
  }
  const std::u32string tag(kBeaconTag.begin(), kBeaconTag.end());
  const std::size_t tagAt = cleaned.find(tag);
  if (tagAt == std::u32string::npos) return false;

  const std::size_t colon = cleaned.find(U':');
  if (colon != std::u32string::npos && colon >= 2) {
    frame.timeLabel = Utf8(std::u32string_view(cleaned).substr(colon - 2, kTimeLabelLength));
  }

  const std::u32string payload = cleaned.substr(tagAt + tag.size());
  for (std::size_t j = 1; j <= kPayloadLength; ++j) {
    const ChannelInfo& channel = Channel(static_cast<int>(j));
    if (channel.kind == ChannelKind::NotDecoded) continue;
    const std::string character = j <= payload.size() ? Utf8(payload.substr(j - 1, 1)) : "";
    const std::string cell = LookupMatrix("C_" + character + std::to_string(channel.matrixColumn));
    if (channel.kind == ChannelKind::Status) {
      frame.status[j - 1] = cell;
    } else if (const auto number = ReadDecimal(cell)) {
      frame.value[j - 7] = *number * channel.scale;
    }
  }
  return true;
}

}  // namespace quorvik1::fuzz
