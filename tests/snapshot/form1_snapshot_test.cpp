/*
 * Drives the real main window end to end. A conf.ini in a scratch program folder sets IMAGE_PATH,
 * and a click on the snapshot button writes a dated bitmap there. The fake converter on PATH
 * records the one call it receives. The saved image is compared, over the button's area, with a
 * grab of that area taken while the button was hidden.
 */
#include <QAbstractButton>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "mainwindow/form1.h"
#include "snapshot/snapshot_names.h"
#include "snapshot/snapshot_surface.h"
#include "snapshot/take_snapshot.h"
#include "snapshot_fixture.h"

namespace quorvik1 {
namespace {

using namespace testing_support;

// The real window, its snapshot button clicked: the bitmap lands where the
// window's settings say, has the client area's size and shows the window as
// it looks without the button.
TEST(Form1Snapshot, ClickSavesTheClientAreaWithoutTheButton) {
  SnapshotEnvironment environment;
  const QString program = environment.makeFolder("program");
  const QString folder = environment.makeFolder("shots");
  QFile conf(program + "/conf.ini");
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  conf.write(("IMAGE_PATH = " + folder + "/\n").toUtf8());
  conf.close();
  Form1 form(program);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // From here PATH starts with the fake converter's folder, so the click's converter call is
  // logged instead of run.
  environment.installFakeConverter();

  auto* client = form.findChild<QWidget*>("ClientArea");
  auto* button = form.findChild<QAbstractButton*>("Command1");
  auto* statusLine = form.findChild<QLineEdit*>("Text7");
  auto* surface = form.findChild<SnapshotSurface*>("Picture2");
  ASSERT_TRUE(client && button && statusLine && surface);
  EXPECT_EQ(surface->geometry(), QRect(QPoint(0, 0), client->size()));

  const QRect buttonArea = button->geometry();
  const QImage withButton = client->grab(buttonArea).toImage();
  button->hide();
  const QImage withoutButton = client->grab(buttonArea).toImage();
  button->show();
  // If hiding the button changed no pixels, the comparison of the saved image below could not tell
  // a snapshot with the button from one without it.
  ASSERT_NE(withButton, withoutButton);

  // The day is read both before and after the click because it is part of the file name: a click
  // that crosses midnight names the file by the later day.
  const auto dayBefore = localToday();
  button->click();
  const std::string imagePath = (folder + "/").toStdString();
  QString name = QString::fromStdString(snapshotFileName(imagePath, dayBefore));
  if (!QFile::exists(name)) name = QString::fromStdString(snapshotFileName(imagePath, localToday()));

  const BitmapHeader header = readBitmapHeader(name);
  EXPECT_TRUE(header.signature);
  EXPECT_EQ(header.width, 662);
  EXPECT_EQ(header.height, 645);
  const QImage saved(name, "BMP");
  ASSERT_EQ(saved.size(), QSize(662, 645));
  EXPECT_EQ(saved.copy(buttonArea), withoutButton.convertToFormat(saved.format()));

  EXPECT_EQ(statusLine->text(), QString::fromStdString(convertedFileName(name.toStdString())) + " converted and saved");
  EXPECT_FALSE(button->isHidden());
  const auto calls = environment.converterCalls(1);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].last(), name);
  EXPECT_TRUE(name.startsWith(folder + "/quorvik1_"));
}

}  // namespace
}  // namespace quorvik1
