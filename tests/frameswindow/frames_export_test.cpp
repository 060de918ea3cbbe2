#include "frameswindow/frames_export.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <filesystem>

#include "frames_text.h"
#include "frameswindow/frames_window.h"
#include "tests/support/message_box_watcher.h"
#include "tests/support/save_dialog_answer.h"
#include "tests/support/scratch_folder.h"

namespace quorvik1 {
namespace {

namespace fs = std::filesystem;

// What `quorvik1 decode --format csv` writes for text on its standard input.
QByteArray commandLineCsv(const QByteArray& text) {
  QProcess program;
  program.start(QStringLiteral(QUORVIK1_PROGRAM), {"decode", "--format", "csv"});
  program.write(text);
  program.closeWriteChannel();
  EXPECT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitCode(), 0);
  return program.readAllStandardOutput();
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

// Clean and damaged lines, text beyond ASCII and a comma to quote, and more
// beacon lines than the window's store holds.
QByteArray exportText() {
  QList<QByteArray> lines{"Pass: 2017-06-05", test::kCleanLine, test::kSuspectLine,
                          "\xC3\xA4"
                          "1:2 QUORVIK1 B,\xE2\x82\xAC"};
  for (int i = 0; i < 105; ++i) lines << test::cleanLineAt(i);
  return test::joined(lines);
}

TEST(FramesExport, SavesWhatTheCommandLineWritesForTheText) {
  const test::ScratchFolder folder;
  const QString path = QString::fromStdString((folder / "pass.csv").string());
  test::WindowOverText over;
  FramesWindow& window = over.window;
  over.read(exportText());
  test::SaveDialogAnswer answer(path);
  test::MessageBoxWatcher watcher;
  window.exportButton()->click();

  EXPECT_TRUE(answer.asked());
  EXPECT_FALSE(watcher.shown()) << watcher.text().toStdString();
  const QByteArray expected = commandLineCsv(exportText());
  EXPECT_EQ(expected.count("\r\n"), 1 + 108);
  EXPECT_EQ(QByteArray::fromStdString(test::readBytes(folder / "pass.csv")), expected);
}

// A failure is told with the file and the reason, and leaves no file.
// (A folder without write permission cannot be shown to root, who writes
// anyway; a path through a file fails for everyone.)
TEST(FramesExport, ABlockedPathGetsAMessageAndLeavesNothing) {
  const test::ScratchFolder folder;
  test::writeBytes(folder / "notes.txt", "not a folder");
  const struct {
    const char* name;
    std::string path;
    QString reason;
  } cases[] = {
      {"a folder that is a file", (folder / "notes.txt" / "pass.csv").string(), "Not a directory"},
      {"a full disk", "/dev/full", "No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::MessageBoxWatcher watcher;
    EXPECT_FALSE(saveFramesCsv(nullptr, QString::fromStdString(c.path), test::view(exportText())));
    EXPECT_TRUE(watcher.shown());
    EXPECT_EQ(watcher.icon(), QMessageBox::Warning);
    EXPECT_TRUE(watcher.text().contains(QString::fromStdString(c.path) + ": " + c.reason))
        << watcher.text().toStdString();
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"notes.txt"});
  }
}

}  // namespace
}  // namespace quorvik1
