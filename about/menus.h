#pragma once

#include <functional>

class QMenuBar;

namespace quorvik1 {

// Fills the main window's menu bar: "File" with "Exit", and "Info" as a
// command on the bar itself. With openRecording, "File" starts with "Open
// recording…", which calls it: the window says what opening one means.
void AddMainMenus(QMenuBar& menuBar, std::function<void()> openRecording = {});

// Shows the one Info dialog, loading it first when it is not open, and
// brings it to the front.
void ShowInfo();

}  // namespace quorvik1
