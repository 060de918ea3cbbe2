#pragma once

#include <QDialog>
#include <string>

#include "limits/limits_file.h"

class QLabel;
class QTableWidget;

namespace quorvik1 {

// View, "Limits…": a row for each value channel with its alarm and warning
// ends, empty where none is set. Save checks every cell first and names the
// one it cannot take, then writes limits.ini whole or not at all; the dialog
// stays open over anything that went wrong, so nothing typed is lost.
// Controls by objectName: "LimitsTable", "LimitsProblems", "SaveLimits".
class LimitsDialog : public QDialog {
  Q_OBJECT
public:
  // The columns of the table, low ends outside, as on a scale.
  static constexpr int kAlarmLowColumn = 0;
  static constexpr int kWarningLowColumn = 1;
  static constexpr int kWarningHighColumn = 2;
  static constexpr int kAlarmHighColumn = 3;

  LimitsDialog(const LimitsFile& file, std::string path, QWidget* parent = nullptr);

  QTableWidget* table() const { return table_; }
  // The table's row of a value channel, -1 for any other channel.
  static int rowOf(int channel);

  // Checks and writes the file; false, with a message shown, when it could
  // not. The dialog is accepted after a save.
  bool save();

  // What was saved last.
  const LimitsFile& file() const { return file_; }

private:
  bool readTable(Limits& limits);

  LimitsFile file_;
  std::string path_;
  QTableWidget* table_ = nullptr;
  QLabel* problems_ = nullptr;
};

}  // namespace quorvik1
