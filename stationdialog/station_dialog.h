#pragma once

// File, "Station…": who this station is and where it stands, whether the
// window shares the frames it hears with the network, and how far the
// sharing has got. The fields are judged by the same rules as station.ini,
// which the dialog writes whole or not at all. Tests find its controls by
// objectName: "Callsign", "Latitude", "Longitude", "NoradId", "UploadUrl",
// "ShareFrames", "Counts", "LastReport", "Problems", and the buttons "Save"
// and "Cancel".

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "sharing/queue_counts.h"
#include "sharing/station_settings.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace quorvik1 {

class StationDialog : public QDialog {
  Q_OBJECT
public:
  // counts is asked when the dialog opens; none when there is no archive
  // yet.
  using CountsSource = std::function<std::optional<sharing::QueueCounts>()>;

  StationDialog(std::string settingsPath, CountsSource counts, QWidget* parent = nullptr);

  // What the sender said last, under the counts.
  void setLastReport(const QString& report);

signals:
  // station.ini has been written with these.
  void saved(const quorvik1::sharing::StationSettings& settings);

private:
  void load();
  void save();

  std::string path_;
  CountsSource counts_;
  sharing::StationSettings settings_;
  QLineEdit* callsign_ = nullptr;
  QLineEdit* latitude_ = nullptr;
  QLineEdit* longitude_ = nullptr;
  QLineEdit* noradId_ = nullptr;
  QLineEdit* uploadUrl_ = nullptr;
  QCheckBox* share_ = nullptr;
  QLabel* countsLabel_ = nullptr;
  QLabel* lastReport_ = nullptr;
  QLabel* problems_ = nullptr;
};

}  // namespace quorvik1
