#pragma once

#include <QByteArray>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace quorvik1 {

class FramesModel;
class Limits;

// The frames window: a table of every beacon line of the main window's
// text with its verdict, suspect rows marked, and the CSV export. Modeless;
// the main window keeps one and hands it the text while it is shown. Its
// size is remembered across runs. Controls by objectName: "FramesTable",
// "FramesSummary", "ExportCsv".
class FramesWindow : public QWidget {
  Q_OBJECT
public:
  explicit FramesWindow(QWidget* parent = nullptr);

  // The text as the decoder reads it (UTF-8, lines ended by CR LF).
  void setText(const QByteArray& text);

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

  QByteArray text_;
  int announced_ = 0;
  FramesModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  QLabel* summary_ = nullptr;
  QPushButton* exportButton_ = nullptr;
};

}  // namespace quorvik1
