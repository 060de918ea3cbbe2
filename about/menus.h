#pragma once

class QMenuBar;

namespace quorvik1 {

// Fills the main window's menu bar: "File" with "Exit", and "Info" as a
// command on the bar itself.
void AddMainMenus(QMenuBar& menuBar);

// Shows the one Info dialog, loading it first when it is not open, and
// brings it to the front.
void ShowInfo();

}  // namespace quorvik1
