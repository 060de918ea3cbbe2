/*
 * Checks that the main window keeps decoded beacon lines in the on-disk archive through its
 * archive recorder. The fixture points XDG_DATA_HOME at a scratch folder before each test builds
 * its Form1, so the default archive path lands somewhere fresh every time. Each test feeds lines
 * through the input box or the listen window, waits on waitUntilArchived or polls, and then
 * reopens the archive file to read what was stored. The on/off setting is driven through the File
 * menu action, and the tests show that the setting outlives a window.
 */
#include "mainwindow/archive_recorder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include "archive/archive.h"
#include "archive/frame_adder.h"
#include "listenwindow/listen_window.h"
#include "mainwindow/form1.h"
#include "tests/support/message_box_watcher.h"
#include "tests/support/month_of_passes.h"
#include "tests/support/scratch_folder.h"

namespace quorvik1 {
namespace {

constexpr const char* kLine = "12:34:56 QUORVIK1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P";
constexpr const char* kOtherLine = "12:36:10 QUORVIK1 BAAAAA 2YO ZZZ AAAAAAAAAAAAAAA BA9P";

// Each test's window archives into a data folder of its own.
class ArchiveRecorderTest : public ::testing::Test {
protected:
  // The fixture constructor runs before the test body, so the variable is set before any Form1
  // looks up its archive path; the overwrite flag of 1 replaces any value inherited from the
  // shell.
  ArchiveRecorderTest() { ::setenv("XDG_DATA_HOME", data_.path().c_str(), 1); }

  // Returns the line and source of every stored frame in the order the archive yields them, or an
  // empty list when no archive file exists yet, so "nothing kept" can be asserted without opening
  // a file that was never written.
  std::vector<std::pair<std::string, archive::Source>> archived() {
    std::vector<std::pair<std::string, archive::Source>> frames;
    if (!std::filesystem::exists(archive::defaultArchivePath())) return frames;
    archive::Archive archive(archive::defaultArchivePath());
    archive.forEachFrame({}, false, [&](const archive::StoredFrame& f) { frames.emplace_back(f.line, f.source); });
    return frames;
  }

  // Returns null if the window has no action of that name, which is why a test asserts it is
  // non-null before using it.
  QAction* keepEntry(Form1& form) { return form.findChild<QAction*>(QStringLiteral("MenuFileKeepInArchive")); }

  test::ScratchFolder data_;
};

TEST_F(ArchiveRecorderTest, TypingIsKeptOnceStillAPasteAtOnce) {
  Form1 form;
  QPlainTextEdit* box = form.inputBox();
  box->setFocus();
  // Typing one character at a time gives the recorder a changed text on every keystroke, including
  // each half-typed prefix of the line.
  QTest::keyClicks(box, QString::fromLatin1(kLine));
  // Every keystroke decoded a beacon line; none of the half-typed ones is kept.
  form.archiveRecorder()->waitUntilArchived();
  EXPECT_EQ(archived(), (std::vector<std::pair<std::string, archive::Source>>{{kLine, archive::Source::Text}}));

  QTextCursor cursor = box->textCursor();
  cursor.movePosition(QTextCursor::End);
  // Appends a line break and a second line in one edit, as a paste would; unlike typing, it is
  // kept straight away, so the count rises to 2.
  cursor.insertText(QStringLiteral("\n") + QString::fromLatin1(kOtherLine));
  form.archiveRecorder()->waitUntilArchived();
  EXPECT_EQ(archived().size(), 2u);
}

TEST_F(ArchiveRecorderTest, EnterEndsALineAndKeepsItWithoutWaiting) {
  Form1 form;
  QTest::keyClicks(form.inputBox(), QString::fromLatin1(kLine));
  QTest::keyClick(form.inputBox(), Qt::Key_Return);
  // Handed over at the line end: waiting for the archiver alone finds it.
  for (int i = 0; i < 200 && archived().empty(); ++i) QTest::qWait(10);
  EXPECT_EQ(archived().size(), 1u);
}

TEST_F(ArchiveRecorderTest, TurnedOffKeepsNothingAndIsRemembered) {
  {
    // The inner scope destroys this first window at its closing brace, so the second window can
    // only start unchecked if the setting was stored.
    Form1 form;
    QAction* keep = keepEntry(form);
    ASSERT_NE(keep, nullptr);
    EXPECT_TRUE(keep->isChecked());
    keep->trigger();
    EXPECT_FALSE(form.archiveRecorder()->keeping());
    form.inputBox()->setPlainText(QString::fromLatin1(kLine));
    form.archiveRecorder()->waitUntilArchived();
  }
  // Only the first window's lines could be in the archive at this point, and it was switched off
  // when they arrived.
  EXPECT_TRUE(archived().empty());
  Form1 again;
  EXPECT_FALSE(keepEntry(again)->isChecked());
  keepEntry(again)->trigger();
  again.inputBox()->setPlainText(QString::fromLatin1(kLine));
  again.archiveRecorder()->waitUntilArchived();
  EXPECT_EQ(archived().size(), 1u);
}

TEST_F(ArchiveRecorderTest, ALineHeardInTheListenWindowIsKeptAsHeardFromAudio) {
  Form1 form;
  form.findChild<QAction*>(QStringLiteral("MenuFileListen"))->trigger();
  ASSERT_NE(form.listenWindow(), nullptr);
  const archive::UtcSeconds before = archive::utcNow();
  // 712.5 and 9.25 are exact in binary floating point, so the stored tone and confidence can be
  // compared with EXPECT_EQ.
  emit form.listenWindow()->lineHeard(QString::fromLatin1(kLine), 712.5, 9.25);
  form.archiveRecorder()->waitUntilArchived();
  const archive::UtcSeconds after = archive::utcNow();
  // The heard line is also written into the input box, besides being archived with the Live
  // source.
  EXPECT_TRUE(form.inputBox()->toPlainText().contains(QString::fromLatin1(kLine)));
  archive::Archive archive(archive::defaultArchivePath());
  int frames = 0;
  archive.forEachFrame({}, false, [&](const archive::StoredFrame& frame) {
    ++frames;
    EXPECT_EQ(frame.source, archive::Source::Live);
    EXPECT_EQ(frame.tone, 712.5);
    EXPECT_EQ(frame.confidence, 9.25);
    // When it was heard, not what its label says.
    EXPECT_GE(frame.received, before);
    EXPECT_LE(frame.received, after);
  });
  EXPECT_EQ(frames, 1);
}

TEST_F(ArchiveRecorderTest, AMonthPastedIsKeptAsArchiveAddKeepsIt) {
  const std::string log = test::monthOfPasses(true, "\n");
  using Kept = std::vector<std::pair<std::string, archive::UtcSeconds>>;
  const auto keptIn = [](archive::Archive& archive) {
    Kept frames;
    archive.forEachFrame({}, false, [&](const archive::StoredFrame& f) { frames.emplace_back(f.line, f.received); });
    return frames;
  };
  Kept added;
  {
    // A reference archive is filled directly with a FrameAdder, for comparison with what the
    // window keeps from the same text.
    archive::Archive reference(data_.path() / "added.sqlite");
    archive::FrameAdder adder(reference, archive::Source::Text,
                              archive::ReceptionClock(std::nullopt, archive::utcNow()));
    std::size_t from = 0;
    // Splits the log at each '\n' and hands over the text between breaks; any text after the last
    // break is not passed on.
    for (std::size_t end; (end = log.find('\n', from)) != std::string::npos; from = end + 1)
      adder.line(std::string_view(log).substr(from, end - from));
    EXPECT_EQ(adder.finish().added, 600u);
    added = keptIn(reference);
  }

  Form1 form;
  form.inputBox()->insertPlainText(QString::fromStdString(log));
  form.archiveRecorder()->waitUntilArchived();
  // A second paste of the same month adds nothing.
  form.inputBox()->insertPlainText(QString::fromStdString(log));
  form.archiveRecorder()->waitUntilArchived();
  archive::Archive kept(archive::defaultArchivePath());
  // Compares lines and reception times, so the window must store the same 600 frames at the same
  // times, with the second paste adding none.
  EXPECT_EQ(keptIn(kept), added);
}

TEST_F(ArchiveRecorderTest, AnArchiveThatCannotBeWrittenIsToldOnceAndArchivingStops) {
  const auto path = archive::defaultArchivePath();
  std::filesystem::create_directories(path.parent_path());
  // A file that is not an archive sits at the default path before the window starts.
  test::writeBytes(path, "not an archive\n");
  Form1 form;
  const test::MessageBoxWatcher watcher;
  form.inputBox()->setPlainText(QString::fromLatin1(kLine));
  form.archiveRecorder()->waitUntilArchived();
  // The message box can appear after the archiver has finished, so the test polls for up to about
  // two seconds.
  for (int i = 0; i < 200 && !watcher.shown(); ++i) QTest::qWait(10);
  EXPECT_TRUE(watcher.shown());
  EXPECT_TRUE(watcher.text().contains(QStringLiteral("is not a quorvik1 archive"))) << watcher.text().toStdString();
  EXPECT_FALSE(keepEntry(form)->isChecked());
  // The bytes are unchanged, so the bad file was neither overwritten nor repaired.
  EXPECT_EQ(test::readBytes(path), "not an archive\n");
  // The operator's setting stays: the next run tries again.
  keepEntry(form)->trigger();
  EXPECT_TRUE(form.archiveRecorder()->keeping());
}

}  // namespace
}  // namespace quorvik1
