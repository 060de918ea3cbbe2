/*
 * Passes text to a background archiver while keeping is on: the editor's text once typing pauses
 * or a line ends, recordings, and heard lines with their time, tone and confidence. The archiver
 * is made on first use, and its error reports are queued back here, where fail turns keeping off
 * for the run and warns once.
 */
#include "mainwindow/archive_recorder.h"

#include <QMessageBox>
#include <QSettings>
#include <QTextDocument>
#include <QWidget>

#include "archive/background_archiver.h"
#include "archive/utc_time.h"

namespace quorvik1 {
namespace {

const QString kKeepingKey = QStringLiteral("archive/keepFrames");

}  // namespace

ArchiveRecorder::ArchiveRecorder(QTextDocument& document, std::function<std::string_view()> text, QWidget& window)
    : document_(document),
      text_(std::move(text)),
      window_(window),
      keeping_(QSettings().value(kKeepingKey, true).toBool()) {
  // Single-shot and restarted on each keystroke, so the text is archived once, kStillMilliseconds
  // after typing stops.
  still_.setSingleShot(true);
  still_.setInterval(kStillMilliseconds);
  connect(&still_, &QTimer::timeout, this, &ArchiveRecorder::archiveText);
  connect(&document_, &QTextDocument::contentsChange, this,
          [this](int position, int, int charsAdded) { contentsChanged(position, charsAdded); });
}

ArchiveRecorder::~ArchiveRecorder() = default;

void ArchiveRecorder::setKeeping(bool keeping) {
  if (keeping == keeping_) return;
  keeping_ = keeping;
  QSettings().setValue(kKeepingKey, keeping);
  // archiveText does not check keeping_, so a pause already pending would otherwise archive after
  // keeping was turned off.
  if (!keeping) still_.stop();
  emit keepingChanged(keeping);
}

void ArchiveRecorder::contentsChanged(int position, int charsAdded) {
  if (!keeping_) return;
  // One character typed, other than a line end: the line may not be done.
  const bool typing = charsAdded <= 1 && document_.characterAt(position) != QChar::ParagraphSeparator;
  if (typing) {
    still_.start();
  } else {
    still_.stop();
    archiveText();
  }
}

void ArchiveRecorder::archiveText() {
  const std::string_view text = text_();
  hand(std::string(text), archive::Source::Text);
}

void ArchiveRecorder::addRecording(std::string_view heard) {
  if (keeping_) hand(std::string(heard), archive::Source::Recording);
}

void ArchiveRecorder::addHeardLine(std::string_view line, double tone, double confidence) {
  if (keeping_) archiver().addHeard(std::string(line), archive::utcNow(), tone, confidence);
}

void ArchiveRecorder::hand(std::string text, archive::Source source) {
  archiver().add(std::move(text), source, archive::utcNow());
}

archive::BackgroundArchiver& ArchiveRecorder::archiver() {
  if (!archiver_) {
    archiver_ = std::make_unique<archive::BackgroundArchiver>(
        archive::defaultArchivePath(), [this](const std::string& message) {
          // Posted as a queued call, so fail runs from this object's event loop whichever thread
          // reports the error.
          QMetaObject::invokeMethod(
              this, [this, text = QString::fromStdString(message)] { fail(text); }, Qt::QueuedConnection);
        });
  }
  return *archiver_;
}

void ArchiveRecorder::waitUntilArchived() {
  // A pending pause is archived first so the last typing is not lost, then the archiver is waited
  // on if one was made.
  if (still_.isActive()) {
    still_.stop();
    archiveText();
  }
  if (archiver_) archiver_->waitUntilIdle();
}

// Told once: archiving stops for this run instead of failing again on every
// change, and the setting stays as the operator left it.
void ArchiveRecorder::fail(const QString& message) {
  if (!keeping_) return;
  keeping_ = false;
  still_.stop();
  emit keepingChanged(false);
  QMessageBox::warning(&window_, QStringLiteral("Archive"),
                       message + QStringLiteral("\n\nFrames are not kept in the archive until File, "
                                                "\u201cKeep frames in archive\u201d is turned on again."));
}

}  // namespace quorvik1
