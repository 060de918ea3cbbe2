#include "decoding/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvik1 {
namespace {

std::u32string CodePoints(std::string_view bytes) {
  std::u32string out;
  for (std::size_t pos = 0; pos < bytes.size();) out += NextCodePoint(bytes, pos);
  return out;
}

TEST(Utf8, EveryIllFormedByteBecomesOneReplacementCharacter) {
  const char32_t R = kReplacementCharacter;
  const std::pair<std::string, std::u32string> cases[] = {
      {"abc", U"abc"},
      {"\xC3\xA4", U"\u00E4"},
      {"\xE2\x82\xAC", U"\u20AC"},
      {"\xF0\x9F\x9B\xB0", U"\U0001F6F0"},
      {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      {"\xE2\x82", {R, R}},                    // truncated three-byte sequence
      {"\xE2\x82x", {R, R, U'x'}},
      {"\xC0\xAF", {R, R}},                    // overlong
      {"\xE0\x80\xAF", {R, R, R}},             // overlong
      {"\xED\xA0\x80", {R, R, R}},             // surrogate
      {"\xF4\x90\x80\x80", {R, R, R, R}},      // past U+10FFFF
      {"\xF5\x80", {R, R}},
      {"\x80", {R}},
      {"\xFF\xFE", {R, R}},
      {std::string("a\0b", 3), {U'a', U'\0', U'b'}},
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(CodePoints(bytes), expected);
}

TEST(Utf8, SanitizeKeepsWellFormedTextAndReplacesTheRest) {
  EXPECT_EQ(SanitizeUtf8("12:34 \xC3\xA4"), "12:34 \xC3\xA4");
  EXPECT_EQ(SanitizeUtf8("\xE2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  for (char32_t c : {U'\0', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFF', U'\x10000', U'\x10FFFF'}) {
    std::string encoded;
    AppendUtf8(encoded, c);
    std::size_t pos = 0;
    EXPECT_EQ(NextCodePoint(encoded, pos), c);
    EXPECT_EQ(pos, encoded.size());
  }
}

}  // namespace
}  // namespace quorvik1
