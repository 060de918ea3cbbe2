#pragma once

#include <functional>

class QMenuBar;

namespace quorvik1 {

// What the window's own menu items do; the window that has the text and
// the frames says. An item without its command is left out.
struct WindowCommands {
  std::function<void()> openRecording;  // File, "Open recording…"
  std::function<void()> listen;         // File, "Listen…"
  std::function<void()> exportFrames;   // File, "Export frames…"
  std::function<void()> editStation;    // File, "Station…"
  std::function<void()> showFrames;     // View, "Frames…"
  std::function<void()> showHistory;    // View, "History…"
  std::function<void()> editLimits;     // View, "Limits…"
  // File, "Keep frames in archive", checkable, shown checked as given.
  std::function<void(bool)> keepInArchive;
  bool keepingInArchive = false;
};

// Fills the main window's menu bar: "File" with "Exit", and "Info" as a
// command on the bar itself. Given the window's commands, "File" starts
// with "Open recording…", "Export frames…" and "Station…", and a "View" menu with
// "Frames…" (and "History…", "Limits…") follows "File".
void addMainMenus(QMenuBar& menuBar, const WindowCommands& commands = {});

// Shows the one Info dialog, loading it first when it is not open, and
// brings it to the front.
void showInfo();

}  // namespace quorvik1
