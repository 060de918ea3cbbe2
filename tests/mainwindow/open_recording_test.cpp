/*
 * Tests File, "Open recording…" on the main window. Recording synthesizes a keyed WAV into a
 * scratch folder, and each test passes its path to form.openRecording and then checks the input
 * box Text8. The tests cover where the action sits in the File menu, a decoded recording going in
 * as one undoable paste while the event loop keeps running, unreadable paths giving a warning that
 * leaves the box untouched, and Cancel on the progress dialog leaving the box as it was.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <fstream>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include "form1_fixture.h"
#include "tests/support/message_box_watcher.h"
#include "tests/support/morse_synth.h"
#include "tests/support/scratch_folder.h"

namespace quorvik1 {
namespace {

// A WAV file of the text sent at 0 dB, in a folder removed afterwards.
class Recording {
public:
  explicit Recording(const std::string& text, double extraSeconds = 0) {
    testing::Scene scene;
    scene.rate = 8000;
    testing::KeyedSignal signal;
    signal.text = text;
    signal.wpm = 25;
    scene.keyed = {signal};
    scene.snr = 0;
    // The tail is two seconds after the text plus extraSeconds; with 600 the recording runs 602
    // seconds past the keyed text.
    scene.tail = 2 + extraSeconds;
    const auto file = folder_ / "pass.wav";
    // A failed write only records a test failure; path_ is still set, and the later checks fail
    // instead.
    EXPECT_TRUE(testing::writeSound(file, testing::synthesize(scene), scene.rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    path_ = QString::fromStdString(file.string());
  }
  const QString& path() const { return path_; }

private:
  // The file lives in this folder, so path() names a usable file only while the Recording exists.
  test::ScratchFolder folder_;
  QString path_;
};

TEST_F(Form1Test, OpenRecordingStandsBeforeExitInTheFileMenu) {
  QMenu* file = find<QMenu>(QStringLiteral("MnuFile"));
  ASSERT_NE(file, nullptr);
  ASSERT_FALSE(file->actions().isEmpty());
  EXPECT_EQ(file->actions().front()->objectName(), QStringLiteral("MenuFileOpenRecording"));
  EXPECT_EQ(file->actions().front()->text(), QStringLiteral("Open recording…"));
  EXPECT_EQ(file->actions().back()->objectName(), QStringLiteral("MenuFileExit"));
}

// What was heard goes in at the cursor as one paste, decoded at once; one
// undo takes it all out again. The window keeps answering meanwhile.
TEST_F(Form1Test, ARecordingGoesIntoTheInputBoxAsOnePaste) {
  const Recording recording(kExampleLine);
  auto* box = find<QPlainTextEdit>(QStringLiteral("Text8"));
  box->setPlainText(QStringLiteral("CQ DE N0CALL\n"));
  box->moveCursor(QTextCursor::End);
  const QString batteryBefore = textBox(7)->text();

  // openRecording is a plain synchronous call, so the 10 ms ticker can only fire if openRecording
  // runs the event loop while decoding.
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(10);
  form.openRecording(recording.path());
  ticker.stop();

  // The decoded line goes in upper-cased at the end cursor, after the existing text, with its own
  // line break.
  EXPECT_EQ(box->toPlainText(), QStringLiteral("CQ DE N0CALL\n") + QString::fromLatin1(kExampleLine).toUpper() + "\n");
  EXPECT_EQ(textBox(7)->text(), QStringLiteral("4.62"));
  EXPECT_GT(ticks, 0) << "the event loop stood still while listening";
  // A single undo restores the earlier text, so the whole paste was one edit step.
  box->undo();
  EXPECT_EQ(box->toPlainText(), QStringLiteral("CQ DE N0CALL\n"));
  (void)batteryBefore;
}

TEST_F(Form1Test, AnUnreadableRecordingIsAMessageAndChangesNothing) {
  const test::ScratchFolder folder;
  const auto text = folder / "notes.txt";
  std::ofstream(text) << "12:34 QUORVIK1 not audio\n";
  const auto named = [](const std::filesystem::path& path) { return QString::fromStdString(path.string()); };
  // Each row pairs a bad path with the reason its message must contain: a missing file, a text
  // file and a directory.
  const struct {
    QString path;
    QString reason;
  } rows[] = {
      {named(folder / "missing.wav"), QStringLiteral("No such file or directory")},
      {named(text), QStringLiteral("Format not recognised")},
      {named(folder.path()), QStringLiteral("Is a directory")},
  };
  auto* box = find<QPlainTextEdit>(QStringLiteral("Text8"));
  box->setPlainText(QStringLiteral("kept"));
  for (const auto& row : rows) {
    // A new watcher for each row, so each row's message is checked on its own.
    test::MessageBoxWatcher watcher;
    form.openRecording(row.path);
    EXPECT_TRUE(watcher.shown()) << row.path.toStdString();
    EXPECT_TRUE(watcher.text().contains(row.path)) << watcher.text().toStdString();
    EXPECT_TRUE(watcher.text().contains(row.reason)) << watcher.text().toStdString();
    EXPECT_EQ(watcher.icon(), QMessageBox::Warning);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("kept"));
  }
}

TEST_F(Form1Test, CancelLeavesTheInputBoxAlone) {
  const Recording recording(kExampleLine, 600);  // ten minutes of noise after it
  auto* box = find<QPlainTextEdit>(QStringLiteral("Text8"));
  box->setPlainText(QStringLiteral("kept"));
  bool cancelled = false;
  QTimer cancel;
  // The timer polls for the progress dialog while openRecording runs; the flag keeps it to a
  // single click.
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    auto* progress = form.findChild<QProgressDialog*>(QStringLiteral("RecordingProgress"));
    if (progress == nullptr || cancelled) return;
    // The operator's click on the dialog's only button.
    auto* button = progress->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    button->click();
    cancelled = true;
  });
  cancel.start(5);
  form.openRecording(recording.path());
  // True only if the dialog appeared and was clicked before openRecording returned.
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(box->toPlainText(), QStringLiteral("kept"));
}

}  // namespace
}  // namespace quorvik1
