#include "mainwindow/beacon_text.h"

#include <QTextDocument>
#include <string_view>

namespace quorvik1 {
namespace {

// U+2029 PARAGRAPH SEPARATOR and U+2028 LINE SEPARATOR in UTF-8: they share
// the first two bytes.
constexpr std::string_view kSeparatorLead = "\xE2\x80";
constexpr char kParagraphSeparatorTail = '\xA9';
constexpr char kLineSeparatorTail = '\xA8';

}  // namespace

std::string BeaconText(const QTextDocument& document) {
  // The raw text keeps what the operator typed (a no-break space stays one)
  // and marks line breaks with the separators above.
  const QByteArray utf8 = document.toRawText().toUtf8();
  const std::string_view raw(utf8.constData(), static_cast<std::size_t>(utf8.size()));

  std::string text;
  text.reserve(raw.size());
  std::size_t start = 0;
  for (std::size_t lead = raw.find(kSeparatorLead); lead != std::string_view::npos;
       lead = raw.find(kSeparatorLead, lead + 1)) {
    if (lead + 2 >= raw.size()) break;
    const char tail = raw[lead + 2];
    if (tail != kParagraphSeparatorTail && tail != kLineSeparatorTail) continue;
    text.append(raw.substr(start, lead - start));
    text.append("\r\n");
    start = lead + 3;
  }
  text.append(raw.substr(start));
  return text;
}

}  // namespace quorvik1
