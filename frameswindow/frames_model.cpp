#include "frameswindow/frames_model.h"

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QStyle>
#include <algorithm>

#include "decoding/beacon_lines.h"
#include "decoding/channel_map.h"
#include "decoding/display_rule.h"
#include "frametext/frames_csv.h"
#include "limits/limit_text.h"
#include "limitsview/limit_colours.h"

namespace quorvik1 {
namespace {

// The channels with a column, in channel order.
const std::vector<int>& ColumnChannels() {
  static const std::vector<int> channels = [] {
    std::vector<int> result;
    for (const ChannelInfo& channel : kChannelMap) {
      if (HasColumn(channel)) result.push_back(channel.number);
    }
    return result;
  }();
  return channels;
}

// Suspect rows stand out by an icon and their tool tip as well as by this
// colour, so nobody depends on telling colours apart.
const QColor kSuspectRowColour(255, 226, 222);

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

bool FramesModel::Row::sameFrameAs(const Row& other) const {
  return frame.Status == other.frame.Status && frame.Value == other.frame.Value &&
         frame.TimeLabel == other.frame.TimeLabel && verdict == other.verdict;
}

void FramesModel::setText(const QByteArray& text) {
  // Decoded into the rows of the text before, whose memory stays: a long
  // log is read again on every keystroke.
  incoming_.clear();
  ForEachBeaconLine(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                    [this](const BeaconLine& beacon) { incoming_.push_back({beacon.lineNumber, beacon.frame, beacon.verdict}); });
  replaceRows(incoming_);
}

// The rows that stay the same at both ends keep their place (only their
// line numbers may move); those between are changed in place, and what is
// left over is removed or inserted.
void FramesModel::replaceRows(std::vector<Row>& rows) {
  const std::size_t oldCount = rows_.size();
  const std::size_t newCount = rows.size();
  std::size_t head = 0;
  while (head < oldCount && head < newCount && rows_[head].sameFrameAs(rows[head])) ++head;
  std::size_t tail = 0;
  while (tail < oldCount - head && tail < newCount - head &&
         rows_[oldCount - 1 - tail].sameFrameAs(rows[newCount - 1 - tail])) {
    ++tail;
  }
  const auto at = [](std::size_t row) { return static_cast<int>(row); };
  const std::size_t oldMiddle = oldCount - head - tail;
  const std::size_t newMiddle = newCount - head - tail;
  const std::size_t changed = std::min(oldMiddle, newMiddle);

  if (oldMiddle > newMiddle) {
    beginRemoveRows({}, at(head + changed), at(head + oldMiddle - 1));
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(head + changed),
                rows_.begin() + static_cast<std::ptrdiff_t>(head + oldMiddle));
    endRemoveRows();
  } else if (newMiddle > oldMiddle) {
    beginInsertRows({}, at(head + changed), at(head + newMiddle - 1));
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(head + changed),
                 std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(head + changed)),
                 std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(head + newMiddle)));
    endInsertRows();
  }
  // Now as many rows as the new text has; the changed ones and every moved
  // line number are written in place.
  std::size_t firstChanged = newCount;
  std::size_t lastChanged = 0;
  for (std::size_t i = 0; i < newCount; ++i) {
    const bool differs = (i >= head && i < head + changed) || rows_[i].line != rows[i].line;
    if (!differs) continue;
    rows_[i] = std::move(rows[i]);
    firstChanged = std::min(firstChanged, i);
    lastChanged = i;
  }
  if (firstChanged <= lastChanged) {
    emit dataChanged(index(at(firstChanged), 0), index(at(lastChanged), columnCount() - 1));
  }
}

void FramesModel::setLimits(const Limits& limits) {
  if (limits == limits_) return;
  limits_ = limits;
  if (!rows_.empty()) emit dataChanged(index(0, kFirstChannelColumn), index(rowCount() - 1, columnCount() - 1));
}

int FramesModel::channelOf(int column) {
  return column >= kFirstChannelColumn ? ColumnChannels()[static_cast<std::size_t>(column - kFirstChannelColumn)] : 0;
}

LimitCheck FramesModel::limitCheck(const Row& row, int column) const {
  const int channel = channelOf(column);
  if (channel == 0 || Channel(channel).kind != ChannelKind::Value) return {};
  return limits_.check(channel, row.frame.value(channel));
}

// A value past a limit says which; a suspect line's findings follow.
QVariant FramesModel::toolTip(const Row& row, int column) const {
  QStringList lines;
  const LimitCheck check = limitCheck(row, column);
  if (check.outside()) {
    const int channel = channelOf(column);
    lines << QString::fromStdString(DescribeValue(channel, row.frame.value(channel), check));
  }
  if (!row.verdict.clean()) lines << findingsText(row);
  return lines.isEmpty() ? QVariant() : QVariant(lines.join(u'\n'));
}

int FramesModel::suspectCount() const {
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const Row& row) { return !row.verdict.clean(); }));
}

int FramesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FramesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kFirstChannelColumn + static_cast<int>(ColumnChannels().size());
}

QString FramesModel::findingsText(const Row& row) const { return FromUtf8(VerdictText(row.verdict, "\n")); }

QVariant FramesModel::displayText(const Row& row, int column) const {
  switch (column) {
    case kLineColumn: return QVariant::fromValue(static_cast<qulonglong>(row.line));
    case kTimeColumn: return FromUtf8(row.frame.TimeLabel);
    case kQualityColumn: return FromUtf8(VerdictText(row.verdict, "; "));
    default: return QString::fromStdString(DisplayText(row.frame, ColumnChannels()[column - kFirstChannelColumn]));
  }
}

QVariant FramesModel::data(const QModelIndex& index, int role) const {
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
      return check.outside() ? QVariant(LimitTextColour(check.level)) : QVariant();
    }
    case Qt::BackgroundRole:
      return suspect ? QVariant(kSuspectRowColour) : QVariant();
    case Qt::DecorationRole:
      if (column == kQualityColumn && suspect) return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
      return {};
    case Qt::AccessibleTextRole:
      if (const LimitCheck check = limitCheck(row, column); check.outside()) {
        const int channel = channelOf(column);
        return QString::fromStdString(DescribeValue(channel, row.frame.value(channel), check));
      }
      if (column != kQualityColumn) return {};
      return suspect ? QStringLiteral("Suspect: ") + FromUtf8(VerdictText(row.verdict, "; ")) : QStringLiteral("Clean");
    case Qt::TextAlignmentRole:
      if (column == kLineColumn) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      if (channelOf(column) != 0 && Channel(channelOf(column)).kind == ChannelKind::Value) {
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
    case kLineColumn: return QStringLiteral("Line");
    case kTimeColumn: return QStringLiteral("Time");
    case kQualityColumn: return QStringLiteral("Quality");
    default:
      if (section < kFirstChannelColumn || section >= columnCount()) return {};
      return QString::fromStdString(ColumnHeading(Channel(ColumnChannels()[section - kFirstChannelColumn])));
  }
}

}  // namespace quorvik1
