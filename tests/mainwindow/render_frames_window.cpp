// Renders the frames window for a given input text into a PNG, for looking
// at it and for the README's screenshot; with a row, that row is selected,
// and the main window, its chart point ringed, goes to a second PNG:
//   render_frames_window OUTPUT.png INPUT.txt [ROW [MAINWINDOW.png]]
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableView>
#include <cstdio>

#include "frameswindow/frames_window.h"
#include "mainwindow/form1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: render_frames_window OUTPUT.png INPUT.txt [ROW [MAINWINDOW.png]]\n");
    return 2;
  }
  QFile input(args[2]);
  if (!input.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(args[2]));
    return 1;
  }
  quorvik1::Form1 window;
  window.show();
  window.inputBox()->setPlainText(QString::fromUtf8(input.readAll()));
  window.showFramesWindow();
  quorvik1::FramesWindow& frames = *window.framesWindow();
  if (args.size() > 3) frames.table()->selectRow(args[3].toInt() - 1);
  QApplication::processEvents();
  bool saved = frames.grab().save(args[1]);
  if (args.size() > 4) saved = saved && window.grab().save(args[4]);
  if (!saved) {
    std::fprintf(stderr, "cannot write the pictures\n");
    return 1;
  }
  return 0;
}
