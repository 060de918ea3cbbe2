/*
 * Gives a second, plainer reading of the beacon rules for the fuzz targets to check the decoder
 * against. A line becomes code points, with blanks dropped and ASCII letters upper-cased.
 * referenceDecodeLine then finds the tag, copies a time label around the first colon, and looks up
 * each payload character in the calibration matrix under a key spelled out as text.
 * referenceFindings splits the same cleaned line into the text before the tag and the payload
 * after it, and lists each rule that line breaks. ExpectedFrame, frameDifferences and described
 * turn the results into values and messages that can be compared.
 */
#include "fuzz/reference_decoder.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "decoding/calibration_matrix.h"
#include "decoding/channel_map.h"
#include "decoding/frame_decoder.h"
#include "decoding/utf8.h"
#include "fuzz/fuzz_check.h"

namespace quorvik1::fuzz {
namespace {

// Payload symbol j feeds channel j. Status channels 1 to 6 fill status[j-1], and value channels 7
// to 31 fill value[j-7], as in ExpectedFrame::of.
constexpr std::size_t kPayloadLength = 31;
// A label of the form hh:mm: the two characters before the first colon, then three characters
// starting at the colon.
constexpr std::size_t kTimeLabelLength = 5;

// Works in code points so that later steps count characters, not bytes. For example, 'A' followed
// by a lone 0xC3 at the end gives U'A' and then one replacement character, because the two-byte
// sequence has no second byte.
std::u32string codePoints(std::string_view text) {
  std::u32string out;
  for (std::size_t pos = 0; pos < text.size();) {
    if (const auto sequence = wellFormedSequenceAt(text, pos)) {
      out += sequence->first;
      pos += sequence->second;
    } else {
      out += kReplacementCharacter;  // one per byte that starts nothing
      ++pos;
    }
  }
  return out;
}

// Encodes back to UTF-8. This lets one payload character be spliced into a matrix key, and lets
// the time label come back as bytes.
std::string utf8(std::u32string_view codePoints) {
  std::string out;
  for (char32_t c : codePoints) appendUtf8(out, c);
  return out;
}

// Unlike holdsBeaconTag, this works on code points, so a non-ASCII character takes exactly one
// payload position. Only U+0020 is dropped: tabs and other blanks stay and count as characters.
std::u32string cleanedText(std::string_view line) {
  std::u32string cleaned;
  for (char32_t c : codePoints(line)) {
    if (c == U' ') continue;
    cleaned += (c >= U'a' && c <= U'z') ? c - U'a' + U'A' : c;
  }
  return cleaned;
}

// The number that the digits of text spell, or -1 when one is no digit.
int number(std::u32string_view text) {
  // Empty text gives 0. Callers pass only two or four characters, so the result never passes 9999
  // and cannot overflow. For example, "07" gives 7.
  int number = 0;
  for (char32_t c : text) {
    if (c < U'0' || c > U'9') return -1;
    number = number * 10 + static_cast<int>(c - U'0');
  }
  return number;
}

// "hh:mm:ss" or "hh:mm" at the end of text, as its hours, minutes and
// seconds (seconds -1 in the short form); empty when neither stands there.
std::optional<std::array<int, 3>> labelAtEnd(std::u32string_view text, std::size_t& length) {
  // Tries the long form first, so that "12:34:56" is read with its seconds rather than as "34:56"
  // with hours 34. length is 8 for three fields and 5 for two. When neither form fits, length is
  // left at 5.
  for (const std::size_t fields : {3u, 2u}) {
    length = fields * 3 - 1;
    if (text.size() < length) continue;
    const std::u32string_view label = text.substr(text.size() - length);
    std::array<int, 3> numbers{-1, -1, -1};
    bool fits = true;
    for (std::size_t f = 0; f < fields; ++f) {
      numbers[f] = number(label.substr(f * 3, 2));
      // Each field is two digits at offset f*3, and every field but the last must be followed by a
      // colon. For example, "9a:00" fails because number gives -1.
      fits = fits && numbers[f] >= 0 && (f + 1 == fields || label[f * 3 + 2] == U':');
    }
    if (fits) return numbers;
  }
  return std::nullopt;
}

bool isDate(std::u32string_view text) {
  // Accepts only yyyy-mm-dd with dashes at positions 4 and 7. chrono's ok() then refuses month 0
  // or 13, day 31 of a 30-day month, and day 29 of February outside leap years.
  if (text.size() != 10 || text[4] != U'-' || text[7] != U'-') return false;
  const int year = number(text.substr(0, 4));
  const int month = number(text.substr(5, 2));
  const int day = number(text.substr(8, 2));
  if (year < 0 || month < 0 || day < 0) return false;
  return std::chrono::year_month_day(std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day)))
      .ok();
}

// A cell counts only if strtod consumes every character. An empty cell, or trailing text such as
// "1.5V", gives nullopt, and the caller then keeps the old value. Leading whitespace is skipped by
// strtod, so " 1.5" still reads.
std::optional<double> readDecimal(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return number;
}

}  // namespace

// Status and Value are indexed by channel number, so channel k lands at index k-1 for status and
// k-7 for values.
ExpectedFrame ExpectedFrame::of(const TelemetryFrame& frame) {
  ExpectedFrame expected;
  for (int k = 1; k <= 6; ++k) expected.status[k - 1] = std::string(frame.Status[k]);
  for (int k = 7; k <= 31; ++k) expected.value[k - 7] = frame.Value[k];
  expected.timeLabel = frame.TimeLabel;
  return expected;
}

// Each differing field adds one clause ending in "; ". The time-label clause, when present, comes
// last and has no separator after it.
std::string frameDifferences(const ExpectedFrame& expected, const TelemetryFrame& actual) {
  std::string out;
  for (int k = 1; k <= 6; ++k) {
    if (expected.status[k - 1] != actual.Status[k]) {
      out += "status " + std::to_string(k) + " is '" + std::string(actual.Status[k]) + "', expected '" +
             expected.status[k - 1] + "'; ";
    }
  }
  for (int k = 7; k <= 31; ++k) {
    if (expected.value[k - 7] != actual.Value[k]) {
      out += "value " + std::to_string(k) + " is " + std::to_string(actual.Value[k]) + ", expected " +
             std::to_string(expected.value[k - 7]) + "; ";
    }
  }
  if (expected.timeLabel != actual.TimeLabel) {
    out += "time label is '" + actual.TimeLabel + "', expected '" + expected.timeLabel + "'";
  }
  return out;
}

// The caller must keep pos below text.size(). Lead bytes 0x80 to 0xBF and 0xF8 and above start no
// sequence. The lead byte sets the length, its payload bits, and the smallest value that length
// may carry, so C0 80 decodes to 0, falls below 0x80 and is refused as overlong.
std::optional<std::pair<char32_t, std::size_t>> wellFormedSequenceAt(std::string_view text, std::size_t pos) {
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
  // A sequence cut off by the end of the text is refused whole, not decoded from fewer bytes.
  if (text.size() - pos < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if ((byte & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte & 0x3F);
  }
  // Lead bytes F5 to F7 pass the pattern test above but always decode past U+10FFFF, so this check
  // refuses them.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return std::pair{value, length};
}

// Unlike codePoints, this stops at the first ill-formed sequence instead of replacing it, so any
// bad byte makes the whole text count as invalid.
std::optional<std::size_t> codePointCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) {
    const auto sequence = wellFormedSequenceAt(text, pos);
    if (!sequence) return std::nullopt;
    pos += sequence->second;
  }
  return count;
}

std::vector<std::string_view> crLfLines(std::string_view text) { return split(text, "\r\n"); }

bool holdsBeaconTag(std::string_view line) {
  std::string cleaned;
  for (char c : line) {
    if (c == ' ') continue;
    cleaned += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return cleaned.find(kBeaconTag) != std::string::npos;
}

// The tag search comes before any write, which is what keeps frame untouched for a line without
// the tag.
bool referenceDecodeLine(std::string_view line, ExpectedFrame& frame) {
  const std::u32string cleaned = cleanedText(line);
  const std::u32string tag(kBeaconTag.begin(), kBeaconTag.end());
  const std::size_t tagAt = cleaned.find(tag);
  if (tagAt == std::u32string::npos) return false;

  // The first colon anywhere in the cleaned line sets the label, even one after the tag. For
  // example, "1234:56" before the tag yields "34:56". substr stops at the end, so a colon near the
  // end gives a shorter label. A colon at position 0 or 1 leaves the earlier label in place.
  const std::size_t colon = cleaned.find(U':');
  if (colon != std::u32string::npos && colon >= 2) {
    frame.timeLabel = utf8(std::u32string_view(cleaned).substr(colon - 2, kTimeLabelLength));
  }

  // The payload starts right after the first tag. Characters past the 31st are never looked up.
  const std::u32string payload = cleaned.substr(tagAt + tag.size());
  for (std::size_t j = 1; j <= kPayloadLength; ++j) {
    const ChannelInfo& channel = channelInfo(static_cast<int>(j));
    if (channel.kind == ChannelKind::NotDecoded) continue;
    // A payload shorter than j gives an empty character, so the key is just "C_" and the column;
    // the matrix's answer to that key becomes the field. For example, 'K' on column 4 asks for
    // "C_K4".
    const std::string character = j <= payload.size() ? utf8(payload.substr(j - 1, 1)) : "";
    const std::string cell = LookupMatrix("C_" + character + std::to_string(channel.matrixColumn));
    // Status cells are kept as text. A value cell is stored, times the channel's scale, only when
    // the whole cell reads as a number; otherwise the value from before stays.
    if (channel.kind == ChannelKind::Status) {
      frame.status[j - 1] = cell;
    } else if (const auto number = readDecimal(cell)) {
      frame.value[j - 7] = *number * channel.scale;
    }
  }
  return true;
}

// Findings come in a fixed order: those about the time label first, then one per symbol outside
// the alphabet in symbol order, and last at most one about the payload length.
std::vector<Finding> referenceFindings(std::string_view line) {
  const std::u32string cleaned = cleanedText(line);
  const std::u32string tag(kBeaconTag.begin(), kBeaconTag.end());
  const std::size_t tagAt = cleaned.find(tag);
  const std::u32string_view before = std::u32string_view(cleaned).substr(0, tagAt);
  const std::u32string_view payload = std::u32string_view(cleaned).substr(tagAt + tag.size());

  std::vector<Finding> findings;
  std::size_t labelLength = 0;
  const auto label = labelAtEnd(before, labelLength);
  // Without a label at the end of the text before the tag, NoTimeLabel is reported, and
  // OtherTextBeforeTag is added when anything at all stood there.
  if (!label) {
    findings.push_back({.kind = FindingKind::NoTimeLabel});
    if (!before.empty()) findings.push_back({.kind = FindingKind::OtherTextBeforeTag});
  } else {
    const std::u32string_view rest = before.substr(0, before.size() - labelLength);
    // With a label, only a valid date may stand before it. For example, "X12:34" gives
    // OtherTextBeforeTimeLabel.
    if (!rest.empty() && !isDate(rest)) findings.push_back({.kind = FindingKind::OtherTextBeforeTimeLabel});
    const auto [hours, minutes, seconds] = *label;
    // Seconds are -1 in the short form, so they never trip this check. The label holds only digits
    // and colons, so written is 5 or 8 bytes, and its size is stored beside the copy.
    if (hours > 23 || minutes > 59 || seconds > 59) {
      Finding finding{.kind = FindingKind::TimeLabelNotATime};
      const std::string written = utf8(before.substr(before.size() - labelLength));
      std::copy(written.begin(), written.end(), finding.label.begin());
      finding.labelSize = static_cast<int>(written.size());
      findings.push_back(finding);
    }
  }

  for (std::size_t j = 1; j <= std::min(payload.size(), kPayloadLength); ++j) {
    const char32_t c = payload[j - 1];
    // Only the first 31 characters are checked, and symbol is 1-based. E and T are absent from
    // this list, so either one in the payload is reported.
    if (std::u32string_view(U"ABCDFGHIJKLMNOPQRSUVWXYZ0123456789").find(c) == std::u32string_view::npos) {
      findings.push_back({.kind = FindingKind::SymbolNotInAlphabet, .symbol = static_cast<int>(j), .character = c});
    }
  }
  // Exactly 31 characters gives neither length finding. A 25-character payload gives
  // PayloadTooShort with 25, and a 32-character payload gives TextAfterPayload.
  if (payload.size() < kPayloadLength) {
    findings.push_back({.kind = FindingKind::PayloadTooShort, .payloadLength = static_cast<int>(payload.size())});
  }
  if (payload.size() > kPayloadLength) findings.push_back({.kind = FindingKind::TextAfterPayload});
  return findings;
}

std::string described(const std::vector<Finding>& findings) {
  std::string out = "[";
  // The separator is added only once out has grown past the opening bracket. Two findings give
  // "[a; b]", and none gives "[]".
  for (const Finding& finding : findings) out += (out.size() > 1 ? "; " : "") + findingText(finding);
  return out + "]";
}

}  // namespace quorvik1::fuzz
