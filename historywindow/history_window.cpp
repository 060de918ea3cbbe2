/*
 * A separate window that charts the ticked value channels of the archive over a chosen range,
 * describes any bucket on request, and exports that range as CSV. reload is the single full path:
 * it works out the range from the span combo and sizes the bucket grid to the chart's columns. It
 * then mirrors the range into the From and To edits and hands the chart the series read from the
 * archive. While the window is shown, a one-second poll watches the archive's data version and
 * rereads only the newest buckets, or reloads fully once a live range's end has passed. A
 * single-shot settle timer then does the full reload after a quiet spell, and grid_, dataVersion_,
 * liveEnd_ and charted_ carry the state from one call to the next.
 */
#include "historywindow/history_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

#include "archive/archive_error.h"
#include "archive/archived_frames.h"
#include "archive/channel_series.h"
#include "decoding/channel_map.h"
#include "decoding/display_rule.h"
#include "decoding/line_verdict.h"
#include "frametext/atomic_file.h"
#include "historywindow/long_term_chart.h"
#include "historywindow/range_csv.h"
#include "limits/limit_text.h"

namespace quorvik1 {
namespace {

using archive::UtcSeconds;

// kQuietMilliseconds is the wait after a partial tail update before the full reload; each later
// update restarts it.
constexpr int kPollMilliseconds = 1000;
constexpr int kQuietMilliseconds = 2000;
constexpr int kFirstChannelShown = 7;  // Battery Volt, as the main window charts first
const QString kExportTitle = QStringLiteral("Export CSV");

struct SpanChoice {
  HistorySpan span;
  const char* text;
};
// The combo rows follow this order, and spanChosen and reload index this array by the combo's
// current index, so rows and entries must stay aligned.
constexpr std::array<SpanChoice, 6> kSpans{{
    {HistorySpan::ThisPass, "This pass"},
    {HistorySpan::LastDay, "Last day"},
    {HistorySpan::LastWeek, "Last week"},
    {HistorySpan::LastMonth, "Last month"},
    {HistorySpan::All, "All"},
    {HistorySpan::FromTo, "From\u2013to"},
}};
constexpr int kFirstSpan = 3;  // Last month

QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Formats in UTC whatever the local zone, to match the edits and the archive's seconds.
QString utcText(UtcSeconds time, const char* format = "yyyy-MM-dd hh:mm:ss") {
  return QDateTime::fromSecsSinceEpoch(time, Qt::UTC).toString(QString::fromLatin1(format));
}

// The edits are set to UTC, so this gives the same epoch seconds that the grid is built from.
UtcSeconds secondsOf(const QDateTimeEdit& edit) { return edit.dateTime().toSecsSinceEpoch(); }

}  // namespace

// Controls come first because openArchive writes its failure into summary_ and export_. reload
// then needs the archive that openArchive sets up.
HistoryWindow::HistoryWindow(std::filesystem::path archivePath, QWidget* parent)
    : QWidget(parent, Qt::Window), archivePath_(std::move(archivePath)) {
  setObjectName(QStringLiteral("HistoryWindow"));
  setWindowTitle(QStringLiteral("History"));
  buildControls();
  resize(980, 560);
  openArchive();
  reload();
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::buildControls() {
  channels_ = new QListWidget(this);
  channels_->setObjectName(QStringLiteral("HistoryChannels"));
  channels_->setAccessibleName(QStringLiteral("Channels"));
  channels_->setAccessibleDescription(QStringLiteral("The value channels to chart; each has its own colour"));
  // Only value channels are listed. Each row carries its channel number in UserRole, which
  // chosenChannels reads back.
  for (const ChannelInfo& channel : kChannelMap) {
    if (channel.kind != ChannelKind::Value) continue;
    auto* item = new QListWidgetItem(fromView(channel.caption) + QStringLiteral(" [") + fromView(channel.unit) + u']',
                                     channels_);
    item->setData(Qt::UserRole, channel.number);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(channel.number == kFirstChannelShown ? Qt::Checked : Qt::Unchecked);
  }
  channels_->setMaximumWidth(220);

  span_ = new QComboBox(this);
  span_->setObjectName(QStringLiteral("HistorySpan"));
  span_->setAccessibleName(QStringLiteral("Range"));
  for (const SpanChoice& choice : kSpans) span_->addItem(QString::fromUtf8(choice.text));
  span_->setCurrentIndex(kFirstSpan);

  // Both edits start disabled, and spanChosen enables them only for From–to.
  const auto makeTimeEdit = [this](const char* name, const char* accessible) {
    auto* edit = new QDateTimeEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setAccessibleName(QLatin1String(accessible));
    edit->setTimeSpec(Qt::UTC);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm 'UTC'"));
    edit->setCalendarPopup(true);
    edit->setEnabled(false);
    return edit;
  };
  from_ = makeTimeEdit("HistoryFrom", "From (UTC)");
  to_ = makeTimeEdit("HistoryTo", "To (UTC)");

  suspect_ = new QCheckBox(QStringLiteral("Suspect frames, marked"), this);
  suspect_->setObjectName(QStringLiteral("HistorySuspect"));
  suspect_->setAccessibleName(QStringLiteral("Show suspect frames"));
  suspect_->setAccessibleDescription(
      QStringLiteral("Checked: frames whose line is doubted are charted and ringed "
                     "in red; unchecked: they are left out"));
  suspect_->setChecked(true);

  export_ = new QPushButton(QStringLiteral("Export CSV\u2026"), this);
  export_->setObjectName(QStringLiteral("HistoryExport"));
  export_->setAccessibleName(QStringLiteral("Export CSV"));
  export_->setAccessibleDescription(QStringLiteral("Save the frames of the range shown as a CSV file"));

  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("HistorySummary"));
  summary_->setAccessibleName(QStringLiteral("Summary"));
  summary_->setWordWrap(true);

  chart_ = new LongTermChart(this);
  chart_->setObjectName(QStringLiteral("HistoryChart"));
  chart_->setAccessibleName(QStringLiteral("History chart"));
  chart_->setAccessibleDescription(
      QStringLiteral("The chosen channels over the range, in UTC; rest the mouse on "
                     "the chart for the frames under it"));
  // The chart asks for a bucket's text through this callback, and describeBucket then reads that
  // bucket from the archive on demand.
  chart_->setDescriber([this](int bucket) { return describeBucket(bucket); });

  auto* controls = new QHBoxLayout;
  auto* rangeLabel = new QLabel(QStringLiteral("&Range"), this);
  rangeLabel->setBuddy(span_);
  controls->addWidget(rangeLabel);
  controls->addWidget(span_);
  controls->addWidget(from_);
  controls->addWidget(new QLabel(QStringLiteral("\u2013"), this));
  controls->addWidget(to_);
  controls->addWidget(suspect_);
  controls->addStretch(1);
  controls->addWidget(export_);
  auto* right = new QVBoxLayout;
  right->addLayout(controls);
  right->addWidget(chart_, 1);
  right->addWidget(summary_);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(channels_);
  layout->addLayout(right, 1);

  connect(channels_, &QListWidget::itemChanged, this, [this] { reload(); });
  connect(span_, &QComboBox::currentIndexChanged, this, &HistoryWindow::spanChosen);
  // Reacts to editingFinished rather than each change, so a half-typed time does not reread the
  // archive.
  connect(from_, &QDateTimeEdit::editingFinished, this, &HistoryWindow::reload);
  connect(to_, &QDateTimeEdit::editingFinished, this, &HistoryWindow::reload);
  // The chart learns the new marking before the reload, so the redraw already uses it.
  connect(suspect_, &QCheckBox::toggled, this, [this](bool marked) {
    chart_->setSuspectMarked(marked);
    reload();
  });
  connect(export_, &QPushButton::clicked, this, &HistoryWindow::chooseExportFile);

  // The poll runs only between showEvent and hideEvent. settle_ fires once per start.
  poll_ = new QTimer(this);
  poll_->setInterval(kPollMilliseconds);
  connect(poll_, &QTimer::timeout, this, &HistoryWindow::followArchive);
  settle_ = new QTimer(this);
  settle_->setSingleShot(true);
  settle_->setInterval(kQuietMilliseconds);
  connect(settle_, &QTimer::timeout, this, &HistoryWindow::reload);
}

void HistoryWindow::openArchive() {
  try {
    std::error_code ignored;  // the archive says what is wrong, if anything is
    std::filesystem::create_directories(archivePath_.parent_path(), ignored);
    archive_ = std::make_unique<archive::Archive>(archivePath_);
    // Taken at opening, so that the first poll sees a change only when the archive's data really
    // moves.
    dataVersion_ = archive_->dataVersion();
  } catch (const archive::ArchiveError& error) {
    archive_.reset();
    summary_->setText(QStringLiteral("The archive cannot be read: ") + QString::fromUtf8(error.what()));
  }
  // With no archive, export stays disabled, and reload, followArchive and describeBucket return
  // early.
  export_->setEnabled(archive_ != nullptr);
}

void HistoryWindow::setLimits(const Limits& limits) {
  limits_ = limits;
  chart_->setLimits(limits);
}

// Checked rows in list order. markChosenChannels numbers colours in the same order, so the k-th
// chosen channel gets the k-th swatch.
std::vector<int> HistoryWindow::chosenChannels() const {
  std::vector<int> chosen;
  for (int row = 0; row < channels_->count(); ++row) {
    const QListWidgetItem* item = channels_->item(row);
    if (item->checkState() == Qt::Checked) chosen.push_back(item->data(Qt::UserRole).toInt());
  }
  return chosen;
}

// A swatch of its colour beside each channel charted: the chart's legend.
void HistoryWindow::markChosenChannels() {
  // Setting an icon fires itemChanged, which would call reload again; the blocker stops that loop.
  const QSignalBlocker quiet(channels_);
  int place = 0;
  for (int row = 0; row < channels_->count(); ++row) {
    QListWidgetItem* item = channels_->item(row);
    if (item->checkState() != Qt::Checked) {
      item->setIcon({});
      continue;
    }
    QPixmap swatch(12, 12);
    // place counts only checked rows, so the swatches run seriesColour(0), seriesColour(1) and so
    // on, with no gaps for unchecked rows.
    swatch.fill(LongTermChart::seriesColour(place++));
    item->setIcon(swatch);
  }
}

void HistoryWindow::spanChosen() {
  const HistorySpan span = kSpans[static_cast<std::size_t>(span_->currentIndex())].span;
  const bool own = span == HistorySpan::FromTo;
  from_->setEnabled(own);
  to_->setEnabled(own);
  reload();
}

void HistoryWindow::reload() {
  // A pending settle reload would repeat this full read, so it is dropped.
  settle_->stop();
  // Swatches are updated before the archive check, so the legend follows the ticks even when
  // nothing can be read.
  markChosenChannels();
  if (!archive_) return;
  const HistorySpan span = kSpans[static_cast<std::size_t>(span_->currentIndex())].span;
  try {
    ArchiveSpan archiveSpan;
    // Only these two spans read the archive's extent. For the others the empty ArchiveSpan makes
    // rangeOf end the range at now.
    if (span == HistorySpan::ThisPass || span == HistorySpan::All) {
      const archive::ReceivedSpan received = archive_->receivedSpan();
      archiveSpan = {received.first, received.last, received.lastPassStart};
    }
    const UtcSeconds now = archive::utcNow();
    // The edits' times are passed every time, but rangeOf uses them only for From–to.
    const archive::TimeRange range = rangeOf(span, now, archiveSpan, {secondsOf(*from_), secondsOf(*to_)});
    // Only ranges that end at now move with the clock; followArchive reloads them once now reaches
    // their end.
    liveEnd_ = span == HistorySpan::LastDay || span == HistorySpan::LastWeek || span == HistorySpan::LastMonth;
    // The bucket count follows the chart's pixel columns, so a width change alters the grid, which
    // is why resizeEvent reloads.
    grid_ = gridFor(range, chart_->plotColumns());
    // The preset spans show the grid's range, whose end may lie slightly past the computed one.
    // The blockers keep these settings from signalling back.
    if (span != HistorySpan::FromTo) {
      const QSignalBlocker quietFrom(from_);
      const QSignalBlocker quietTo(to_);
      from_->setDateTime(QDateTime::fromSecsSinceEpoch(grid_.range.from, Qt::UTC));
      to_->setDateTime(QDateTime::fromSecsSinceEpoch(grid_.range.to, Qt::UTC));
    }
    // The version is read before the series, so frames written during the read still show as a
    // change at the next poll.
    dataVersion_ = archive_->dataVersion();
    chart_->setSeries(grid_, archive::readChannelSeries(
                                 *archive_, {grid_.range, chosenChannels(), grid_.buckets, !suspect_->isChecked()}));
    showSummary();
  } catch (const archive::ArchiveError& error) {
    summary_->setText(QStringLiteral("The archive cannot be read: ") + QString::fromUtf8(error.what()));
  }
}

int HistoryWindow::newestBucket() const { return chart_->newestBucket(); }

void HistoryWindow::followArchive() {
  if (!archive_) return;
  try {
    const std::int64_t version = archive_->dataVersion();
    // A live range whose end has been reached needs a new range, not just new data.
    const bool moved = liveEnd_ && archive::utcNow() >= grid_.range.to;
    if (version == dataVersion_ && !moved) return;
    dataVersion_ = version;
    if (moved) return reload();
    // Frames heard now land after the newest one charted: only the buckets
    // from its one on are read again at once. If none came there, they went
    // elsewhere, and the whole range is read; else once all is quiet.
    const int first = std::max(newestBucket(), 0);
    // showSummary refreshes charted_, so comparing with before tells whether the tail read added
    // any frame.
    const std::uint64_t before = charted_;
    // The tail keeps the grid's width, so its bucket k is the grid's bucket first+k. With 100
    // buckets and the newest frame in bucket 97, 3 buckets are read.
    const archive::TimeRange tail{grid_.bucketStart(first), grid_.range.to};
    chart_->updateTail(first, archive::readChannelSeries(
                                  *archive_, {tail, chosenChannels(), grid_.buckets - first, !suspect_->isChecked()}));
    showSummary();
    if (charted_ == before) return reload();
    // Each changed poll restarts the timer, so during steady reception the full reload waits until
    // two quiet seconds pass.
    settle_->start();
  } catch (const archive::ArchiveError& error) {
    summary_->setText(QStringLiteral("The archive cannot be read: ") + QString::fromUtf8(error.what()));
  }
}

void HistoryWindow::showSummary() {
  // Stores the count that followArchive compares against.
  charted_ = chart_->chartedFrames();
  const QString range = utcText(grid_.range.from, "yyyy-MM-dd hh:mm") + QStringLiteral(" \u2013 ") +
                        utcText(grid_.range.to, "yyyy-MM-dd hh:mm") + QStringLiteral(" UTC");
  if (chosenChannels().empty()) {
    summary_->setText(range + QStringLiteral(": tick a channel to chart it"));
  } else if (charted_ == 0) {
    summary_->setText(range + QStringLiteral(": the archive holds no frame in this range"));
  } else {
    summary_->setText(range + QStringLiteral(": %1 frame%2 charted").arg(charted_).arg(charted_ == 1 ? "" : "s"));
  }
}

QString HistoryWindow::describeBucket(int bucket) {
  // A bucket outside the grid, or a missing archive, gives empty text.
  if (!archive_ || bucket < 0 || bucket >= grid_.buckets) return {};
  const std::vector<int> channels = chosenChannels();
  struct Seen {
    UtcSeconds received;
    TelemetryFrame frame;
    QString verdict;
    bool clean;
  };
  std::vector<Seen> frames;
  // Spans from this bucket's start to the next one's, read with the chart's suspect setting, so
  // the text matches what is drawn.
  const archive::TimeRange range{grid_.bucketStart(bucket), grid_.bucketStart(bucket + 1)};
  try {
    archive::forEachArchivedBeacon(
        *archive_, {range, !suspect_->isChecked()}, [&](const BeaconLine& beacon, const archive::StoredFrame& stored) {
          frames.push_back(
              {stored.received, beacon.frame, fromView(verdictText(beacon.verdict, "; ")), beacon.verdict.clean()});
        });
  } catch (const archive::ArchiveError& error) {
    return QString::fromUtf8(error.what());
  }
  if (frames.empty()) return {};
  QStringList lines;
  // A single frame is shown in full: its reception time, its verdict, and each chosen channel with
  // its limit check.
  if (frames.size() == 1) {
    const Seen& one = frames.front();
    lines << utcText(one.received) + QStringLiteral(" UTC, ") + one.verdict;
    for (const int channel : channels) {
      const double value = one.frame.Value[channel];
      lines << fromView(channelInfo(channel).caption) + QStringLiteral(": ") +
                   QString::fromStdString(describeValue(channel, value, limits_.check(channel, value)));
    }
    return lines.join(u'\n');
  }
  // For several frames there is a header with the times of the first and last frames as read and
  // the counts, then each channel's low, high and mean.
  const auto suspect = std::count_if(frames.begin(), frames.end(), [](const Seen& s) { return !s.clean; });
  lines << utcText(frames.front().received) + QStringLiteral(" \u2013 ") + utcText(frames.back().received, "hh:mm:ss") +
               QStringLiteral(" UTC, %1 frames, %2 suspect").arg(frames.size()).arg(suspect);
  for (const int channel : channels) {
    // Starting at ±infinity lets the first frame set both bounds.
    double low = INFINITY;
    double high = -INFINITY;
    double sum = 0;
    for (const Seen& s : frames) {
      low = std::min(low, s.frame.Value[channel]);
      high = std::max(high, s.frame.Value[channel]);
      sum += s.frame.Value[channel];
    }
    QString line = fromView(channelInfo(channel).caption) + QStringLiteral(": ") +
                   QString::fromStdString(displayValue(channel, low)) + QStringLiteral(" to ") +
                   QString::fromStdString(describeValue(channel, high, {})) + QStringLiteral(", mean ") +
                   QString::fromStdString(describeValue(channel, sum / static_cast<double>(frames.size()), {}));
    // High is checked first, then low. Each end outside the limits adds its own words, so
    // breaching both ends adds two notes.
    for (const double value : {high, low}) {
      const LimitCheck check = limits_.check(channel, value);
      if (check.outside()) {
        const std::string words = describeValue(channel, value, check);
        line += QStringLiteral("; ") + QString::fromStdString(words);
      }
    }
    lines << line;
  }
  return lines.join(u'\n');
}

void HistoryWindow::chooseExportFile() {
  QFileDialog dialog(this, kExportTitle);
  dialog.setObjectName(QStringLiteral("ExportHistoryDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({QStringLiteral("CSV files (*.csv)"), QStringLiteral("All files (*)")});
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.selectFile(QStringLiteral("history.csv"));
  // A cancelled dialog just returns, with no message.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  exportCsv(dialog.selectedFiles().constFirst());
}

// Exports the grid's range under the same suspect setting. A missing archive is thrown as an
// ArchiveError, so every failure ends in the one warning below, and true means the file was
// written.
bool HistoryWindow::exportCsv(const QString& path) {
  std::string csv;
  std::error_code error;
  QString reason;
  try {
    if (!archive_) throw archive::ArchiveError("the archive cannot be read");
    csv = archiveRangeCsv(*archive_, {grid_.range, !suspect_->isChecked()});
    error = writeFileAtomically(QFile::encodeName(path).toStdString(), csv);
    if (!error) return true;
    // The system's error messages come in the local 8-bit encoding.
    reason = QString::fromLocal8Bit(error.message().c_str());
  } catch (const archive::ArchiveError& failure) {
    reason = QString::fromUtf8(failure.what());
  }
  QMessageBox::warning(this, kExportTitle,
                       QStringLiteral("Cannot save %1: %2.").arg(QDir::toNativeSeparators(path), reason));
  return false;
}

void HistoryWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The range may be stale after being hidden, so the window reloads fully before polling starts
  // again.
  reload();
  poll_->start();
}

void HistoryWindow::hideEvent(QHideEvent* event) {
  // No polling while hidden; showEvent catches up with a full reload.
  poll_->stop();
  QWidget::hideEvent(event);
}

// As many buckets as the plot has columns: read again when it widens or narrows.
void HistoryWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The reload is deferred to the event loop, and it is skipped while hidden because showEvent
  // reloads anyway.
  if (isVisible() && chart_->plotColumns() != grid_.buckets) QTimer::singleShot(0, this, &HistoryWindow::reload);
}

}  // namespace quorvik1
