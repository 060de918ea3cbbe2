#pragma once

#include <chrono>
#include <functional>
#include <string_view>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace quorvik1 {

class SnapshotSurface;

// What the snapshot needs of the main window, handed over so that this room
// never includes the window. All four must be set.
struct SnapshotControls {
  QWidget* clientArea = nullptr;              // what is copied
  QAbstractButton* snapshotButton = nullptr;  // Command1, hidden while copying
  QLineEdit* statusLine = nullptr;            // Text7
  SnapshotSurface* surface = nullptr;         // Picture2
};

using DateSource = std::function<std::chrono::year_month_day()>;

// Today by the local clock.
std::chrono::year_month_day localToday();

// Saves the client area as a dated bitmap whose name begins with imagePath
// (the settings' ImagePath), starts the PNG converter and reports each step
// in the status line. A bitmap that cannot be written is reported there
// with its reason and nothing is started; a converter that cannot be
// started is reported in a modal message box.
void TakeSnapshot(const SnapshotControls& controls, std::string_view imagePath, const DateSource& today = localToday);

}  // namespace quorvik1
