#pragma once

#include <QWidget>
#include <functional>
#include <string_view>

#include "decoding/line_splitters.h"

class QLabel;
class QPushButton;
class QTableView;

namespace quorvik1 {

class FramesModel;
class Limits;

// The frames window: a table of every beacon line of the main window's
// text with its verdict, suspect rows marked, and the CSV export. Modeless;
// the main window keeps one, and tells it of every edit while it is shown.
// Its size is remembered across runs. Controls by objectName: "FramesTable",
// "FramesSummary", "ExportCsv".
class FramesWindow : public QWidget {
  Q_OBJECT
public:
  // Where the text comes from: the input box's text as the decoder reads
  // it (UTF-8, lines ended by CR LF), valid until it changes.
  using TextSource = std::function<std::string_view()>;

  explicit FramesWindow(TextSource text, QWidget* parent = nullptr);

  // Reads every line of the text again.
  void readText();
  // The text changed by edit: reads only the lines it touched.
  void followEdit(const LineEdit& edit, std::string_view newLines);

  // Values outside these are marked in the table.
  void setLimits(const Limits& limits);

  QTableView* table() const { return table_; }
  FramesModel* model() const { return model_; }
  QPushButton* exportButton() const { return exportButton_; }

signals:
  // The frame (from 1) of the row now selected, 0 when none is or the
  // window is out of sight; sent on every change.
  void frameSelected(int frame);

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void showSummary();
  void fitColumns();
  void announceSelection();
  void rowsRead(bool wasEmpty);

  TextSource text_;
  int announced_ = 0;
  FramesModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  QLabel* summary_ = nullptr;
  QPushButton* exportButton_ = nullptr;
};

}  // namespace quorvik1
