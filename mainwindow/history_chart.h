#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "limits/limit_zones.h"

namespace quorvik1 {

// One row of the history chart: a frame's label and its value.
struct ChartRow {
  QString label;
  double value = std::numeric_limits<double>::quiet_NaN();  // NaN: no point
  // A value built on a line the verdict doubts, and what it found, one
  // finding a line: such a point is drawn hollow and red, with the findings
  // as its tool tip.
  bool suspect = false;
  QString findings{};
};

// The history chart behind MSChart1: one value per row, each row labelled,
// drawn as a line with points over the row labels. The window hands it the
// rows; nothing outside this class knows how they are drawn.
class HistoryChart : public QWidget {
  Q_OBJECT
public:
  explicit HistoryChart(QWidget* parent = nullptr);
  ~HistoryChart() override;

  // The rows to show, in order, in place of the last ones.
  void setRows(QList<ChartRow> rows);

  const QList<ChartRow>& rows() const { return rows_; }
  int rowCount() const { return static_cast<int>(rows_.size()); }
  // Row 1 is the first; outside the chart, an empty label and NaN.
  QString rowLabel(int row) const;
  double value(int row) const;

  // The limits of the channel charted, drawn as bands behind the points.
  void setLimits(const ChannelLimits& limits);
  // The bands drawn, as of the last redraw.
  std::vector<LimitZone> drawnLimitZones() const;

  // Rings the point of row (from 1), to show which one a frame elsewhere
  // stands for; 0, or a row without a point, rings none.
  void setHighlightedRow(int row);
  int highlightedRow() const { return highlightedRow_; }

  // The drawing follows the rows once per turn of the event loop, however
  // often they were set; redraw() brings it up to date at once.
  void redraw();

  // What is drawn, as of the last redraw.
  QList<QPointF> drawnPoints() const;         // x is the row index from 0
  QList<QPointF> drawnSuspectPoints() const;  // the hollow red ones among them
  QList<QPointF> drawnHighlight() const;      // the ringed one, if any
  // Where the point of row (from 1) is drawn, in this widget.
  QPoint pointPosition(int row) const;
  std::pair<double, double> valueAxisRange() const;  // low, high
  QStringList shownLabels() const;                   // the thinned row labels

protected:
  bool event(QEvent* event) override;

private:
  struct Drawing;

  void markChanged();
  // The row (from 0) of the suspect point at pos of this widget, or -1.
  int suspectRowAt(QPoint pos) const;

  QList<ChartRow> rows_;
  ChannelLimits limits_;
  int highlightedRow_ = 0;
  bool changed_ = false;
  std::unique_ptr<Drawing> drawing_;
};

}  // namespace quorvik1
