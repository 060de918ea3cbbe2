#include "mainwindow/beacon_text.h"

#include <QStringEncoder>
#include <QTextDocument>

namespace quorvik1 {

QByteArray BeaconText(const QTextDocument& document) {
  // The raw text keeps what the operator typed (a no-break space stays one)
  // and marks line breaks with separator characters.
  QString raw = document.toRawText();
  if (raw.contains(QChar::LineSeparator)) raw.replace(QChar::LineSeparator, QChar::ParagraphSeparator);

  // One pass, line by line, straight into the UTF-8 buffer: the text can be
  // tens of thousands of lines and is read on every keystroke.
  QStringEncoder toUtf8(QStringEncoder::Utf8);
  QByteArray text(toUtf8.requiredSpace(raw.size()), Qt::Uninitialized);
  char* out = text.data();
  const QStringView all(raw);
  qsizetype lineStart = 0;
  for (qsizetype lineEnd = all.indexOf(QChar::ParagraphSeparator); lineEnd >= 0;
       lineEnd = all.indexOf(QChar::ParagraphSeparator, lineStart)) {
    out = toUtf8.appendToBuffer(out, all.sliced(lineStart, lineEnd - lineStart));
    *out++ = '\r';
    *out++ = '\n';
    lineStart = lineEnd + 1;
  }
  out = toUtf8.appendToBuffer(out, all.sliced(lineStart));
  text.truncate(out - text.constData());
  return text;
}

}  // namespace quorvik1
