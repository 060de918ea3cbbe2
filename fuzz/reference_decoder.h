#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decoding/line_verdict.h"
#include "decoding/telemetry_frame.h"

namespace quorvik1::fuzz {

// A second, deliberately plain formulation of the beacon rules: whole-line
// copies, std::search and a lookup per key spelled out as text. The decoder
// does the same in one pass without copies; the fuzz targets hold one
// against the other.

// A frame as the plain rules see it: texts owned, so it can outlive nothing.
struct ExpectedFrame {
  std::array<std::string, 6> status;
  std::array<double, 25> value{};
  std::string timeLabel;

  static ExpectedFrame of(const TelemetryFrame& frame);
};

// Every field where actual differs from expected, in words; empty when none.
std::string frameDifferences(const ExpectedFrame& expected, const TelemetryFrame& actual);

// The code point and length of the well-formed UTF-8 sequence starting at
// text[pos]: the length follows from the lead byte, every further byte is
// 10xxxxxx, and the value is neither overlong, a surrogate nor past U+10FFFF.
std::optional<std::pair<char32_t, std::size_t>> wellFormedSequenceAt(std::string_view text, std::size_t pos);

// The number of code points of text, or nullopt when it is not valid UTF-8.
std::optional<std::size_t> codePointCount(std::string_view text);

// The lines of text, split at CR LF; an empty text has none.
std::vector<std::string_view> crLfLines(std::string_view text);

// The beacon test on bytes: blanks dropped, ASCII letters upper-cased, the
// tag searched. Bytes of multi-byte sequences are all 0x80 or above, so no
// code point can add to or break the ASCII tag.
bool holdsBeaconTag(std::string_view line);

// Decodes one line into frame under the plain rules; false, touching
// nothing, when the line holds no tag.
bool referenceDecodeLine(std::string_view line, ExpectedFrame& frame);

// What is wrong with a beacon line under the plain rules, read off the
// cleaned line whole: the text before the tag and the payload after it.
std::vector<Finding> referenceFindings(std::string_view line);

// The findings in words, for a message that says where two verdicts part.
std::string described(const std::vector<Finding>& findings);

}  // namespace quorvik1::fuzz
