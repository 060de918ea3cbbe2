/*
 * Each formatter appends its form of a text to an output string. Every test starts that string
 * with "<", so a formatter that clears or overwrites its output fails every case. The cases cover
 * JSON string escaping, CSV field quoting, making text printable for a terminal, and two number
 * formats.
 */
#include "frametext/text_format.h"

#include <gtest/gtest.h>

namespace quorvik1 {
namespace {

// Takes the append function as a template parameter so that one helper serves appendJsonString,
// appendCsvField and appendPrintable alike.
template <class Append>
std::string appended(Append append, std::string_view text) {
  std::string out = "<";
  append(out, text);
  return out;
}

TEST(TextFormat, JsonStringsEscapeWhatJsonRequiresAndNothingElse) {
  const struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"plain", R"("plain")"},
      {"\"\\", R"("\"\\")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\0\x01\x1b\x1f", 4), R"("\u0000\u0001\u001b\u001f")"},
      {"\x7f \xc3\xa9 \xe2\x80\xa8", "\"\x7f \xc3\xa9 \xe2\x80\xa8\""},
  };
  // Only quote, backslash and control characters below 0x20 are escaped; the last case passes
  // bytes at 0x7f and above through unchanged.
  for (const auto& c : cases) EXPECT_EQ(appended(appendJsonString, c.text), "<" + c.json) << c.json;
}

TEST(TextFormat, CsvFieldsAreQuotedOnlyWhenNeeded) {
  const struct {
    std::string text;
    std::string field;
  } cases[] = {
      {"12:34", "12:34"},
      {"", ""},
      {"a,b", R"("a,b")"},
      {"say \"hi\"", R"("say ""hi""")"},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"trailing ", R"("trailing ")"},
      {" leading", R"(" leading")"},
      {"in side", "in side"},
  };
  // A blank at either end forces quotes but one inside does not; a quote inside a quoted field is
  // doubled.
  for (const auto& c : cases) EXPECT_EQ(appended(appendCsvField, c.text), "<" + c.field) << c.field;
}

TEST(TextFormat, PrintableTextCannotSteerATerminal) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"12:34", "12:34"},
      {"\x1b[2J", R"(\u001b[2J)"},
      {"\t\x7f", R"(\t\u007f)"},
      {"\xc2\x9b"
       "2J",
       R"(\u009b2J)"},
      {"\xc3\xa9\xc2\xa0\xef\xbf\xbd", "\xc3\xa9\xc2\xa0\xef\xbf\xbd"},
      {"\xc2", "\xc2"},
  };
  for (const auto& c : cases) EXPECT_EQ(appended(appendPrintable, c.text), "<" + c.shown) << c.shown;
}

TEST(TextFormat, NumbersReadBackAndIgnoreTheLocale) {
  std::string out;
  // 0.01535 * 1000 is not exactly 15.35 as a double, so the shortest form that reads back needs 17
  // digits, while appendSignificant rounds it to 15.35.
  appendShortest(out, 0.01535 * 1000);
  out += ' ';
  appendSignificant(out, 0.01535 * 1000);
  out += ' ';
  // A whole number comes out with no fraction and no grouping.
  appendSignificant(out, -3674);
  EXPECT_EQ(out, "15.350000000000001 15.35 -3674");
}

}  // namespace
}  // namespace quorvik1
