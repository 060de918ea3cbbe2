/*
 * Exercises the station settings dialog against a settings file in a scratch folder, driving it
 * only through child widgets found by object name. The dialog is built from the file path and a
 * counts source, which may return counts, return nothing when there is no archive, or be an empty
 * function. Saving either writes the whole file and accepts the dialog, or leaves the file alone
 * and lists the problems in the Problems label.
 */
#include "stationdialog/station_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "tests/support/scratch_folder.h"

namespace quorvik1 {
namespace {

constexpr const char* kStation = "CALLSIGN = VK2ABC\nLATITUDE = -33.86785\nLONGITUDE = 151.20732\nNORAD_ID = 99901\n";

class StationDialogTest : public testing::Test {
protected:
  std::string path() const { return (folder_ / "quorvik1" / "station.ini").string(); }

  QLineEdit* field(StationDialog& dialog, const char* name) { return dialog.findChild<QLineEdit*>(name); }
  QString problems(StationDialog& dialog) { return dialog.findChild<QLabel*>("Problems")->text(); }
  void save(StationDialog& dialog) { dialog.findChild<QPushButton*>("Save")->click(); }

  test::ScratchFolder folder_;
};

TEST_F(StationDialogTest, ShowsTheFileAndWritesWhatWasEditedWhole) {
  std::filesystem::create_directories(folder_ / "quorvik1");
  test::writeBytes(path(), kStation);
  // The counts source's three numbers appear in the Counts label as pending, sent and rejected.
  StationDialog dialog(path(), [] { return sharing::QueueCounts{12, 340, 2}; });
  EXPECT_EQ(field(dialog, "Callsign")->text(), "VK2ABC");
  EXPECT_EQ(field(dialog, "Latitude")->text(), "-33.86785");
  EXPECT_EQ(field(dialog, "NoradId")->text(), "99901");
  // The file names no upload address, so the field shows the built-in default.
  EXPECT_EQ(field(dialog, "UploadUrl")->text(), "https://db.satnogs.org/api/telemetry/");
  EXPECT_FALSE(dialog.findChild<QCheckBox*>("ShareFrames")->isChecked());
  EXPECT_EQ(dialog.findChild<QLabel*>("Counts")->text(), "Pending: 12    Sent: 340    Rejected: 2");

  QSignalSpy saved(&dialog, &StationDialog::saved);
  field(dialog, "Callsign")->setText(" DL/VK2ABC ");
  field(dialog, "Longitude")->setText("-0.5");
  dialog.findChild<QCheckBox*>("ShareFrames")->setChecked(true);
  save(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(saved.count(), 1);

  // Reading the file back shows the callsign's surrounding spaces trimmed, the untouched latitude
  // kept, and the edited longitude and sharing flag stored.
  const sharing::StationReading reading = sharing::readStationSettingsFile(path());
  EXPECT_TRUE(reading.problems.empty());
  EXPECT_EQ(reading.settings.callsign, "DL/VK2ABC");
  EXPECT_EQ(reading.settings.latitude, -33.86785);
  EXPECT_EQ(reading.settings.longitude, -0.5);
  EXPECT_TRUE(reading.settings.shareFromWindow);
}

TEST_F(StationDialogTest, BadFieldsAreNamedAndNothingIsWritten) {
  // A new station: no folder, no file, no archive.
  StationDialog dialog(path(), [] { return std::nullopt; });
  EXPECT_EQ(dialog.findChild<QLabel*>("Counts")->text(), "No archive yet: nothing to share.");
  // A trailing hemisphere letter is refused, because latitude must be plain decimal degrees.
  field(dialog, "Latitude")->setText("33.8S");
  field(dialog, "NoradId")->setText("abc");
  save(dialog);
  EXPECT_TRUE(problems(dialog).contains("LATITUDE needs decimal degrees")) << problems(dialog).toStdString();
  EXPECT_TRUE(problems(dialog).contains("NORAD_ID needs")) << problems(dialog).toStdString();
  EXPECT_FALSE(std::filesystem::exists(path()));

  // Sharing is refused until the station is complete.
  field(dialog, "Latitude")->setText("0");
  field(dialog, "Longitude")->setText("0");
  field(dialog, "NoradId")->setText("7");
  field(dialog, "Callsign")->setText("X1");
  dialog.findChild<QCheckBox*>("ShareFrames")->setChecked(true);
  save(dialog);
  // With sharing on, a position of exactly 0, 0 is treated as unset and blocks the save.
  EXPECT_TRUE(problems(dialog).contains("0, 0 counts as unset")) << problems(dialog).toStdString();
  EXPECT_FALSE(std::filesystem::exists(path()));

  // Without sharing, an incomplete station may be kept.
  dialog.findChild<QCheckBox*>("ShareFrames")->setChecked(false);
  save(dialog);
  // The quorvik1 folder did not exist before, so saving also created it.
  EXPECT_TRUE(std::filesystem::exists(path()));
}

TEST_F(StationDialogTest, AFileItCannotWriteIsNamed) {
  // A file where the folder should be stops root as well as anyone.
  test::writeBytes(folder_ / "quorvik1", "not a folder");
  StationDialog dialog(path(), {});
  field(dialog, "Callsign")->setText("X1");
  save(dialog);
  EXPECT_TRUE(problems(dialog).startsWith("Cannot save " + QString::fromStdString(path())))
      << problems(dialog).toStdString();
  // A failed save leaves the dialog rejected and the blocking file's contents unchanged.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(test::readBytes(folder_ / "quorvik1"), "not a folder");
}

TEST_F(StationDialogTest, ABadLineInTheFileIsShownOnOpening) {
  std::filesystem::create_directories(folder_ / "quorvik1");
  test::writeBytes(path(), std::string(kStation) + "LATITUDE = north\n");
  StationDialog dialog(path(), {});
  // The bad repeat of LATITUDE is reported with its line number, while the field keeps the earlier
  // valid value.
  EXPECT_TRUE(problems(dialog).contains("line 5: LATITUDE needs")) << problems(dialog).toStdString();
  EXPECT_EQ(field(dialog, "Latitude")->text(), "-33.86785");
}

}  // namespace
}  // namespace quorvik1
