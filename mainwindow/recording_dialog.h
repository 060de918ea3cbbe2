#pragma once

#include <optional>

#include <QString>

class QWidget;

namespace quorvik1 {

// Listens to a sound file on a worker thread behind a progress dialog with
// a Cancel button; the window stays responsive meanwhile. Gives the heard
// text (lines ended by line feeds), or nothing when cancelled or when the
// file cannot be read, which a message box naming the file and the reason
// has then said.
std::optional<QString> hearRecording(QWidget& parent, const QString& path);

}  // namespace quorvik1
