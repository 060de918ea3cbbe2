/*
 * Shows the written limits of a LimitsFile as a table, one row per value channel and one column
 * per limit end, with the file's problems above it. On Save, readTable parses every cell and stops
 * at the first non-number or crossed range, selecting that cell and warning. Otherwise
 * limitsFileText rebuilds the previous text, the file is written atomically, and the result is
 * read back into file_. Rows follow valueChannels, which rowOf, the constructor and readTable all
 * index the same way.
 */
#include "limitsview/limits_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <filesystem>

#include "decoding/channel_map.h"
#include "frametext/atomic_file.h"
#include "limits/limit_text.h"

namespace quorvik1 {
namespace {

struct Column {
  LimitRange range;
  LimitEnd end;
  const char* heading;
};

// This order must match the k...Column constants in the header: readTable selects the low cell of
// a crossed range by those constants, so reordering here means changing them too.
constexpr std::array<Column, 4> kColumns{{
    {LimitRange::Alarm, LimitEnd::Low, "Alarm low"},
    {LimitRange::Warning, LimitEnd::Low, "Warning low"},
    {LimitRange::Warning, LimitEnd::High, "Warning high"},
    {LimitRange::Alarm, LimitEnd::High, "Alarm high"},
}};

// The length is passed explicitly because a string_view need not end in a null.
QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString channelName(const ChannelInfo& channel) {
  return fromView(channel.caption) + QStringLiteral(" [") + fromView(channel.unit) + u']';
}

QString cellName(const ChannelInfo& channel, const Column& column) {
  // The caption followed by the lower-cased heading, as "<caption>, alarm high"; it serves as each
  // cell's accessible description and names the cell in error messages.
  return fromView(channel.caption) + QStringLiteral(", ") + QString::fromLatin1(column.heading).toLower();
}

const std::vector<int>& valueChannels() {
  // Built on the first call only: the value channels in kChannelMap order, which is the table's
  // row order.
  static const std::vector<int> channels = [] {
    std::vector<int> numbers;
    for (const ChannelInfo& channel : kChannelMap) {
      if (channel.kind == ChannelKind::Value) numbers.push_back(channel.number);
    }
    return numbers;
  }();
  return channels;
}

QString problemsText(const std::vector<std::string>& problems) {
  QString text = QStringLiteral(
      "Some lines of the limits file could not be used; on Save, lines that could "
      "not be read are kept in it as comments:");
  for (const std::string& problem : problems) text += u'\n' + QString::fromStdString(problem);
  return text;
}

}  // namespace

int LimitsDialog::rowOf(int channel) {
  const std::vector<int>& channels = valueChannels();
  const auto found = std::find(channels.begin(), channels.end(), channel);
  // A channel that is not a value channel has no row: -1.
  return found == channels.end() ? -1 : static_cast<int>(found - channels.begin());
}

LimitsDialog::LimitsDialog(const LimitsFile& file, std::string path, QWidget* parent)
    : QDialog(parent), file_(file), path_(std::move(path)) {
  setObjectName(QStringLiteral("LimitsDialog"));
  setWindowTitle(QStringLiteral("Limits"));

  problems_ = new QLabel(this);
  problems_->setObjectName(QStringLiteral("LimitsProblems"));
  problems_->setWordWrap(true);
  problems_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  problems_->setText(problemsText(file_.reading.problems));
  // The label shows only when the file had problems.
  problems_->setVisible(!file_.reading.problems.empty());
  problems_->setAccessibleName(QStringLiteral("Problems in the limits file"));

  const auto rows = static_cast<int>(valueChannels().size());
  table_ = new QTableWidget(rows, static_cast<int>(kColumns.size()), this);
  table_->setObjectName(QStringLiteral("LimitsTable"));
  table_->setAccessibleName(QStringLiteral("Limits"));
  table_->setAccessibleDescription(
      QStringLiteral("Warning and alarm limits of every value channel; an empty cell sets no limit"));
  for (std::size_t c = 0; c < kColumns.size(); ++c) {
    table_->setHorizontalHeaderItem(static_cast<int>(c),
                                    new QTableWidgetItem(QString::fromLatin1(kColumns[c].heading)));
  }
  for (int row = 0; row < rows; ++row) {
    const ChannelInfo& channel = channelInfo(valueChannels()[static_cast<std::size_t>(row)]);
    table_->setVerticalHeaderItem(row, new QTableWidgetItem(channelName(channel)));
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
      // Cells show written limits, crossed ranges included, so the operator sees what the file
      // says and can correct it.
      const std::optional<double>& limit =
          file_.reading.written.channel(channel.number).range(kColumns[c].range).end(kColumns[c].end);
      // limitText keeps every digit of the limit; an unset limit shows as an empty cell.
      auto* item = new QTableWidgetItem(limit ? QString::fromStdString(limitText(channel.number, *limit)) : QString());
      item->setData(Qt::AccessibleDescriptionRole, cellName(channel, kColumns[c]));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(row, static_cast<int>(c), item);
    }
  }
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
  QPushButton* saveButton = buttons->button(QDialogButtonBox::Save);
  saveButton->setObjectName(QStringLiteral("SaveLimits"));
  saveButton->setAccessibleName(QStringLiteral("Save limits"));
  buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
  // The dialog closes only after a successful save; on failure it stays open with the edits in
  // place.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (save()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(problems_);
  layout->addWidget(table_, 1);
  layout->addWidget(buttons);
  resize(640, 640);
}

bool LimitsDialog::readTable(Limits& limits) {
  for (int row = 0; row < table_->rowCount(); ++row) {
    const ChannelInfo& channel = channelInfo(valueChannels()[static_cast<std::size_t>(row)]);
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
      QTableWidgetItem* item = table_->item(row, static_cast<int>(c));
      // A comma is taken for the point: the operator may think in either.
      const QString text = item->text().trimmed().replace(u',', u'.');
      // limits starts empty in save(), so skipping an empty cell leaves that limit unset.
      std::optional<double>& limit = limits.channel(channel.number).range(kColumns[c].range).end(kColumns[c].end);
      if (text.isEmpty()) continue;
      limit = parseLimitValue(text.toStdString());
      if (limit) continue;
      // The bad cell is selected and reading stops at once, so nothing is written.
      table_->setCurrentItem(item);
      QMessageBox::warning(
          this, windowTitle(),
          QStringLiteral("%1: \"%2\" is not a number.").arg(cellName(channel, kColumns[c]), item->text()));
      return false;
    }
    // A range is checked only after all four cells of its row have parsed; equal ends pass.
    for (const LimitRange which : {LimitRange::Warning, LimitRange::Alarm}) {
      const Range& range = limits.channel(channel.number).range(which);
      if (!range.low || !range.high || *range.low <= *range.high) continue;
      table_->setCurrentCell(row, which == LimitRange::Warning ? kWarningLowColumn : kAlarmLowColumn);
      QMessageBox::warning(this, windowTitle(),
                           QStringLiteral("%1: the %2 low limit lies above the %2 high limit.")
                               .arg(fromView(channel.caption), which == LimitRange::Warning ? QStringLiteral("warning")
                                                                                            : QStringLiteral("alarm")));
      return false;
    }
  }
  return true;
}

bool LimitsDialog::save() {
  Limits limits;
  if (!readTable(limits)) return false;
  // Building on the previous text keeps comments, unreadable lines and each limit's place in the
  // file.
  const std::string text = limitsFileText(file_.text, limits);
  std::error_code error;
  // Write errors and directory errors share one code: a failed directory creation skips the write
  // and is reported the same way.
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
  if (!error) error = writeFileAtomically(path_, text);
  if (error) {
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("The limits could not be saved to %1: %2.")
                             .arg(QString::fromStdString(path_), QString::fromStdString(error.message())));
    return false;
  }
  // file_ becomes exactly what was written and its reading, so a second Save in the same dialog
  // builds on the new text.
  file_ = {text, readLimits(text)};
  return true;
}

}  // namespace quorvik1
