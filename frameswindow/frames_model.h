#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <string_view>
#include <vector>

#include "decoding/line_splitters.h"
#include "decoding/line_verdict.h"
#include "decoding/telemetry_frame.h"
#include "limits/limits.h"

namespace quorvik1 {

// Every beacon line of a text as a table row: its line number, time label,
// verdict, the six status texts and the values of the decoded channels,
// texts by the display rule the telemetry panel uses. Each line is decoded
// on its own from a fresh frame, so a row holds exactly what the CSV export
// and `quorvik1 decode` give for it: the one beacon-line reader makes them.
// A new text, or an edit of a few lines, changes only the rows that differ,
// so a view keeps its selection and scroll position.
class FramesModel : public QAbstractTableModel {
  Q_OBJECT
public:
  static constexpr int kLineColumn = 0;
  static constexpr int kTimeColumn = 1;
  static constexpr int kQualityColumn = 2;
  static constexpr int kFirstChannelColumn = 3;

  using QAbstractTableModel::QAbstractTableModel;

  // The input box's text as the decoder reads it: UTF-8, lines ended by
  // CR LF. Reads every line.
  void readText(std::string_view boxText);

  // The text changed by edit: reads only the lines it touched, newLines
  // (the text's lines edit.first to edit.newEnd, joined by CR LF).
  void followEdit(const LineEdit& edit, std::string_view newLines);

  // Values outside these limits are coloured, and their tool tip and
  // accessible text say which limit they passed. No limit set, no change.
  void setLimits(const Limits& limits);

  int suspectCount() const;
  // Row from 0; the verdict of its line.
  const LineVerdict& verdict(int row) const { return rows_[static_cast<std::size_t>(row)].verdict; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
  struct Row {
    std::uint64_t line = 0;
    TelemetryFrame frame;
    LineVerdict verdict;

    // The same frame and verdict, wherever the line stands.
    bool sameFrameAs(const Row& other) const;
  };

  QVariant displayText(const Row& row, int column) const;
  QString findingsText(const Row& row) const;
  // The channel of a column, 0 for the line, time and quality columns.
  static int channelOf(int column);
  // Where the value of a cell stands against the limits; Within for cells
  // that hold no value.
  LimitCheck limitCheck(const Row& row, int column) const;
  QVariant toolTip(const Row& row, int column) const;
  // Rows from first to end (exclusive) become rows, which is left moved
  // from; only what differs is changed and announced. shift is added to the
  // line numbers of the rows after them.
  void replaceRows(std::size_t first, std::size_t end, std::vector<Row>& rows, std::int64_t shift);
  // Reads the lines of text, numbered from firstLine + 1, into incoming_.
  void readLines(std::string_view text, std::uint64_t firstLine);

  Limits limits_;
  std::vector<Row> rows_;
  std::vector<Row> incoming_;
};

}  // namespace quorvik1
