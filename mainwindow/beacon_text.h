#pragma once

#include <QByteArray>

class QTextDocument;

namespace quorvik1 {

// The editor's text as the decoder reads it: UTF-8, every line break of the
// editor (a paragraph end, or a line separator) written as CR LF, so text
// pasted with CR LF or with LF line ends gives one line per line.
QByteArray beaconText(const QTextDocument& document);

// Writes CR LF for every line or paragraph separator (U+2028, U+2029) in
// the UTF-8 text [begin, end), moving the rest up over the byte each one
// frees; returns the new end.
char* separatorsToCrLf(char* begin, char* end);

}  // namespace quorvik1
