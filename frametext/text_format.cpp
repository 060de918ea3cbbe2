#include "frametext/text_format.h"

#include <array>
#include <charconv>
#include <cmath>

namespace quorvik1 {
namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

void appendUnicodeEscape(std::string& out, unsigned code) {
  out += "\\u00";
  out += kHexDigits[code >> 4];
  out += kHexDigits[code & 0xF];
}

// The short escape of a control character, or 0 when JSON has none.
char shortEscape(unsigned char c) {
  switch (c) {
    case '\b':
      return 'b';
    case '\f':
      return 'f';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    default:
      return 0;
  }
}

void appendControlEscape(std::string& out, unsigned char c) {
  if (const char escape = shortEscape(c)) {
    out += '\\';
    out += escape;
  } else {
    appendUnicodeEscape(out, c);
  }
}

// Only appendPrintable uses this; appendJsonString tests below 0x20 itself, so DEL goes into JSON
// as it is.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Printable ASCII but for the blank, quotes, backslashes and commas.
constexpr std::array<bool, 256> kPlainByte = [] {
  std::array<bool, 256> table{};
  // Only '!' to '~' can be true, so blanks, controls and every byte from 0x80 up stay false.
  for (int c = '!'; c <= '~'; ++c) table[c] = c != '"' && c != '\\' && c != ',';
  return table;
}();

}  // namespace

void appendShortest(std::string& out, double value) {
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void appendSignificant(std::string& out, double value) {
  constexpr int kSignificantDigits = 15;
  char digits[32];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, kSignificantDigits);
  out.append(digits, result.ptr);
}

void appendInteger(std::string& out, std::uint64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

bool isPlainText(std::string_view text) {
  bool plain = true;
  // Using &= rather than an early return keeps the loop free of branches; an empty text counts as
  // plain.
  for (const char c : text) plain &= kPlainByte[static_cast<unsigned char>(c)];
  return plain;
}

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t plainFrom = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Plain bytes are copied later as one run from plainFrom; bytes from 0x80 up pass unchanged.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text, plainFrom, i - plainFrom);
    plainFrom = i + 1;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else {
      appendControlEscape(out, c);
    }
  }
  out.append(text, plainFrom);
  out += '"';
}

void appendCsvField(std::string& out, std::string_view text) {
  // Example: a"b is written as "a""b", and " x" is quoted for its leading blank alone.
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void appendPrintable(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // C1 controls are U+0080 to U+009F: C2 80 to C2 9F in UTF-8.
    const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0 &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80;
    if (isControl(c)) {
      appendControlEscape(out, c);
    } else if (c1) {
      appendUnicodeEscape(out, static_cast<unsigned char>(text[++i]));
    } else {
      out += static_cast<char>(c);
    }
  }
}

std::optional<double> readDecimal(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Refuses trailing text such as "1.5 ", the range error for "1e999", and "inf" or "nan", which
  // from_chars reads but isfinite rejects.
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace quorvik1
