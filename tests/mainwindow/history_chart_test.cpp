#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdint>
#include <limits>

#include "mainwindow/history_chart.h"

namespace quorvik1 {
namespace {

void Fill(HistoryChart& chart, const QStringList& labels, const QStringList& data) {
  chart.setRowCount(labels.size());
  for (int row = 1; row <= chart.rowCount(); ++row) {
    chart.setRow(row);
    chart.setColumn(1);
    chart.setRowLabel(labels[row - 1]);
    chart.setData(data[row - 1]);
  }
}

TEST(HistoryChart, RowCountNeverPassesTheStore) {
  const struct {
    std::int64_t asked;
    int held;
  } kCases[] = {{-1, 0}, {0, 0}, {1, 1}, {100, 100}, {101, 100}, {40000, 100},
                {std::numeric_limits<std::int64_t>::max(), 100}};
  HistoryChart chart;
  for (const auto& [asked, held] : kCases) {
    chart.setRowCount(asked);
    EXPECT_EQ(chart.rowCount(), held) << asked;
  }
}

TEST(HistoryChart, CellsOutsideTheChartAreLeftAlone) {
  HistoryChart chart;
  Fill(chart, {"12:00", "12:01"}, {"1", "2"});
  for (int row : {0, 3, -1}) {
    chart.setRow(row);
    chart.setRowLabel("x");
    chart.setData("9");
  }
  chart.setRow(2);
  chart.setColumn(2);  // the chart has one data column
  chart.setData("9");
  chart.setRowLabel("12:02");
  EXPECT_EQ(chart.rowLabel(1), "12:00");
  EXPECT_EQ(chart.dataText(1), "1");
  EXPECT_EQ(chart.rowLabel(2), "12:02");
  EXPECT_EQ(chart.dataText(2), "2");
  EXPECT_EQ(chart.rowLabel(3), "");
}

TEST(HistoryChart, DrawsEveryNumberInsideTheValueAxis) {
  HistoryChart chart;
  Fill(chart, {"a", "b", "c", "d", "e", "f", "g"}, {"4.62", "-3674", "1e3", "4,62", "n/a", "-1e300", "inf"});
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
    QStringList data;
    double inside;
  } kCases[] = {{{"0", "0"}, 0}, {{"1837", "1837"}, 1837}, {{}, 0.5}};
  for (const auto& [data, inside] : kCases) {
    HistoryChart chart;
    Fill(chart, QStringList(data.size(), "12:00"), data);
    chart.redraw();
    const auto [low, high] = chart.valueAxisRange();
    EXPECT_LT(low, inside) << data.join(',').toStdString();
    EXPECT_GT(high, inside) << data.join(',').toStdString();
  }
}

TEST(HistoryChart, LabelsAreThinnedButKeepTheirOrderAndRepeats) {
  QStringList labels;
  QStringList data;
  for (int i = 0; i < 100; ++i) {
    labels << QStringLiteral("12:%1").arg(i / 4, 2, 10, QLatin1Char('0'));  // four frames a minute
    data << QString::number(i);
  }
  HistoryChart chart;
  Fill(chart, labels, data);
  chart.redraw();
  const QStringList shown = chart.shownLabels();
  EXPECT_LE(shown.size(), 12);
  EXPECT_GE(shown.size(), 8);
  EXPECT_EQ(shown.first(), "12:00");
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));

  Fill(chart, QStringList(3, "12:00"), {"1", "2", "3"});
  chart.redraw();
  EXPECT_EQ(chart.shownLabels(), QStringList(3, "12:00"));
}

}  // namespace
}  // namespace quorvik1
