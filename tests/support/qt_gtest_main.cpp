// GoogleTest with a QApplication around it. The window tests run on the
// offscreen platform unless told otherwise, also when ctest lists them, and
// keep what they store (a window's size, the archive) in scratch folders of
// their own, never in the user's settings and archive.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/scratch_folder.h"

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const quorvik1::test::ScratchFolder settings;
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(settings.path().string()));
  // The frames the windows decode go to an archive of their own too.
  const quorvik1::test::ScratchFolder data;
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.path().string()));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
