#include "snapshot/take_snapshot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "snapshot/snapshot_names.h"
#include "snapshot_fixture.h"
#include "stand_in_window.h"

namespace quorvik1 {
namespace {

using namespace testing_support;
using std::chrono::year_month_day;

QString snapshotNameIn(const QString& imagePath, const year_month_day& date) {
  return QString::fromStdString(snapshotFileName(imagePath.toStdString(), date));
}

// A date source that always returns the given date, so file names do not depend on the day the
// tests run.
DateSource fixed(const year_month_day& date) {
  return [date] { return date; };
}

// The converter's argument words as Qt strings, in the form the fake converter logs them.
QStringList expectedArguments(const QString& fileName) {
  QStringList arguments;
  for (const auto& word : converterArguments(fileName.toStdString())) {
    arguments << QString::fromStdString(word);
  }
  return arguments;
}

class TakeSnapshotTest : public testing::Test {
protected:
  // Snapshots into a new folder of that name: the image path is the folder
  // and a "/", as the settings make it of the program's folder.
  QString snapshotFolder(const QString& name) {
    const QString folder = environment_.makeFolder(name);
    imagePath_ = folder + "/";
    return folder;
  }
  void takeSnapshot(const year_month_day& date) {
    TakeSnapshot(window_.controls(), imagePath_.toStdString(), fixed(date));
  }
  QString snapshotName(const year_month_day& date) const { return snapshotNameIn(imagePath_, date); }

  SnapshotEnvironment environment_;
  StandInWindow window_;
  QString imagePath_;
};

TEST_F(TakeSnapshotTest, SavesTheBitmapWithoutTheButtonAndHandsItToTheConverter) {
  // Spaces and shell characters in the folder: one argument, and no shell runs them.
  const QString folder = snapshotFolder("bmp shots; echo $(id) >x");
  environment_.installFakeConverter();

  takeSnapshot(kFifthOfJune2017);

  const QString name = folder + "/quorvik1_05062017.bmp";
  const BitmapHeader header = readBitmapHeader(name);
  EXPECT_TRUE(header.signature);
  EXPECT_EQ(header.width, 662);
  EXPECT_EQ(header.height, 645);
  EXPECT_EQ(header.bitsPerPixel, 24);
  const QImage saved(name, "BMP");
  ASSERT_EQ(saved.size(), QSize(662, 645));
  // The button's pixel holds the background colour, so the button was hidden while the client area
  // was copied.
  EXPECT_EQ(saved.pixelColor(StandInWindow::kButtonPixel), kBackground);

  // convertedFileName swaps every lower-case bmp in the path, so the folder "bmp shots; ..."
  // becomes "png shots; ..." in the reported name.
  const QString converted = environment_.root() + "/png shots; echo $(id) >x/quorvik1_05062017.png";
  EXPECT_EQ(window_.statusLine->text(), converted + " converted and saved");
  EXPECT_FALSE(window_.button->isHidden());

  const auto calls = environment_.converterCalls(1);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0], expectedArguments(name));
  EXPECT_EQ(calls[0].last(), name);
}

TEST_F(TakeSnapshotTest, OneFilePerDayOverwrittenAndConverterStartedEachTime) {
  const QString folder = snapshotFolder("program");
  environment_.installFakeConverter();
  const QColor later(200, 180, 20);

  takeSnapshot(kFifthOfJune2017);
  // A different background between two snapshots on the same day shows that the second one
  // overwrote the first instead of being skipped.
  window_.setBackground(later);
  takeSnapshot(kFifthOfJune2017);

  const QString name = snapshotName(kFifthOfJune2017);
  EXPECT_EQ(QImage(name, "BMP").pixelColor(300, 300), later);
  EXPECT_EQ(QDir(folder).entryList({"*.bmp"}, QDir::Files), QStringList{"quorvik1_05062017.bmp"});
  const auto calls = environment_.converterCalls(2);
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[0], calls[1]);

  const year_month_day sixth{std::chrono::year(2017), std::chrono::June, std::chrono::day(6)};
  takeSnapshot(sixth);
  EXPECT_EQ(QDir(folder).entryList({"*.bmp"}, QDir::Files),
            (QStringList{"quorvik1_05062017.bmp", "quorvik1_06062017.bmp"}));
}

TEST_F(TakeSnapshotTest, ConverterMissingShowsTheBoxAndKeepsTheSavedText) {
  snapshotFolder("program");
  environment_.removeConverterFromPath();
  const QString name = snapshotName(kFifthOfJune2017);
  bool buttonHiddenWhileShown = false;
  QString statusWhileShown;
  // Runs while the box is up, recording whether the button is still hidden and what the status
  // line says at that moment.
  MessageBoxCloser closer([&] {
    buttonHiddenWhileShown = window_.button->isHidden();
    statusWhileShown = window_.statusLine->text();
  });

  takeSnapshot(kFifthOfJune2017);

  ASSERT_EQ(closer.seen().size(), 1);
  const auto& box = closer.seen().front();
  EXPECT_EQ(box.text, "nconvert.exe not found");
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.icon, QMessageBox::Information);
  EXPECT_EQ(box.buttons, QMessageBox::Ok);
  EXPECT_TRUE(buttonHiddenWhileShown);
  // The bitmap was saved and reported before the converter was tried, and the button only comes
  // back after the box closes.
  EXPECT_EQ(statusWhileShown, name + " saved");

  EXPECT_EQ(window_.statusLine->text(), name + " saved");
  EXPECT_FALSE(window_.button->isHidden());
  EXPECT_TRUE(readBitmapHeader(name).signature);
}

// Nothing is started and nothing claims success when the bitmap is not written.
TEST_F(TakeSnapshotTest, BitmapThatCannotBeWrittenIsReportedPlainly) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<QString()> reason;
  };
  const QString missing = environment_.root() + "/no such folder";
  const Case cases[] = {
      {"folder does not exist", [&] { imagePath_ = missing + "/"; },
       [&] { return "folder " + missing + " does not exist"; }},
      {"disk full",
       [&] {
         snapshotFolder("b");
         EXPECT_TRUE(QFile::exists("/dev/full"));
         // Linking the day's file name to /dev/full makes the bitmap write fail with no space left
         // on the device.
         EXPECT_EQ(symlink("/dev/full", snapshotName(kFifthOfJune2017).toLocal8Bit().constData()), 0);
       },
       [] { return QString("No space left on device"); }},
      {"empty picture",
       [&] {
         snapshotFolder("c");
         // A zero-size surface copies a null image, which is reported instead of being written.
         window_.surface->setGeometry(0, 0, 0, 0);
       },
       [] { return QString("the window picture is empty"); }},
  };
  environment_.installFakeConverter();
  MessageBoxCloser closer;

  // All cases share one window and environment and run in order. Each arrange step sets imagePath_
  // again, and the empty surface comes last because it is never restored.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    const QString name = snapshotName(kFifthOfJune2017);

    takeSnapshot(kFifthOfJune2017);

    EXPECT_EQ(window_.statusLine->text(), name + " could not be saved: " + c.reason());
    EXPECT_FALSE(window_.button->isHidden());
    // isFile is false both for a missing file and for the symlink to a device, so this check holds
    // in all three cases.
    EXPECT_FALSE(QFileInfo(name).isFile());
  }
  EXPECT_TRUE(closer.seen().isEmpty());
}

}  // namespace
}  // namespace quorvik1
