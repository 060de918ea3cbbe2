#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <limits>

#include "mainwindow/history_chart.h"

namespace quorvik1 {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

QList<ChartRow> Rows(const QStringList& labels, const QList<double>& values) {
  QList<ChartRow> rows;
  for (qsizetype i = 0; i < labels.size(); ++i) rows.append({labels[i], values[i]});
  return rows;
}

TEST(HistoryChart, DrawsEveryNumberInsideTheValueAxis) {
  HistoryChart chart;
  const double infinity = std::numeric_limits<double>::infinity();
  chart.setRows(Rows({"a", "b", "c", "d", "e", "f"}, {4.62, -3674, 1e3, kNoValue, -1e300, infinity}));
  QCoreApplication::processEvents();  // the drawing follows without being asked

  const QList<QPointF> expected{{0, 4.62}, {1, -3674}, {2, 1000}};
  EXPECT_EQ(chart.drawnPoints(), expected);
  const auto [low, high] = chart.valueAxisRange();
  EXPECT_LT(low, -3674);
  EXPECT_GT(high, 1000);
  EXPECT_LT(high - low, 2 * (1000 + 3674));
}

TEST(HistoryChart, FlatOrEmptyDataStillGetsARange) {
  const struct {
    const char* name;
    QList<double> values;
    double inside;
  } kCases[] = {{"zeros", {0, 0}, 0}, {"one value twice", {1837, 1837}, 1837}, {"no rows", {}, 0.5},
                {"no value", {kNoValue}, 0.5}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    HistoryChart chart;
    chart.setRows(Rows(QStringList(c.values.size(), "12:00"), c.values));
    chart.redraw();
    const auto [low, high] = chart.valueAxisRange();
    EXPECT_LT(low, c.inside);
    EXPECT_GT(high, c.inside);
  }
}

TEST(HistoryChart, LabelsAreThinnedButKeepTheirOrderAndRepeats) {
  QStringList labels;
  QList<double> values;
  for (int i = 0; i < 100; ++i) {
    labels << QStringLiteral("12:%1").arg(i / 4, 2, 10, QLatin1Char('0'));  // four frames a minute
    values << i;
  }
  HistoryChart chart;
  chart.setRows(Rows(labels, values));
  chart.redraw();
  const QStringList shown = chart.shownLabels();
  EXPECT_LE(shown.size(), 12);
  EXPECT_GE(shown.size(), 8);
  EXPECT_EQ(shown.first(), "12:00");
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));

  chart.setRows(Rows(QStringList(3, "12:00"), {1, 2, 3}));
  chart.redraw();
  EXPECT_EQ(chart.shownLabels(), QStringList(3, "12:00"));
}

// New rows replace the old ones whole, also where only a value changed or a
// value turned into none.
TEST(HistoryChart, NewRowsReplaceTheOld) {
  HistoryChart chart;
  chart.setRows(Rows({"12:00", "12:01"}, {1, 2}));
  chart.redraw();
  chart.setRows(Rows({"12:00", "12:01"}, {1, kNoValue}));
  chart.redraw();
  EXPECT_EQ(chart.drawnPoints(), QList<QPointF>({{0, 1}}));
  EXPECT_EQ(chart.rowLabel(2), "12:01");
  EXPECT_TRUE(std::isnan(chart.value(2)));

  chart.setRows(Rows({"12:05"}, {7}));
  chart.redraw();
  EXPECT_EQ(chart.rowCount(), 1);
  EXPECT_EQ(chart.drawnPoints(), QList<QPointF>({{0, 7}}));
  EXPECT_EQ(chart.shownLabels(), QStringList({"12:05"}));
  EXPECT_EQ(chart.rowLabel(2), "");
}

}  // namespace
}  // namespace quorvik1
