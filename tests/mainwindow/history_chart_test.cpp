/*
 * Exercises HistoryChart without a window around it. setRows replaces the rows, a redraw, explicit
 * or queued on the event loop, draws them, and the tests read back points, axis range, shown
 * labels, suspect points, highlight and tool tips. A NaN value stands for a row that has a label
 * but no point.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <cmath>
#include <limits>

#include "mainwindow/history_chart.h"

namespace quorvik1 {
namespace {

// A row with this value keeps its label and gets no point.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// Pairs labels and values by index; values needs at least as many entries as labels.
QList<ChartRow> rows(const QStringList& labels, const QList<double>& values) {
  QList<ChartRow> rows;
  for (qsizetype i = 0; i < labels.size(); ++i) rows.append({labels[i], values[i]});
  return rows;
}

// Only finite numbers inside the axis are drawn, at x = row index from 0. NaN, infinity and -1e300
// are left out, so they cannot stretch the axis.
TEST(HistoryChart, DrawsEveryNumberInsideTheValueAxis) {
  HistoryChart chart;
  const double infinity = std::numeric_limits<double>::infinity();
  chart.setRows(rows({"a", "b", "c", "d", "e", "f"}, {4.62, -3674, 1e3, kNoValue, -1e300, infinity}));
  QCoreApplication::processEvents();  // the drawing follows without being asked

  const QList<QPointF> expected{{0, 4.62}, {1, -3674}, {2, 1000}};
  EXPECT_EQ(chart.drawnPoints(), expected);
  const auto [low, high] = chart.valueAxisRange();
  EXPECT_LT(low, -3674);
  EXPECT_GT(high, 1000);
  // The axis stays narrower than twice the data span of 4674, so the margins are modest.
  EXPECT_LT(high - low, 2 * (1000 + 3674));
}

// Data that is all one value, or has no value, still gets an axis of positive width around that
// value, or around 0.5 when nothing can be drawn.
TEST(HistoryChart, FlatOrEmptyDataStillGetsARange) {
  const struct {
    const char* name;
    QList<double> values;
    double inside;
  } kCases[] = {{"zeros", {0, 0}, 0},
                {"one value twice", {1837, 1837}, 1837},
                {"no rows", {}, 0.5},
                {"no value", {kNoValue}, 0.5}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    HistoryChart chart;
    chart.setRows(rows(QStringList(c.values.size(), "12:00"), c.values));
    chart.redraw();
    const auto [low, high] = chart.valueAxisRange();
    EXPECT_LT(low, c.inside);
    EXPECT_GT(high, c.inside);
  }
}

// 100 rows share 25 distinct minutes, and the labels shown are cut to 8 to 12 while keeping the
// first and their order. Three equal labels on three rows are all shown.
TEST(HistoryChart, LabelsAreThinnedButKeepTheirOrderAndRepeats) {
  QStringList labels;
  QList<double> values;
  for (int i = 0; i < 100; ++i) {
    // i = 37 gives "12:09".
    labels << QStringLiteral("12:%1").arg(i / 4, 2, 10, QLatin1Char('0'));  // four frames a minute
    values << i;
  }
  HistoryChart chart;
  chart.setRows(rows(labels, values));
  chart.redraw();
  const QStringList shown = chart.shownLabels();
  EXPECT_LE(shown.size(), 12);
  EXPECT_GE(shown.size(), 8);
  EXPECT_EQ(shown.first(), "12:00");
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));

  chart.setRows(rows(QStringList(3, "12:00"), {1, 2, 3}));
  chart.redraw();
  EXPECT_EQ(chart.shownLabels(), QStringList(3, "12:00"));
}

// New rows replace the old ones whole, also where only a value changed or a
// value turned into none.
TEST(HistoryChart, NewRowsReplaceTheOld) {
  HistoryChart chart;
  chart.setRows(rows({"12:00", "12:01"}, {1, 2}));
  chart.redraw();
  chart.setRows(rows({"12:00", "12:01"}, {1, kNoValue}));
  chart.redraw();
  // Row 2's value became NaN, so its point is gone while its label stays.
  EXPECT_EQ(chart.drawnPoints(), QList<QPointF>({{0, 1}}));
  EXPECT_EQ(chart.rowLabel(2), "12:01");
  EXPECT_TRUE(std::isnan(chart.value(2)));

  chart.setRows(rows({"12:05"}, {7}));
  chart.redraw();
  EXPECT_EQ(chart.rowCount(), 1);
  EXPECT_EQ(chart.drawnPoints(), QList<QPointF>({{0, 7}}));
  EXPECT_EQ(chart.shownLabels(), QStringList({"12:05"}));
  // Asking for a row beyond the count gives an empty label.
  EXPECT_EQ(chart.rowLabel(2), "");
}

// The tool tip shown when the mouse rests on the point of row (from 1):
// the event goes to the widget under the mouse, deep inside the chart.
QString toolTipAt(HistoryChart& chart, int row) {
  // childAt finds the deepest child widget under the point, and the help event carries that point
  // mapped into the child. hideText first stops an earlier tip from being read.
  const QPoint pos = chart.pointPosition(row);
  QWidget* under = chart.childAt(pos);
  QToolTip::hideText();
  QHelpEvent event(QEvent::ToolTip, under->mapFrom(&chart, pos), chart.mapToGlobal(pos));
  QCoreApplication::sendEvent(under, &event);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST(HistoryChart, DrawsSuspectPointsHollowAndRedWithTheirFindingsAsToolTip) {
  HistoryChart chart;
  chart.setToolTip("graphical value");
  // The chart is sized and shown so points map onto real child widgets and a tool tip can appear.
  chart.resize(600, 300);
  chart.show();
  // The third field marks a row as suspect and the fourth holds its findings. A suspect row
  // without a value gets no point.
  chart.setRows({{"12:34", 4.62},
                 {"12:35", 4.4, true, "no time label before the tag\ntext after the payload"},
                 {"12:36", kNoValue, true, "payload has 0 symbols, 31 expected"},
                 {"12:37", 4.5}});
  chart.redraw();
  EXPECT_EQ(chart.drawnPoints(), QList<QPointF>({{0, 4.62}, {1, 4.4}, {3, 4.5}}));
  EXPECT_EQ(chart.drawnSuspectPoints(), QList<QPointF>({{1, 4.4}}));

  // A suspect point's tip is its label, then a line break and its findings; row 1's ordinary point
  // falls back to the chart's own tool tip.
  EXPECT_EQ(toolTipAt(chart, 2).toStdString(), "12:35\nno time label before the tag\ntext after the payload");
  EXPECT_EQ(toolTipAt(chart, 1).toStdString(), "graphical value");
}

TEST(HistoryChart, RingsTheHighlightedRowsPointOnly) {
  HistoryChart chart;
  chart.setRows(rows({"a", "b", "c"}, {1, kNoValue, 3}));
  // Rows are counted from 1, so row 3 is the point at x = 2. Row 2 has no point, and 0 names no
  // row, so neither gets a ring.
  chart.setHighlightedRow(3);
  chart.redraw();
  EXPECT_EQ(chart.drawnHighlight(), QList<QPointF>({{2, 3}}));
  chart.setHighlightedRow(2);  // a row without a point
  chart.redraw();
  EXPECT_TRUE(chart.drawnHighlight().isEmpty());
  chart.setHighlightedRow(0);
  chart.redraw();
  EXPECT_TRUE(chart.drawnHighlight().isEmpty());
}

}  // namespace
}  // namespace quorvik1
