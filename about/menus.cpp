#include "about/menus.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include "about/info_dialog.h"

namespace quorvik1 {
namespace {

// The one Info dialog while it is open. It deletes itself on close, which
// clears this pointer; the next "Info" builds it anew.
QPointer<QWidget> openInfo;

void CentreOnScreen(QWidget& window) {
  QWidget* active = QApplication::activeWindow();
  QScreen* screen = active != nullptr ? active->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect area = screen->availableGeometry();
  window.move(area.center() - window.rect().center());
}

void ExitProgram() {
  // Every window goes, the Info dialog included, and nothing is asked first.
  QApplication::closeAllWindows();
  QCoreApplication::quit();
}

}  // namespace

void AddMainMenus(QMenuBar& menuBar, std::function<void()> openRecording) {
  // Kept inside the window: the window's layout counts its client area from
  // below its own menu bar.
  menuBar.setNativeMenuBar(false);

  QMenu* file = menuBar.addMenu(QStringLiteral("File"));
  file->setObjectName(QStringLiteral("MnuFile"));
  if (openRecording) {
    QAction* open = file->addAction(QStringLiteral("Open recording…"));
    open->setObjectName(QStringLiteral("MenuFileOpenRecording"));
    QObject::connect(open, &QAction::triggered, open, std::move(openRecording));
  }
  QAction* exit = file->addAction(QStringLiteral("Exit"));
  exit->setObjectName(QStringLiteral("MenuFileExit"));
  QObject::connect(exit, &QAction::triggered, exit, [] { ExitProgram(); });

  QAction* info = menuBar.addAction(QStringLiteral("Info"));
  info->setObjectName(QStringLiteral("MnuInfo"));
  QObject::connect(info, &QAction::triggered, info, [] { ShowInfo(); });
}

void ShowInfo() {
  // A closed dialog may still wait for its deferred deletion; it is gone for
  // the operator, so it counts as not loaded.
  if (openInfo.isNull() || !openInfo->isVisible()) {
    openInfo = CreateInfoDialog();
    CentreOnScreen(*openInfo);
  }
  openInfo->show();
  openInfo->raise();
  openInfo->activateWindow();
}

}  // namespace quorvik1
