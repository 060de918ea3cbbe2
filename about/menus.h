#pragma once

#include <functional>

class QMenuBar;

namespace quorvik1 {

// What the menus' frames items do; the window that has the frames says.
struct FramesCommands {
  std::function<void()> exportFrames;  // File, "Export frames…"
  std::function<void()> showFrames;    // View, "Frames…"
};

// Fills the main window's menu bar: "File" with "Exit", and "Info" as a
// command on the bar itself. Given frames commands, "File" starts with
// "Export frames…" and a "View" menu with "Frames…" follows "File".
void AddMainMenus(QMenuBar& menuBar, const FramesCommands& frames = {});

// Shows the one Info dialog, loading it first when it is not open, and
// brings it to the front.
void ShowInfo();

}  // namespace quorvik1
