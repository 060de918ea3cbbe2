#include "mainwindow/beacon_text.h"

#include <cstring>

#include <QStringEncoder>
#include <QTextDocument>

namespace quorvik1 {
namespace {

// U+2028 (line separator) and U+2029 (paragraph separator) in UTF-8. Their
// lead byte E2 only ever starts a character in well-formed UTF-8, never
// continues one, so a match is always a whole separator.
constexpr unsigned char kSeparatorLead = 0xE2;
constexpr unsigned char kSeparatorMiddle = 0x80;
constexpr unsigned char kLineSeparatorLast = 0xA8;
constexpr unsigned char kParagraphSeparatorLast = 0xA9;

}  // namespace

char* separatorsToCrLf(char* begin, char* end) {
  char* out = begin;
  const char* in = begin;
  for (;;) {
    const auto* lead = static_cast<const char*>(std::memchr(in, kSeparatorLead, static_cast<std::size_t>(end - in)));
    if (lead == nullptr || end - lead < 3) break;
    const bool separator = static_cast<unsigned char>(lead[1]) == kSeparatorMiddle &&
                           (static_cast<unsigned char>(lead[2]) == kLineSeparatorLast ||
                            static_cast<unsigned char>(lead[2]) == kParagraphSeparatorLast);
    const char* kept = separator ? lead : lead + 1;
    std::memmove(out, in, static_cast<std::size_t>(kept - in));
    out += kept - in;
    in = kept;
    if (separator) {
      *out++ = '\r';
      *out++ = '\n';
      in += 3;
    }
  }
  std::memmove(out, in, static_cast<std::size_t>(end - in));
  return out + (end - in);
}

QByteArray beaconText(const QTextDocument& document) {
  // The raw text keeps what the operator typed (a no-break space stays one)
  // and marks line breaks with separator characters. It is read on every
  // keystroke and can be tens of thousands of lines: one conversion of the
  // whole text, then one pass over the bytes for the line breaks, each of
  // which is shorter as CR LF than as a separator.
  const QString raw = document.toRawText();
  QStringEncoder toUtf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
  QByteArray text(toUtf8.requiredSpace(raw.size()), Qt::Uninitialized);
  char* const end = separatorsToCrLf(text.data(), toUtf8.appendToBuffer(text.data(), raw));
  text.truncate(end - text.constData());
  return text;
}

}  // namespace quorvik1
