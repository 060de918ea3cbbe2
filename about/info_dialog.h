#pragma once

class QWidget;

namespace quorvik1 {

// The dialog's objectName, by which it is found while it is open.
inline constexpr const char* kInfoDialogName = "Info";

// Builds and loads the Info dialog: a window of its own with no owner, so
// either window can stand in front of the other and the program keeps running
// while it is open. It deletes itself when closed.
QWidget* createInfoDialog();

}  // namespace quorvik1
