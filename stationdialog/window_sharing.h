#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>

#include "sharing/station_settings.h"
#include "stationdialog/station_dialog.h"

class QWidget;

namespace quorvik1 {

namespace sharing {
class BackgroundUploader;
}

// The window's side of sharing: File, "Station…", and while "Share frames
// with the network" is on (and the station complete), a sender over the
// window's archive on a thread of its own, asked every few seconds whether
// frames have arrived there (a cheap question while none have).
class WindowSharing : public QObject {
  Q_OBJECT
public:
  WindowSharing(std::filesystem::path archivePath, std::string settingsPath, QWidget* window);
  ~WindowSharing() override;

  // Shows the one Station dialog and brings it to the front.
  void showStationDialog();
  StationDialog* stationDialog() const { return dialog_; }

  bool sharing() const { return uploader_ != nullptr; }
  // For whoever stores frames in the archive: they go out now rather than
  // at the next look.
  void framesArrived();

private:
  void apply(const sharing::StationSettings& settings);
  void report(const QString& line);

  std::filesystem::path archivePath_;
  std::string settingsPath_;
  QWidget* window_;
  QPointer<StationDialog> dialog_;
  std::unique_ptr<sharing::BackgroundUploader> uploader_;
  QTimer look_;
  QString lastReport_;
};

}  // namespace quorvik1
