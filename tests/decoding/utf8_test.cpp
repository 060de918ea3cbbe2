/*
 * Checks nextCodePoint, Utf8Reader, sanitizeUtf8 and appendUtf8 against a table of well-formed and
 * ill-formed byte sequences. Each ill-formed byte must give exactly one kReplacementCharacter. A
 * reader fed two pieces and then finished must give the same code points wherever the cut falls.
 * Boundary code points are encoded and read back.
 */
#include "decoding/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvik1 {
namespace {

std::u32string codePoints(std::string_view bytes) {
  std::u32string out;
  // nextCodePoint advances pos itself. The loop ends only because each call consumes at least one
  // byte.
  for (std::size_t pos = 0; pos < bytes.size();) out += nextCodePoint(bytes, pos);
  return out;
}

// The text handed to a reader in two pieces, cut at cut.
std::u32string codePointsInPieces(std::string_view bytes, std::size_t cut) {
  std::u32string out;
  const auto append = [&out](char32_t c) { out += c; };
  Utf8Reader reader;
  reader.feed(bytes.substr(0, cut), append);
  reader.feed(bytes.substr(cut), append);
  // finish flushes a sequence still open at the end. For "\xE2\x82" that yields both replacement
  // characters.
  reader.finish(append);
  return out;
}

// A short name for the replacement character in the expected strings.
constexpr char32_t R = kReplacementCharacter;

const struct {
  const char* name;
  std::string bytes;
  std::u32string codePoints;
} kCases[] = {
    {"ASCII", "abc", U"abc"},
    {"two bytes", "\xC3\xA4", U"\u00E4"},
    {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
    {"four bytes", "\xF0\x9F\x9B\xB0", U"\U0001F6F0"},
    {"highest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    {"replacement character itself", "\xEF\xBF\xBD", {R}},
    {"truncated three-byte sequence", "\xE2\x82", {R, R}},
    {"sequence broken off by ASCII", "\xE2\x82x", {R, R, U'x'}},
    {"sequence broken off by a lead byte", "\xC3\xC3\xA4", {R, U'\u00E4'}},
    {"overlong two bytes", "\xC0\xAF", {R, R}},
    {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
    {"surrogate", "\xED\xA0\x80", {R, R, R}},
    {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
    {"no lead byte at all", "\xF5\x80", {R, R}},
    {"lone continuation byte", "\x80", {R}},
    {"bytes never in UTF-8", "\xFF\xFE", {R, R}},
    {"NUL is a character", std::string("a\0b", 3), {U'a', U'\0', U'b'}},
};

// "\xC3\xC3\xA4" gives one R, then ä: the second lead byte ends the first sequence and starts its
// own. \xC0 and \xF5 never lead, and after \xE0 or \xED a wrong second byte breaks the sequence,
// so every byte counts on its own.
TEST(Utf8, EveryIllFormedByteBecomesOneReplacementCharacter) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(codePoints(c.bytes), c.codePoints);
  }
}

TEST(Utf8, ReaderGivesTheSameCodePointsWhereverTheTextIsCut) {
  for (const auto& c : kCases) {
    // cut runs from 0 to the full size, so both an empty first piece and an empty second piece are
    // tried.
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      SCOPED_TRACE(std::string(c.name) + ", cut at " + std::to_string(cut));
      EXPECT_EQ(codePointsInPieces(c.bytes, cut), c.codePoints);
    }
  }
}

TEST(Utf8, SanitizeKeepsWellFormedTextAndReplacesTheRest) {
  EXPECT_EQ(sanitizeUtf8("12:34 \xC3\xA4"), "12:34 \xC3\xA4");
  EXPECT_EQ(sanitizeUtf8("\xE2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  // The last and first code points of each encoded length (1/2, 2/3, 3/4 bytes), and the highest
  // code point.
  for (char32_t c : {U'\0', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFF', U'\x10000', U'\x10FFFF'}) {
    SCOPED_TRACE(static_cast<unsigned long>(c));
    std::string encoded;
    appendUtf8(encoded, c);
    std::size_t pos = 0;
    EXPECT_EQ(nextCodePoint(encoded, pos), c);
    // pos at the end shows the whole encoding was consumed in one call.
    EXPECT_EQ(pos, encoded.size());
  }
}

}  // namespace
}  // namespace quorvik1
