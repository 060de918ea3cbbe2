/*
 * A table model of decoded beacon lines, each row holding a line number, a frame and a verdict.
 * readText rebuilds every row from the box's text. followEdit reads only the edited lines again,
 * and replaceRows splices them in with the fewest remove, insert and dataChanged signals. Both go
 * through readLines, which fills incoming_ for replaceRows to move rows out of. Columns are line,
 * time and quality, then one per channel that has a column. Values past a limit are coloured, and
 * suspect rows show a background colour, an icon and their findings in tool tips.
 */
#include "frameswindow/frames_model.h"

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QStyle>
#include <algorithm>

#include "decoding/beacon_line_reader.h"
#include "decoding/channel_map.h"
#include "decoding/display_rule.h"
#include "frametext/frames_csv.h"
#include "limits/limit_text.h"
#include "limitsview/limit_colours.h"

namespace quorvik1 {
namespace {

// The channels with a column, in channel order.
const std::vector<int>& columnChannels() {
  // Built once, on first use, in kChannelMap order: column kFirstChannelColumn + k shows its k-th
  // entry, both for channelOf and for columnCount.
  static const std::vector<int> channels = [] {
    std::vector<int> result;
    for (const ChannelInfo& channel : kChannelMap) {
      if (hasColumn(channel)) result.push_back(channel.number);
    }
    return result;
  }();
  return channels;
}

// Suspect rows stand out by an icon and their tool tip as well as by this
// colour, so nobody depends on telling colours apart.
const QColor kSuspectRowColour(255, 226, 222);

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

bool FramesModel::Row::sameFrameAs(const Row& other) const {
  // Line numbers are left out on purpose, so a row whose line only moved still counts as the same
  // and keeps its place in replaceRows.
  return frame.Status == other.frame.Status && frame.Value == other.frame.Value &&
         frame.TimeLabel == other.frame.TimeLabel && verdict == other.verdict;
}

void FramesModel::readLines(std::string_view text, std::uint64_t firstLine) {
  // Into the rows read last time, whose memory stays: a long log is read
  // again whenever the window opens.
  incoming_.clear();
  forEachBeaconLine(text, [this, firstLine](const BeaconLine& beacon) {
    // Line numbers within text are offset by firstLine, so rows read from a slice of the box carry
    // the box's numbering.
    incoming_.push_back({firstLine + beacon.lineNumber, beacon.frame, beacon.verdict});
  });
}

void FramesModel::readText(std::string_view boxText) {
  readLines(boxText, 0);
  // Every row is in range and the shift is 0, since the whole text is read again.
  replaceRows(0, rows_.size(), incoming_, 0);
}

void FramesModel::followEdit(const LineEdit& edit, std::string_view newLines) {
  // The rows of the lines edited: line numbers count from 1, edits from 0.
  const auto rowAfterLine = [this](std::size_t line) {
    return static_cast<std::size_t>(
        std::partition_point(rows_.begin(), rows_.end(), [line](const Row& row) { return row.line <= line; }) -
        rows_.begin());
  };
  const std::size_t first = rowAfterLine(edit.first);
  const std::size_t end = rowAfterLine(edit.oldEnd);
  readLines(newLines, edit.first);
  // The shift is how many lines the edit added or removed; rows past the range move by it.
  replaceRows(first, end, incoming_, static_cast<std::int64_t>(edit.newEnd) - static_cast<std::int64_t>(edit.oldEnd));
}

// The rows that stay the same at both ends of the range keep their place
// (only their line numbers may move); those between are changed in place,
// and what is left over is removed or inserted.
void FramesModel::replaceRows(std::size_t first, std::size_t end, std::vector<Row>& rows, std::int64_t shift) {
  const std::size_t oldCount = end - first;
  const std::size_t newCount = rows.size();
  std::size_t head = 0;
  while (head < oldCount && head < newCount && rows_[first + head].sameFrameAs(rows[head])) ++head;
  std::size_t tail = 0;
  // The bounds subtract head so the tail never overlaps rows already matched from the front.
  while (tail < oldCount - head && tail < newCount - head &&
         rows_[end - 1 - tail].sameFrameAs(rows[newCount - 1 - tail])) {
    ++tail;
  }
  const auto at = [](std::size_t row) { return static_cast<int>(row); };
  const auto place = [this](std::size_t row) { return rows_.begin() + static_cast<std::ptrdiff_t>(row); };
  const std::size_t oldMiddle = oldCount - head - tail;
  const std::size_t newMiddle = newCount - head - tail;
  const std::size_t changed = std::min(oldMiddle, newMiddle);
  const std::size_t leftOver = first + head + changed;

  // Surplus old rows after the changed ones are removed. With 3 old middle rows and 1 new, the 2
  // rows from first + head + 1 go.
  if (oldMiddle > newMiddle) {
    beginRemoveRows({}, at(leftOver), at(first + head + oldMiddle - 1));
    rows_.erase(place(leftOver), place(first + head + oldMiddle));
    endRemoveRows();
  } else if (newMiddle > oldMiddle) {
    // New rows past the changed ones are moved in from rows, which leaves those entries of rows
    // moved-from.
    beginInsertRows({}, at(leftOver), at(first + head + newMiddle - 1));
    rows_.insert(place(leftOver), std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(head + changed)),
                 std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(head + newMiddle)));
    endInsertRows();
  }
  // Now the range holds as many rows as rows; the changed ones and every
  // moved line number are written in place.
  std::size_t firstChanged = rows_.size();
  std::size_t lastChanged = 0;
  const auto note = [&](std::size_t row) {
    firstChanged = std::min(firstChanged, row);
    lastChanged = std::max(lastChanged, row);
  };
  for (std::size_t i = 0; i < newCount; ++i) {
    Row& row = rows_[first + i];
    // Head and tail rows are rewritten only when their line number moved; rows in the changed span
    // always are.
    const bool differs = (i >= head && i < head + changed) || row.line != rows[i].line;
    if (!differs) continue;
    row = std::move(rows[i]);
    note(first + i);
  }
  // Rows after the range carry old line numbers; each is shifted, and the whole stretch to the end
  // is reported as changed.
  if (shift != 0 && first + newCount < rows_.size()) {
    for (std::size_t i = first + newCount; i < rows_.size(); ++i) {
      rows_[i].line = static_cast<std::uint64_t>(static_cast<std::int64_t>(rows_[i].line) + shift);
    }
    note(first + newCount);
    note(rows_.size() - 1);
  }
  if (firstChanged <= lastChanged) {
    // One signal covers the lowest to the highest touched row across all columns. firstChanged
    // starts past the end, so nothing touched emits nothing.
    emit dataChanged(index(at(firstChanged), 0), index(at(lastChanged), columnCount() - 1));
  }
}

void FramesModel::setLimits(const Limits& limits) {
  if (limits == limits_) return;
  limits_ = limits;
  // Only channel columns depend on limits, so only they are reported changed.
  if (!rows_.empty()) emit dataChanged(index(0, kFirstChannelColumn), index(rowCount() - 1, columnCount() - 1));
}

int FramesModel::channelOf(int column) {
  // Columns before the channels map to 0, which limitCheck and the alignment code treat as no
  // channel.
  return column >= kFirstChannelColumn ? columnChannels()[static_cast<std::size_t>(column - kFirstChannelColumn)] : 0;
}

LimitCheck FramesModel::limitCheck(const Row& row, int column) const {
  const int channel = channelOf(column);
  // Status channels and the line, time and quality columns get a default check, which is never
  // outside.
  if (channel == 0 || channelInfo(channel).kind != ChannelKind::Value) return {};
  return limits_.check(channel, row.frame.Value[channel]);
}

// A value past a limit says which; a suspect line's findings follow.
QVariant FramesModel::toolTip(const Row& row, int column) const {
  QStringList lines;
  const LimitCheck check = limitCheck(row, column);
  if (check.outside()) {
    const int channel = channelOf(column);
    lines << QString::fromStdString(describeValue(channel, row.frame.Value[channel], check));
  }
  if (!row.verdict.clean()) lines << findingsText(row);
  // An empty list gives a null variant, so a clean row within limits shows no tool tip.
  return lines.isEmpty() ? QVariant() : QVariant(lines.join(u'\n'));
}

int FramesModel::suspectCount() const {
  return static_cast<int>(
      std::count_if(rows_.begin(), rows_.end(), [](const Row& row) { return !row.verdict.clean(); }));
}

int FramesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FramesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kFirstChannelColumn + static_cast<int>(columnChannels().size());
}

QString FramesModel::findingsText(const Row& row) const { return fromUtf8(verdictText(row.verdict, "\n")); }

QVariant FramesModel::displayText(const Row& row, int column) const {
  switch (column) {
    case kLineColumn:
      return QVariant::fromValue(static_cast<qulonglong>(row.line));
    case kTimeColumn:
      return fromUtf8(row.frame.TimeLabel);
    case kQualityColumn:
      return fromUtf8(verdictText(row.verdict, "; "));
    default:
      return QString::fromStdString(channelDisplayText(row.frame, columnChannels()[column - kFirstChannelColumn]));
  }
}

QVariant FramesModel::data(const QModelIndex& index, int role) const {
  // Views may ask for indexes past a removal; those get no data rather than an out-of-range read.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  const bool suspect = !row.verdict.clean();
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      return displayText(row, column);
    case Qt::ToolTipRole:
      return toolTip(row, column);
    case Qt::ForegroundRole: {
      const LimitCheck check = limitCheck(row, column);
      return check.outside() ? QVariant(limitTextColour(check.level)) : QVariant();
    }
    case Qt::BackgroundRole:
      return suspect ? QVariant(kSuspectRowColour) : QVariant();
    case Qt::DecorationRole:
      // The icon appears only in the quality column, so a suspect row shows one icon, not one per
      // cell.
      if (column == kQualityColumn && suspect) return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
      return {};
    case Qt::AccessibleTextRole:
      // A value past a limit is spoken first. Otherwise only the quality column has accessible
      // text, saying "Clean" or the findings.
      if (const LimitCheck check = limitCheck(row, column); check.outside()) {
        const int channel = channelOf(column);
        return QString::fromStdString(describeValue(channel, row.frame.Value[channel], check));
      }
      if (column != kQualityColumn) return {};
      return suspect ? QStringLiteral("Suspect: ") + fromUtf8(verdictText(row.verdict, "; ")) : QStringLiteral("Clean");
    case Qt::TextAlignmentRole:
      if (column == kLineColumn) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      if (channelOf(column) != 0 && channelInfo(channelOf(column)).kind == ChannelKind::Value) {
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      }
      return {};
    default:
      return {};
  }
}

QVariant FramesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Rows are numbered as the beacon lines are: "Frame 3" of `quorvik1 decode`.
  if (orientation == Qt::Vertical) return section + 1;
  switch (section) {
    case kLineColumn:
      return QStringLiteral("Line");
    case kTimeColumn:
      return QStringLiteral("Time");
    case kQualityColumn:
      return QStringLiteral("Quality");
    default:
      // Sections past the last channel column get no heading.
      if (section < kFirstChannelColumn || section >= columnCount()) return {};
      return QString::fromStdString(columnHeading(channelInfo(columnChannels()[section - kFirstChannelColumn])));
  }
}

}  // namespace quorvik1
