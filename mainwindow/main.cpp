#include <QApplication>

#include "mainwindow/form1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quorvik1-decoder"));
  quorvik1::Form1 window;
  window.show();
  return QApplication::exec();
}
