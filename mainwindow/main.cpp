#include <QApplication>

#include "mainwindow/form1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Where every window keeps what it remembers (QSettings' default store):
  // ~/.config/quorvik1/quorvik1-decoder.conf.
  QApplication::setOrganizationName(QStringLiteral("quorvik1"));
  QApplication::setApplicationName(QStringLiteral("quorvik1-decoder"));
  quorvik1::Form1 window;
  window.show();
  return QApplication::exec();
}
