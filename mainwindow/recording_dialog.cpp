/*
 * Listens to a recording on a worker thread while the window's thread runs a local event loop
 * behind a progress dialog. Both sides share one Job through a shared pointer: the worker fills in
 * the text or the error and sets `finished` last. A 50 ms timer passes Cancel on to the worker,
 * moves the bar, and ends the loop once `finished` is set. Only then is the worker joined and the
 * outcome reported.
 */
#include "mainwindow/recording_dialog.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

#include <memory>
#include <string>
#include <thread>

#include "listening/audio_source.h"
#include "listening/recording.h"

namespace quorvik1 {
namespace {

// The bar's range; at 3,000,000 of 12,000,000 samples it shows 250.
constexpr int kSteps = 1000;
constexpr int kPollMilliseconds = 50;
const QString kTitle = QStringLiteral("Open recording");

// What the worker leaves for the window; it is done once `finished` is set.
struct Job {
  listening::RecordingProgress progress;
  std::atomic<bool> finished{false};
  std::string text;
  std::string error;
};

QString capitalised(QString text) {
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

}  // namespace

std::optional<QString> hearRecording(QWidget& parent, const QString& path) {
  auto job = std::make_shared<Job>();
  // The lambda holds its own copy of the pointer, so the Job outlives whichever side finishes
  // last.
  std::thread worker([job, file = path.toStdString()] {
    try {
      job->text = listening::heardText(listening::listenToRecording(file, job->progress));
    } catch (const listening::AudioError& error) {
      job->error = error.what();
    } catch (const std::bad_alloc&) {
      job->error = "out of memory while listening to \"" + file + "\"";
    }
    // Set after text or error is written, so the window reads neither of them before it sees this
    // flag.
    job->finished = true;
  });

  QProgressDialog dialog(QStringLiteral("Listening to %1…").arg(QFileInfo(path).fileName()), QStringLiteral("Cancel"),
                         0, kSteps, &parent);
  dialog.setObjectName(QStringLiteral("RecordingProgress"));
  dialog.setWindowTitle(kTitle);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(0);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);

  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (dialog.wasCanceled()) job->progress.cancel.request();
    const std::int64_t all = job->progress.samplesInAll;
    // The product is 64-bit before dividing: 1000 * 3,000,000 / 12,000,000 = 250.
    if (all > 0) dialog.setValue(static_cast<int>(kSteps * job->progress.samplesDone / all));
    if (job->finished) loop.quit();
  });
  poll.start(kPollMilliseconds);
  dialog.show();
  loop.exec();
  // The loop only ends once `finished` is set, so the join returns at once.
  worker.join();
  const bool cancelled = job->progress.cancel.requested() || dialog.wasCanceled();
  dialog.close();

  // A cancel counts first: heard text or an error from a job that ran to its end is dropped.
  if (cancelled) return std::nullopt;
  if (!job->error.empty()) {
    QMessageBox::warning(&parent, kTitle, capitalised(QString::fromStdString(job->error)));
    return std::nullopt;
  }
  if (job->text.empty()) {
    QMessageBox::information(&parent, kTitle,
                             QStringLiteral("No Morse was heard in %1.").arg(QFileInfo(path).fileName()));
    return std::nullopt;
  }
  return QString::fromStdString(job->text);
}

}  // namespace quorvik1
