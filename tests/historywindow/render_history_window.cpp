// Renders the History window over a month of made-up passes into a PNG, for
// looking at it and for the README's picture:
//   render_history_window OUTPUT.png
// The archive and the limits are made in a scratch folder of their own.
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <cstdio>

#include "archive/utc_time.h"
#include "historywindow/history_window.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/synthetic_archive.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: render_history_window OUTPUT.png\n");
    return 2;
  }
  const quorvik1::test::ScratchFolder folder;
  const auto path = folder.path() / "archive.sqlite";
  {
    quorvik1::archive::Archive archive(path);
    quorvik1::test::addMonthOfPasses(archive, quorvik1::archive::utcNow(), 30);
  }
  quorvik1::Limits limits;
  limits.channel(7) = {{3.7, 4.4}, {3.5, 4.5}};
  limits.channel(9).warning.high = 24;

  quorvik1::HistoryWindow window(path);
  window.setLimits(limits);
  window.resize(1100, 560);
  window.channelList()->item(2)->setCheckState(Qt::Checked);  // Battery Temp beside Battery Volt
  window.show();
  QTest::qWait(300);
  window.reload();
  QTest::qWait(100);
  return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
