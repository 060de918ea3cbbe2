#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>
#include <vector>

#include "archive/archive.h"
#include "historywindow/history_span.h"
#include "limits/limits.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace quorvik1 {

class LongTermChart;

// View, "History…": value channels over a UTC range of the archive. The
// window has a connection of its own to the archive file, and while it is
// shown it asks once a second whether anyone has added to it. Frames that
// arrive after the newest one charted are read alone at once; once the
// archive has been quiet for a moment, the whole range is read again, for
// frames that went elsewhere in it. Controls by objectName: "HistoryChannels",
// "HistorySpan", "HistoryFrom", "HistoryTo", "HistorySuspect",
// "HistoryExport", "HistorySummary", "HistoryChart".
class HistoryWindow : public QWidget {
  Q_OBJECT
public:
  explicit HistoryWindow(std::filesystem::path archivePath, QWidget* parent = nullptr);
  ~HistoryWindow() override;

  void setLimits(const Limits& limits);

  QListWidget* channelList() const { return channels_; }
  QComboBox* spanChooser() const { return span_; }
  QDateTimeEdit* fromEdit() const { return from_; }
  QDateTimeEdit* toEdit() const { return to_; }
  QCheckBox* suspectToggle() const { return suspect_; }
  QPushButton* exportButton() const { return export_; }
  QLabel* summary() const { return summary_; }
  LongTermChart* chart() const { return chart_; }

  // The channels ticked, in channel order.
  std::vector<int> chosenChannels() const;
  // The range the chart shows, its end moved out to a whole bucket.
  const BucketGrid& grid() const { return grid_; }

  // Reads the whole range again.
  void reload();
  // What the poll does: reads what was added since, if anything was.
  void followArchive();
  // The tool tip over a bucket: reception time, values and verdict.
  QString describeBucket(int bucket);
  // Writes the range shown as CSV, the rows of `quorvik1 archive export`
  // for it, whole or not at all; a message names the file on failure.
  bool exportCsv(const QString& path);

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void buildControls();
  void openArchive();
  void chooseExportFile();
  void spanChosen();
  void markChosenChannels();
  // The newest bucket holding a value, -1 for none.
  int newestBucket() const;
  void showSummary();

  std::filesystem::path archivePath_;
  std::unique_ptr<archive::Archive> archive_;
  std::int64_t dataVersion_ = 0;
  Limits limits_;
  BucketGrid grid_;
  bool liveEnd_ = false;  // the range ends now, and moves on with the clock
  std::uint64_t charted_ = 0;

  QListWidget* channels_ = nullptr;
  QComboBox* span_ = nullptr;
  QDateTimeEdit* from_ = nullptr;
  QDateTimeEdit* to_ = nullptr;
  QCheckBox* suspect_ = nullptr;
  QPushButton* export_ = nullptr;
  QLabel* summary_ = nullptr;
  LongTermChart* chart_ = nullptr;
  QTimer* poll_ = nullptr;
  QTimer* settle_ = nullptr;
};

}  // namespace quorvik1
