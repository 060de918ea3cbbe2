/*
 * A small archive is filled through FrameAdder before each test: three passes, one of them holding
 * the high Battery Volt value and another the damaged line. Each test then opens a HistoryWindow
 * through open(), which picks the From/To span, sets both edits and then reloads, in that order.
 * The checks cover charted runs and buckets, hover descriptions against limits, the marking or
 * leaving out of suspect frames, and a CSV export compared byte for byte with the program's
 * archive export. They also cover picking up frames that another Archive writes, a file that is no
 * archive, and accessible names.
 */
#include "historywindow/history_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "archive/frame_adder.h"
#include "historywindow/long_term_chart.h"
#include "tests/support/message_box_watcher.h"
#include "tests/support/scratch_folder.h"

namespace quorvik1 {
namespace {

using archive::UtcSeconds;

// 2026-11-01 10:00:00 UTC.
constexpr UtcSeconds kDay1 = 1793527200;
// A day and an hour after the first pass, so the third pass falls on the next UTC day and the
// chart draws it as a run of its own.
constexpr UtcSeconds kDay2 = kDay1 + 86400 + 3600;
// Battery Volt 4.62 and 4.29; the damaged line has lost a symbol.
constexpr const char* kHighLine = "QUORVIK1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P";
constexpr const char* kLowLine = "QUORVIK1 BAAAAA 2YO ZZZ AAAAAAAAAAAAAAA BA9P";
constexpr const char* kDamagedLine = "QUORVIK1 BAAAAA 2YO ZZZ AAAAAAAAAAAAAA BA9P";
constexpr int kBatteryVolt = 7;
// open() picks this entry of the span chooser before it fills the From and To edits.
constexpr int kFromToSpan = 5;

// Three passes: two on one day, one the next, a frame a minute; the high
// value in the middle of the first, the damaged line in the second.
// The line as heard at t, its time label before the tag.
void hear(archive::FrameAdder& adder, const char* payload, UtcSeconds t) {
  // Builds the "hh:mm:ss " label from the same t that is passed as the reception time, so the
  // heard line carries its own UTC time before the tag.
  const std::string line = QDateTime::fromSecsSinceEpoch(t, Qt::UTC).toString("hh:mm:ss ").toStdString() + payload;
  adder.heardLine(line, t, 700, 1);
}

class HistoryWindowTest : public testing::Test {
protected:
  void SetUp() override {
    archive::Archive archive(path_);
    archive::FrameAdder adder(archive, archive::Source::Live, archive::ReceptionClock(std::nullopt, 0));
    // The first pass has five frames at minutes 0 to 4; the high line at minute 2 lands at kDay1 +
    // 120, the bucket the hover test describes.
    for (int minute = 0; minute < 5; ++minute) hear(adder, minute == 2 ? kHighLine : kLowLine, kDay1 + 60 * minute);
    for (int minute = 0; minute < 4; ++minute)
      hear(adder, minute == 1 ? kDamagedLine : kLowLine, kDay1 + 7200 + 60 * minute);
    // The third pass has three frames, so 5 + 4 + 3 = 12 frames in all, the count the chart
    // reports over both days.
    for (int minute = 0; minute < 3; ++minute) hear(adder, kLowLine, kDay2 + 60 * minute);
    // The Archive and adder are local, so they are gone before any test opens the window on the
    // same file.
    adder.finish();
  }

  // The window over a range, both days unless told, on screen, as the
  // operator would set it.
  HistoryWindow& open(UtcSeconds from = kDay1 - 3600, UtcSeconds to = kDay2 + 3600) {
    // Replaces the previous window, which is why the hover test keeps the reference from its first
    // open() inside a block.
    window_ = std::make_unique<HistoryWindow>(path_);
    window_->resize(1000, 500);
    window_->show();
    window_->spanChooser()->setCurrentIndex(kFromToSpan);
    window_->fromEdit()->setDateTime(QDateTime::fromSecsSinceEpoch(from, Qt::UTC));
    window_->toEdit()->setDateTime(QDateTime::fromSecsSinceEpoch(to, Qt::UTC));
    // Reloads only after the span and both edits are set, so the grid is built for the range asked
    // for.
    window_->reload();
    return *window_;
  }
  // Reads the bucket from the window's own grid, so the expectations follow however the grid
  // divides the range shown.
  int bucketOf(UtcSeconds t) const { return window_->grid().bucketOf(t); }

  test::ScratchFolder folder_;
  std::filesystem::path path_ = folder_.path() / "archive.sqlite";
  std::unique_ptr<HistoryWindow> window_;
};

TEST_F(HistoryWindowTest, ChartsEachPassAsARunOfItsOwnOnAUtcAxis) {
  HistoryWindow& window = open();
  const LongTermChart& chart = *window.chart();
  EXPECT_EQ(window.chosenChannels(), std::vector<int>{kBatteryVolt});
  const std::vector<LongTermChart::Run> runs = chart.drawnRuns();
  // One run per pass, because the gaps between passes break the line.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].firstBucket, bucketOf(kDay1));
  // The first run ends at minute 4 of the first pass, kDay1 + 240.
  EXPECT_EQ(runs[0].lastBucket, bucketOf(kDay1 + 240));
  EXPECT_EQ(runs[2].firstBucket, bucketOf(kDay2));
  EXPECT_EQ(chart.chartedFrames(), 12u);
  // The mouse over a bucket's column finds that bucket, for its tool tip.
  const int middle = bucketOf(kDay1 + 7200);
  EXPECT_EQ(chart.bucketAt(QPoint(chart.bucketX(middle), chart.height() / 2)), middle);
  // The top-left corner lies outside every bucket's column, which gives -1.
  EXPECT_EQ(chart.bucketAt(QPoint(0, 0)), -1);
  EXPECT_TRUE(chart.timeLabels().contains("11-02 00:00")) << chart.timeLabels().join(", ").toStdString();
  // The start shown is the from that was set, an hour before the first pass; the end is read back
  // from the grid's range rather than from the to that was set.
  EXPECT_EQ(window.summary()->text(),
            "2026-11-01 09:00 \u2013 " +
                QDateTime::fromSecsSinceEpoch(window.grid().range.to, Qt::UTC).toString("yyyy-MM-dd hh:mm") +
                " UTC: 12 frames charted");

  // A second channel of another unit: a run of its own for each pass too.
  window.channelList()->item(1)->setCheckState(Qt::Checked);  // Battery Curr
  // Three passes for each of two channels give 6 runs.
  EXPECT_EQ(window.chart()->drawnRuns().size(), 6u);
}

TEST_F(HistoryWindowTest, SuspectFramesAreMarkedOrLeftOut) {
  HistoryWindow& window = open();
  // Only the damaged line is suspect, so there is one mark.
  EXPECT_EQ(window.chart()->suspectMarks(), 1);
  window.suspectToggle()->setChecked(false);
  EXPECT_EQ(window.chart()->suspectMarks(), 0);
  // With suspect frames left out, 12 - 1 = 11 frames are charted.
  EXPECT_EQ(window.chart()->chartedFrames(), 11u);
}

TEST_F(HistoryWindowTest, HoverTellsReceptionTimeValueAndVerdictAndTheLimitPassed) {
  Limits limits;
  // 4.62 passes this limit and 4.29 does not, so only the high frame earns a limit mark.
  limits.channel(kBatteryVolt).warning.high = 4.4;
  {
    // Three hours from kDay1 cover both first-day passes, with buckets narrow enough that each
    // holds a single frame.
    HistoryWindow& window = open(kDay1, kDay1 + 3 * 3600);  // the first day's passes, a frame a bucket
    window.setLimits(limits);
    EXPECT_EQ(window.chart()->limitMarks(), 1);
    EXPECT_FALSE(window.chart()->drawnLimitZones().empty());
    EXPECT_EQ(window.describeBucket(bucketOf(kDay1 + 120)),
              "2026-11-01 10:02:00 UTC, clean\nBattery Volt: 4.62 V, above the warning limit 4.40 V");
    EXPECT_EQ(window.describeBucket(bucketOf(kDay1 + 7260)),
              "2026-11-01 12:01:00 UTC, payload has 30 symbols, 31 expected\nBattery Volt: 4.29 V");
    // kDay1 + 3600 falls between the passes; an empty bucket describes as an empty string.
    EXPECT_EQ(window.describeBucket(bucketOf(kDay1 + 3600)), "");
  }
  // A month in few columns: a bucket holds the whole first pass.
  HistoryWindow& window = open(kDay1 - 86400 * 30, kDay1 + 86400 * 30);
  window.setLimits(limits);
  EXPECT_EQ(window.describeBucket(bucketOf(kDay1)),
            "2026-11-01 10:00:00 \u2013 10:04:00 UTC, 5 frames, 0 suspect\n"
            "Battery Volt: 4.29 to 4.62 V, mean 4.36 V; 4.62 V, above the warning limit 4.40 V");
}

TEST_F(HistoryWindowTest, ExportWritesTheRowsOfArchiveExportForTheRangeShown) {
  HistoryWindow& window = open();
  const QString path = QString::fromStdString((folder_.path() / "history.csv").string());
  ASSERT_TRUE(window.exportCsv(path));
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));

  const auto utc = [](UtcSeconds t) { return QDateTime::fromSecsSinceEpoch(t, Qt::UTC).toString(Qt::ISODate); };
  QProcess program;
  // Runs the program's archive export over the grid's own bounds as ISO dates, so the window's
  // file must match it byte for byte.
  program.start(QStringLiteral(QUORVIK1_PROGRAM),
                {"archive", "export", "--from", utc(window.grid().range.from), "--to", utc(window.grid().range.to),
                 "--archive", QString::fromStdString(path_.string())});
  ASSERT_TRUE(program.waitForFinished(30000));
  const QByteArray expected = program.readAllStandardOutput();
  EXPECT_EQ(written.readAll(), expected);
  // 13 = one header line plus the 12 frames, each ended by CRLF.
  EXPECT_EQ(expected.count("\r\n"), 13);  // the header and every frame

  // The watcher captures the message box that a failed export shows; the folder does not exist, so
  // exportCsv returns false and the message must name the folder.
  const test::MessageBoxWatcher watcher;
  EXPECT_FALSE(window.exportCsv(QString::fromStdString((folder_.path() / "no-such-folder" / "h.csv").string())));
  EXPECT_TRUE(watcher.text().contains("no-such-folder")) << watcher.text().toStdString();
}

TEST_F(HistoryWindowTest, FollowsFramesAddedByAnotherProgram) {
  HistoryWindow& window = open();
  {
    // A second Archive on the same file stands in for another program writing while the window is
    // open.
    archive::Archive other(path_);
    archive::FrameAdder adder(other, archive::Source::Live, archive::ReceptionClock(std::nullopt, 0));
    hear(adder, kHighLine, kDay2 + 180);   // the newest pass goes on
    hear(adder, kHighLine, kDay1 + 3600);  // and a frame between passes
    adder.finish();
  }
  // The newest pass at once; the frame between passes once all is quiet.
  window.followArchive();
  EXPECT_EQ(window.chart()->chartedFrames(), 13u);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.chart()->chartedFrames() == 14; }, 10000));
  EXPECT_EQ(window.chart()->drawnRuns().size(), 4u);
}

TEST_F(HistoryWindowTest, AFileThatIsNoArchiveIsNamedAndNothingBreaks) {
  const std::filesystem::path text = folder_.path() / "notes.txt";
  std::ofstream(text) << "not an archive\n";
  // A plain text file in place of the archive: the window still opens, names the problem in its
  // summary, disables export, and describes every bucket as empty.
  HistoryWindow window(text);
  window.show();
  EXPECT_TRUE(window.summary()->text().startsWith("The archive cannot be read: "))
      << window.summary()->text().toStdString();
  EXPECT_FALSE(window.exportButton()->isEnabled());
  window.followArchive();
  EXPECT_EQ(window.describeBucket(0), "");
}

TEST_F(HistoryWindowTest, EveryControlHasAnAccessibleName) {
  HistoryWindow& window = open();
  // Covers each control an operator reaches, the chart included; a failing case is reported by its
  // objectName.
  for (QWidget* control : std::initializer_list<QWidget*>{window.channelList(), window.spanChooser(), window.fromEdit(),
                                                          window.toEdit(), window.suspectToggle(),
                                                          window.exportButton(), window.summary(), window.chart()}) {
    EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
  }
}

}  // namespace
}  // namespace quorvik1
