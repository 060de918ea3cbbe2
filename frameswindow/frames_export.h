#pragma once

#include <QString>
#include <string_view>

class QWidget;

namespace quorvik1 {

// Asks where to save, then writes the CSV of every beacon line of text (as
// the decoder reads it: UTF-8, lines ended by CR LF), exactly what
// `quorvik1 decode --format csv` writes for the same text. Nothing happens
// when the operator cancels.
void exportFramesCsv(QWidget* parent, std::string_view text);

// The same without asking: writes the CSV to path whole or not at all, and
// on failure tells in a message box which file and why. Whether it wrote.
bool saveFramesCsv(QWidget* parent, const QString& path, std::string_view text);

}  // namespace quorvik1
