/*
 * Checks that window-level sharing uploads archived frames to a local HTTP server while the
 * settings file has sharing on. It also checks that sending stops once the station dialog saves
 * sharing off. Frames go into the SQLite archive through add(), and framesArrived then tells the
 * sharing object to look again.
 */
#include "stationdialog/window_sharing.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "archive/frame_adder.h"
#include "stationdialog/station_dialog.h"
#include "tests/support/local_http_server.h"
#include "tests/support/scratch_folder.h"

namespace quorvik1 {
namespace {

using namespace std::chrono_literals;
using test::HttpReply;
using test::LocalHttpServer;

// Opens the archive, feeds one received text line through a FrameAdder with a fixed reception
// clock, and finishes the adder.
void add(const std::filesystem::path& path, const std::string& line) {
  archive::Archive archive(path);
  archive::FrameAdder adder(
      archive, archive::Source::Text,
      archive::ReceptionClock(archive::CivilDate{2026, 12, 1}, archive::startOfDay({2026, 12, 13})));
  adder.line(line);
  adder.finish();
}

TEST(WindowSharing, SendsWhileTheSettingIsOnAndTheDialogTurnsItOff) {
  test::ScratchFolder folder;
  const std::filesystem::path archivePath = folder / "archive.sqlite";
  const std::string settingsPath = (folder / "station.ini").string();
  // The request with index 1 gets a 400 answer and every other request gets the default reply,
  // which is why the dialog later counts one sent and one rejected.
  LocalHttpServer server([](std::size_t index) {
    return index == 1 ? HttpReply{HttpReply::Kind::Answer, 400, "no"} : HttpReply{};
  });
  test::writeBytes(settingsPath,
                   "CALLSIGN = VK2ABC\nLATITUDE = -33.9\nLONGITUDE = 151.2\nNORAD_ID = 99901\n"
                   "UPLOAD_URL = " +
                       server.url() + "\nSHARE_FRAMES = YES\n");
  add(archivePath, "12:34:00 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N");

  QWidget window;
  WindowSharing sharing(archivePath, settingsPath, &window);
  EXPECT_TRUE(sharing.sharing());
  // The first frame is sent without any call to framesArrived, so construction alone starts
  // sharing from the file's setting.
  ASSERT_TRUE(server.waitForRequests(1, 10s));
  add(archivePath, "12:34:29 QUORVIK1 BAAAAA 49N ZZZ KKDKDDCBDPPLNMQ DA8P");
  sharing.framesArrived();
  ASSERT_TRUE(server.waitForRequests(2, 10s));

  sharing.showStationDialog();
  StationDialog* dialog = sharing.stationDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QLabel*>("Counts")->text(), "Pending: 0    Sent: 1    Rejected: 1");
  // The sender's last word reaches the dialog through the event loop.
  auto* lastReport = dialog->findChild<QLabel*>("LastReport");
  EXPECT_TRUE(QTest::qWaitFor([&] { return lastReport->text().contains("1 rejected"); }, 5000))
      << lastReport->text().toStdString();

  dialog->findChild<QCheckBox*>("ShareFrames")->setChecked(false);
  dialog->findChild<QPushButton*>("Save")->click();
  EXPECT_FALSE(sharing.sharing());
  add(archivePath, "12:35:27 QUORVIK1 AAAAAA 59N ZZZ GKJCHJCBCMLNOPP DA9O");
  sharing.framesArrived();
  // No third request arrives within half a second, which shows that the saved setting stopped the
  // sending.
  EXPECT_FALSE(server.waitForRequests(3, 500ms));
}

TEST(WindowSharing, OffByDefault) {
  test::ScratchFolder folder;
  QWidget window;
  WindowSharing sharing(folder / "archive.sqlite", (folder / "station.ini").string(), &window);
  EXPECT_FALSE(sharing.sharing());
  // Without a settings file, sharing stays off and the archive file is never created.
  EXPECT_FALSE(std::filesystem::exists(folder / "archive.sqlite"));
}

}  // namespace
}  // namespace quorvik1
