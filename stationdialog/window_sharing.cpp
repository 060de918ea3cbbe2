/*
 * Ties the main window to frame sharing. The station settings are read once at construction and
 * handed to apply(). apply() drops any running BackgroundUploader and starts a new one only when
 * sharing is on and the station is complete; a ten-second timer, or a direct framesArrived() call,
 * then nudges it. The Station dialog is built on demand, and its saved signal re-runs apply(). The
 * uploader's report lines are queued onto the window's thread and kept, so a dialog opened later
 * shows the latest one.
 */
#include "stationdialog/window_sharing.h"

#include <QWidget>

#include "archive/archive_error.h"
#include "sharing/background_uploader.h"
#include "sharing/upload_queue.h"
#include "stationdialog/station_dialog.h"

namespace quorvik1 {
namespace {

constexpr int kLookMilliseconds = 10'000;

// The counts the dialog shows, from a connection of its own; none while
// there is no archive or it cannot be read.
std::optional<sharing::QueueCounts> countsIn(const std::filesystem::path& archivePath) {
  std::error_code error;
  // Only an archive already on disk is opened; an archive that fails to open or count also gives
  // no counts.
  if (!std::filesystem::exists(archivePath, error)) return std::nullopt;
  try {
    archive::Archive archive(archivePath);
    return sharing::UploadQueue(archive).counts({});
  } catch (const archive::ArchiveError&) {
    return std::nullopt;
  }
}

}  // namespace

WindowSharing::WindowSharing(std::filesystem::path archivePath, std::string settingsPath, QWidget* window)
    : QObject(window), archivePath_(std::move(archivePath)), settingsPath_(std::move(settingsPath)), window_(window) {
  look_.setInterval(kLookMilliseconds);
  connect(&look_, &QTimer::timeout, this, &WindowSharing::framesArrived);
  apply(sharing::readStationSettingsFile(settingsPath_).settings);
}

WindowSharing::~WindowSharing() = default;

void WindowSharing::framesArrived() {
  if (uploader_) uploader_->framesArrived();
}

void WindowSharing::showStationDialog() {
  // dialog_ is a QPointer, which turns null once WA_DeleteOnClose deletes a closed dialog, so the
  // next call builds a fresh one that rereads the file.
  if (!dialog_) {
    dialog_ = new StationDialog(
        settingsPath_, [this] { return countsIn(archivePath_); }, window_);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    dialog_->setLastReport(lastReport_);
    connect(dialog_, &StationDialog::saved, this, &WindowSharing::apply);
  }
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
}

void WindowSharing::apply(const sharing::StationSettings& settings) {
  // The old sender goes first, so at most one runs. Sharing turned off or an incomplete station
  // leaves none, with the timer stopped.
  uploader_.reset();
  look_.stop();
  if (!settings.shareFromWindow || sharing::missingForUpload(settings)) return;
  sharing::BackgroundUploader::Setup setup;
  setup.archivePath = archivePath_;
  setup.station = settings;
  setup.version = QUORVIK1_VERSION;
  // The sender's thread hands its lines to the window's.
  uploader_ = std::make_unique<sharing::BackgroundUploader>(std::move(setup), [this](const std::string& line) {
    // The line is copied into a QString and delivered queued, so report() and the dialog update
    // run on this object's thread, not the sender's.
    QMetaObject::invokeMethod(
        this, [this, text = QString::fromStdString(line)] { report(text); }, Qt::QueuedConnection);
  });
  look_.start();
}

void WindowSharing::report(const QString& line) {
  lastReport_ = line;
  if (dialog_) dialog_->setLastReport(line);
}

}  // namespace quorvik1
