#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decoding/beacon_format.h"
#include "decoding/payload_writer.h"

// Whether a beacon line can be trusted: Morse decoders turn noise into E, T
// and unknown-code marks that swallow the time label, drop or add symbols,
// and put unknown codes into the payload. The decoder makes a frame of such
// a line all the same; the verdict says what is wrong with it, so that the
// operator knows which values stand on a damaged line. It reads the line as
// the decoder does (code points, ASCII letters upper-cased, blanks left out)
// and changes nothing the decoder does.
namespace quorvik1 {

// What the verdict needs of a beacon line, gathered by either line decoder
// while it decodes: a few characters before the tag, the payload, and
// whether anything follows it. Small and fixed, so a line of any length is
// judged in constant memory.
struct LineShape {
  // "YYYY-MM-DD" and "hh:mm:ss": the longest text before the tag the rules
  // look at.
  static constexpr int kKeptBeforeTag = 18;

  // The last characters before the tag, in line order and kept at the end
  // of beforeTag, so that a decoder reading backwards from the tag puts
  // each in its place at once.
  std::array<char32_t, kKeptBeforeTag> beforeTag{};
  int beforeTagSize = 0;
  // More characters stood before those kept.
  bool moreBeforeTag = false;

  // The first characters after the tag, -1 past the end of the line.
  PayloadCharacters payload{};
  // How many of them are symbols (isSymbolInEitherCase), counted while
  // they are read: a clean line, the usual one, is then judged without a
  // second pass over its payload.
  int payloadSymbols = 0;
  // Characters follow the first kChannelCount after the tag.
  bool textAfterPayload = false;

  // What each channel read from its payload character, found with it: the
  // frame is written from these, and writers that keep a text per reading
  // pick theirs by them.
  PayloadReadings readings{};

  std::span<const char32_t> charactersBeforeTag() const {
    return std::span<const char32_t>(beforeTag).last(static_cast<std::size_t>(beforeTagSize));
  }
};

enum class FindingKind : std::uint8_t {
  NoTimeLabel,               // "no time label before the tag"
  OtherTextBeforeTag,        // "other text before the tag"
  OtherTextBeforeTimeLabel,  // "other text before the time label"
  TimeLabelNotATime,         // "time label 25:61 is not a time"
  SymbolNotInAlphabet,       // "symbol 12 '?' is not in the alphabet"
  PayloadTooShort,           // "payload has 29 symbols, 31 expected"
  TextAfterPayload,          // "text after the payload"
};

// One thing wrong with a line, as data; findingText puts it in words.
struct Finding {
  FindingKind kind{};
  // SymbolNotInAlphabet: the symbol's number in the payload, from 1.
  int symbol = 0;
  // SymbolNotInAlphabet: the character that stands there, upper-cased.
  char32_t character = 0;
  // PayloadTooShort: how many symbols the payload has.
  int payloadLength = 0;
  // TimeLabelNotATime: the label as written, "hh:mm" or "hh:mm:ss".
  std::array<char, 8> label{};
  int labelSize = 0;

  std::string_view labelText() const { return {label.data(), static_cast<std::size_t>(labelSize)}; }
  bool operator==(const Finding&) const = default;
};

// What is wrong with a line, in the order it stands in the line. A clean
// line has no finding and allocates nothing.
struct LineVerdict {
  std::vector<Finding> findings;

  bool clean() const { return findings.empty(); }
  bool operator==(const LineVerdict&) const = default;
};

// The verdict on a beacon line from its shape. Reuses verdict's storage.
void judgeLine(const LineShape& shape, LineVerdict& verdict);

// The date and time written before the tag, read as the verdict reads
// them: a valid time label right before the tag, and a valid YYYY-MM-DD
// right before the label when one stands there. When a frame was received.
struct WrittenTime {
  bool hasDate = false;
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;  // 0 for a label without seconds
  bool operator==(const WrittenTime&) const = default;
};

// None when no valid time label stands right before the tag.
std::optional<WrittenTime> timeWrittenBeforeTag(const LineShape& shape);

inline constexpr std::string_view kCleanVerdictText = "clean";

// The finding in words.
void appendFindingText(std::string& out, const Finding& finding);
std::string findingText(const Finding& finding);

// "clean", or every finding in words, separated by separator.
void appendVerdictText(std::string& out, const LineVerdict& verdict, std::string_view separator);
std::string verdictText(const LineVerdict& verdict, std::string_view separator);

}  // namespace quorvik1
