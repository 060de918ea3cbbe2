/*
 * Judges the shape the decoder gathered from a beacon line, producing findings about the text
 * before the tag and about the payload, and turns findings into English text. judgeLine clears a
 * verdict and then runs the before-tag check and the payload check in that order, which fixes the
 * order the findings appear in. timeWrittenBeforeTag reads the same time label, and a date just
 * before it, into numbers. The helpers check digit forms, time and calendar ranges, and choose
 * whether a character is quoted or written as its code point number.
 */
#include "decoding/line_verdict.h"

#include <algorithm>
#include <charconv>
#include <span>

#include "decoding/symbol_alphabet.h"
#include "decoding/utf8.h"

namespace quorvik1 {
namespace {

using Characters = std::span<const char32_t>;

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Whether text has the form of pattern, where '#' stands for a digit.
bool hasForm(Characters text, std::string_view pattern) {
  // Lengths must match exactly, so a form never matches a prefix or a text with anything after it.
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '#' ? !isDigit(text[i]) : text[i] != static_cast<unsigned char>(pattern[i])) return false;
  }
  return true;
}

// The two-digit number at text[at].
int twoDigits(Characters text, std::size_t at) {
  // Both characters must be digits; '4' and '7' give 47.
  return static_cast<int>((text[at] - U'0') * 10 + (text[at + 1] - U'0'));
}

constexpr std::size_t kShortLabelLength = 5;  // hh:mm
constexpr std::size_t kLongLabelLength = 8;   // hh:mm:ss
constexpr std::string_view kDateForm = "####-##-##";

bool digitPair(const char32_t* at) { return isDigit(at[0]) && isDigit(at[1]); }

// How many of the last characters of text form a time label: the long form
// where it fits, else the short one, else none. Asked of every beacon line,
// so spelled out rather than matched against a pattern.
std::size_t labelLengthAtEnd(Characters text) {
  const char32_t* end = text.data() + text.size();
  // The short form needs digit, digit, colon, digit, digit as the last five characters; the long
  // form adds a digit pair and a colon before them. For the characters 5:34:56 only the short form
  // fits, since the long one needs eight characters, so 34:56 is the label.
  if (text.size() < kShortLabelLength || !digitPair(end - 5) || end[-3] != U':' || !digitPair(end - 2)) return 0;
  if (text.size() >= kLongLabelLength && digitPair(end - 8) && end[-6] == U':') return kLongLabelLength;
  return kShortLabelLength;
}

bool isTime(Characters label) {
  constexpr int kHours = 24;
  constexpr int kMinutesOrSeconds = 60;
  // Minutes start at index 3, past the colon, and seconds at index 6; 24:00 or 12:60 is no time.
  if (twoDigits(label, 0) >= kHours || twoDigits(label, 3) >= kMinutesOrSeconds) return false;
  return label.size() == kShortLabelLength || twoDigits(label, 6) < kMinutesOrSeconds;
}

// A day of the proleptic Gregorian calendar, written YYYY-MM-DD.
bool isIsoDate(Characters text) {
  if (!hasForm(text, kDateForm)) return false;
  // The year is read from two digit pairs; a year divisible by 100 but not by 400 gets no extra
  // February day.
  const int year = twoDigits(text, 0) * 100 + twoDigits(text, 2);
  const int month = twoDigits(text, 5);
  const int day = twoDigits(text, 8);
  constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return day <= kDaysIn[month - 1] + (month == 2 && leap ? 1 : 0);
}

Finding found(FindingKind kind) { return Finding{.kind = kind}; }

void judgeBeforeTag(const LineShape& shape, std::vector<Finding>& findings) {
  const Characters before = shape.charactersBeforeTag();
  // Nothing at all before the tag yields only the missing label; text without a label at its end
  // yields both findings.
  if (before.empty() && !shape.moreBeforeTag) {
    findings.push_back(found(FindingKind::NoTimeLabel));
    return;
  }
  const std::size_t labelLength = labelLengthAtEnd(before);
  if (labelLength == 0) {
    findings.push_back(found(FindingKind::NoTimeLabel));
    findings.push_back(found(FindingKind::OtherTextBeforeTag));
    return;
  }
  const Characters label = before.last(labelLength);
  const Characters rest = before.first(before.size() - labelLength);
  // Operators' decoders often write the date before the time; the time
  // label is still read right then.
  if (shape.moreBeforeTag || (!rest.empty() && !isIsoDate(rest))) {
    // Text further back than the kept characters, or a rest that is not exactly one valid date,
    // counts as other text.
    findings.push_back(found(FindingKind::OtherTextBeforeTimeLabel));
  }
  if (!isTime(label)) {
    Finding finding = found(FindingKind::TimeLabelNotATime);
    // The label holds only digits and colons, so each character fits in a char unchanged.
    for (const char32_t c : label) finding.label[finding.labelSize++] = static_cast<char>(c);
    findings.push_back(finding);
  }
}

void judgePayload(const LineShape& shape, std::vector<Finding>& findings) {
  // When every channel's character is a symbol, only trailing text is left to report.
  if (shape.payloadSymbols == kChannelCount) {
    if (shape.textAfterPayload) findings.push_back(found(FindingKind::TextAfterPayload));
    return;
  }
  int length = 0;
  for (const long c : shape.payload) {
    // A negative entry marks where the line ran out, so the walk stops there. Each non-symbol
    // before it is reported by its place counted from 1, so a bad third character is symbol 3.
    if (c < 0) break;
    ++length;
    const char32_t upper = asciiUpper(static_cast<char32_t>(c));
    if (symbolIndex(upper) < 0) {
      findings.push_back(Finding{.kind = FindingKind::SymbolNotInAlphabet, .symbol = length, .character = upper});
    }
  }
  // What is missing is missing at the payload's end.
  if (length < kChannelCount) {
    findings.push_back(Finding{.kind = FindingKind::PayloadTooShort, .payloadLength = length});
  }
  if (shape.textAfterPayload) findings.push_back(found(FindingKind::TextAfterPayload));
}

// Characters that show nothing of their own, or steer how text around them
// is shown, are written by their number rather than in quotes: controls,
// blanks other than the space, invisible format and direction marks,
// noncharacters, and U+FFFD, which stands for a byte that was no text.
struct CodePointRange {
  char32_t first;
  char32_t last;
};
// Each range is inclusive at both ends.
constexpr CodePointRange kNotShownAsThemselves[] = {
    {0x0000, 0x001F}, {0x007F, 0x00A0}, {0x00AD, 0x00AD}, {0x034F, 0x034F},   {0x061C, 0x061C},
    {0x115F, 0x1160}, {0x1680, 0x1680}, {0x180B, 0x180E}, {0x2000, 0x200F},   {0x2028, 0x202F},
    {0x205F, 0x206F}, {0x3000, 0x3000}, {0x3164, 0x3164}, {0xFDD0, 0xFDEF},   {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFD}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

bool shownAsItself(char32_t c) {
  // Masking off the lowest bit catches both of each plane's last two code points, such as U+1FFFE
  // and U+1FFFF.
  if ((c & 0xFFFE) == 0xFFFE) return false;  // the noncharacters at the end of every plane
  for (const CodePointRange& range : kNotShownAsThemselves) {
    if (c >= range.first && c <= range.last) return false;
  }
  return true;
}

// "U+0009", "U+1F6F0": at least four hexadecimal digits.
void appendCodePointNumber(std::string& out, char32_t c) {
  char digits[8];
  // to_chars writes lower-case hex digits with no padding. Zeros are added in front, so 9 becomes
  // U+0009, and the digits are upper-cased, so 1f6f0 becomes U+1F6F0. Eight places hold any 32-bit
  // value.
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(c), 16).ptr;
  out += "U+";
  out.append(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, 4 - (end - digits))), '0');
  for (const char* d = digits; d < end; ++d) out += static_cast<char>(*d >= 'a' ? *d - 'a' + 'A' : *d);
}

void appendNumber(std::string& out, int number) {
  char digits[12];
  // Twelve places hold any 32-bit int with its sign.
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

}  // namespace

void judgeLine(const LineShape& shape, LineVerdict& verdict) {
  // Clearing first leaves the verdict holding this line's findings alone.
  verdict.findings.clear();
  judgeBeforeTag(shape, verdict.findings);
  judgePayload(shape, verdict.findings);
}

std::optional<WrittenTime> timeWrittenBeforeTag(const LineShape& shape) {
  const Characters before = shape.charactersBeforeTag();
  // Unlike judgeBeforeTag, this ignores text further back and any text before the date. The date
  // counts when the ten characters just before the label form a valid one. Seconds are set only
  // for the long label.
  const std::size_t labelLength = labelLengthAtEnd(before);
  if (labelLength == 0) return std::nullopt;
  const Characters label = before.last(labelLength);
  if (!isTime(label)) return std::nullopt;
  WrittenTime time{.hour = twoDigits(label, 0), .minute = twoDigits(label, 3)};
  if (labelLength == kLongLabelLength) time.second = twoDigits(label, 6);
  const Characters rest = before.first(before.size() - labelLength);
  if (rest.size() >= kDateForm.size() && isIsoDate(rest.last(kDateForm.size()))) {
    const Characters date = rest.last(kDateForm.size());
    time.hasDate = true;
    time.year = twoDigits(date, 0) * 100 + twoDigits(date, 2);
    time.month = twoDigits(date, 5);
    time.day = twoDigits(date, 8);
  }
  return time;
}

void appendFindingText(std::string& out, const Finding& finding) {
  // Each kind appends its own phrase without a capital or full stop, so several can be joined.
  switch (finding.kind) {
    case FindingKind::NoTimeLabel:
      out += "no time label before the tag";
      return;
    case FindingKind::OtherTextBeforeTag:
      out += "other text before the tag";
      return;
    case FindingKind::OtherTextBeforeTimeLabel:
      out += "other text before the time label";
      return;
    case FindingKind::TimeLabelNotATime:
      out += "time label ";
      out += finding.labelText();
      out += " is not a time";
      return;
    case FindingKind::SymbolNotInAlphabet:
      out += "symbol ";
      appendNumber(out, finding.symbol);
      out += ' ';
      if (shownAsItself(finding.character)) {
        out += '\'';
        appendUtf8(out, finding.character);
        out += '\'';
      } else {
        appendCodePointNumber(out, finding.character);
      }
      out += " is not in the alphabet";
      return;
    case FindingKind::PayloadTooShort:
      out += "payload has ";
      appendNumber(out, finding.payloadLength);
      // A length of 1 takes the singular noun.
      out += finding.payloadLength == 1 ? " symbol, " : " symbols, ";
      appendNumber(out, kChannelCount);
      out += " expected";
      return;
    case FindingKind::TextAfterPayload:
      out += "text after the payload";
      return;
  }
}

std::string findingText(const Finding& finding) {
  std::string out;
  appendFindingText(out, finding);
  return out;
}

void appendVerdictText(std::string& out, const LineVerdict& verdict, std::string_view separator) {
  // A clean verdict shows its fixed text instead of findings; otherwise the findings are joined by
  // separator, with none before the first.
  if (verdict.clean()) {
    out += kCleanVerdictText;
    return;
  }
  for (std::size_t i = 0; i < verdict.findings.size(); ++i) {
    if (i > 0) out += separator;
    appendFindingText(out, verdict.findings[i]);
  }
}

std::string verdictText(const LineVerdict& verdict, std::string_view separator) {
  std::string out;
  appendVerdictText(out, verdict, separator);
  return out;
}

}  // namespace quorvik1
