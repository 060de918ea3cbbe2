#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <cstdint>
#include <vector>

#include "decoding/line_verdict.h"
#include "decoding/telemetry_frame.h"
#include "limits/limits.h"

namespace quorvik1 {

// Every beacon line of a text as a table row: its line number, time label,
// verdict, the six status texts and the values of the decoded channels,
// texts by the display rule the telemetry panel uses. Each line is decoded
// on its own from a fresh frame, so a row holds exactly what the CSV export
// and `quorvik1 decode` give for it. A new text changes only the rows that
// differ, so a view keeps its selection and scroll position.
class FramesModel : public QAbstractTableModel {
  Q_OBJECT
public:
  static constexpr int kLineColumn = 0;
  static constexpr int kTimeColumn = 1;
  static constexpr int kQualityColumn = 2;
  static constexpr int kFirstChannelColumn = 3;

  using QAbstractTableModel::QAbstractTableModel;

  // The text as the decoder reads it: UTF-8, lines ended by CR LF.
  void setText(const QByteArray& text);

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
  // Takes over what differs from rows, which is left moved from.
  void replaceRows(std::vector<Row>& rows);

  Limits limits_;
  std::vector<Row> rows_;
  std::vector<Row> incoming_;
};

}  // namespace quorvik1
