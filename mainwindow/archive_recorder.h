#pragma once

// Keeps every beacon line the main window decodes in the archive
// ($XDG_DATA_HOME/quorvik1/archive.sqlite), unless File, "Keep frames in
// archive" is off (remembered between runs). What arrives at once (a paste,
// an opened recording, a line heard live, a line ended with Enter) is
// archived at once; typing is archived once the text has been still for
// kStillMilliseconds, so the half-typed versions of a line are not kept.
// The whole text is handed over each time: the archive keeps a line at a
// reception time once only. Writing happens on a thread of its own.

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string_view>

#include "archive/archive.h"

class QTextDocument;
class QWidget;

namespace quorvik1 {

namespace archive {
class BackgroundArchiver;
}

class ArchiveRecorder : public QObject {
  Q_OBJECT
public:
  static constexpr int kStillMilliseconds = 2000;

  // text gives the window's whole text as the decoder reads it; failures
  // are told in a message box over window.
  ArchiveRecorder(QTextDocument& document, std::function<std::string_view()> text, QWidget& window);
  ~ArchiveRecorder() override;

  bool keeping() const { return keeping_; }
  void setKeeping(bool keeping);

  // The text a recording was heard as, archived as heard from a recording.
  void addRecording(std::string_view heard);
  // A line heard live just now, archived as heard, with the tone and how
  // sure the listener was; handed over before it goes into the text.
  void addHeardLine(std::string_view line, double tone, double confidence);

  // Returns once everything handed over so far is in the archive.
  void waitUntilArchived();

signals:
  void keepingChanged(bool keeping);

private:
  void contentsChanged(int position, int charsAdded);
  void archiveText();
  void hand(std::string text, archive::Source source);
  archive::BackgroundArchiver& archiver();
  void fail(const QString& message);

  QTextDocument& document_;
  std::function<std::string_view()> text_;
  QWidget& window_;
  QTimer still_;
  bool keeping_;
  std::unique_ptr<archive::BackgroundArchiver> archiver_;  // made when first needed
};

}  // namespace quorvik1
