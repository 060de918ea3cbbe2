#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "decoding/frame_store.h"

namespace quorvik1 {

// The history chart behind MSChart1: one value per row, each row labelled,
// drawn as a line with points over the row labels. Callers fill it cell by
// cell, as they would a chart control; nothing outside this class knows how
// it is drawn.
class HistoryChart : public QWidget {
  Q_OBJECT
public:
  // A row stands for an entry of the frame store, so there are never more
  // rows than entries, whatever row count is asked for.
  static constexpr int kMaxRows = kFrameStoreSize;

  explicit HistoryChart(QWidget* parent = nullptr);
  ~HistoryChart() override;

  // The six operations the window uses. Rows and the one data column count
  // from 1. A cell outside the chart is left alone.
  void setRowCount(std::int64_t count);  // clamped to 0..kMaxRows
  int rowCount() const { return static_cast<int>(rows_.size()); }
  void setRow(int row) { currentRow_ = row; }
  void setColumn(int column) { currentColumn_ = column; }
  void setRowLabel(const QString& label);
  // The data text is read as a number with a point as decimal separator,
  // whatever the locale; a text that is no number, or one beyond 1e15,
  // draws no point.
  void setData(const QString& text);

  QString rowLabel(int row) const;
  QString dataText(int row) const;

  // The drawing follows the data once per turn of the event loop, however
  // many cells were set; redraw() brings it up to date at once.
  void redraw();

  // What is drawn, as of the last redraw.
  QList<QPointF> drawnPoints() const;                  // x is the row index from 0
  std::pair<double, double> valueAxisRange() const;   // low, high
  QStringList shownLabels() const;                     // the thinned row labels

private:
  struct Row {
    QString label;
    QString data;
  };
  struct Drawing;

  Row* currentCell();
  void markChanged();

  std::vector<Row> rows_;
  int currentRow_ = 1;
  int currentColumn_ = 1;
  bool changed_ = false;
  std::unique_ptr<Drawing> drawing_;
};

}  // namespace quorvik1
