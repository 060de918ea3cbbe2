/*
 * Fills the main window's menu bar from the commands it is given, adding only the items whose
 * command is set. It also opens the Info dialog. The dialog is never held by a pointer: showInfo
 * looks it up among the top-level windows by its objectName each time, and builds and centres a
 * new one when none is open.
 */
#include "about/menus.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

#include "about/info_dialog.h"

namespace quorvik1 {
namespace {

// The one Info dialog, while it is open: the program's own list of windows
// keeps it, nothing else need. A closed dialog may still wait for its
// deferred deletion; it is gone for the operator, so it counts as closed.
QWidget* openInfoDialog() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == QLatin1String(kInfoDialogName) && window->isVisible()) return window;
  }
  return nullptr;
}

void centreOnScreen(QWidget& window) {
  QWidget* active = QApplication::activeWindow();
  // The active window's screen keeps the dialog beside the main window when there are several
  // screens; with no screen at all the window keeps the position Qt gives it.
  QScreen* screen = active != nullptr ? active->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect area = screen->availableGeometry();
  // For an available area of 1920 x 1040 at the origin (centre 959, 519) and a window of 600 x 300
  // (rect centre 299, 149), the window moves to 660, 370.
  window.move(area.center() - window.rect().center());
}

void exitProgram() {
  // Every window goes, the Info dialog included, and nothing is asked first.
  QApplication::closeAllWindows();
  // A window may ignore its close; quit ends the event loop all the same.
  QCoreApplication::quit();
}

}  // namespace

void addMainMenus(QMenuBar& menuBar, const WindowCommands& commands) {
  // Kept inside the window: the window's layout counts its client area from
  // below its own menu bar.
  menuBar.setNativeMenuBar(false);

  QMenu* file = menuBar.addMenu(QStringLiteral("File"));
  file->setObjectName(QStringLiteral("MnuFile"));
  if (commands.openRecording) {
    QAction* open = file->addAction(QStringLiteral("Open recording\u2026"));
    open->setObjectName(QStringLiteral("MenuFileOpenRecording"));
    // The action is the connection's context, so the connection ends when the action is destroyed.
    QObject::connect(open, &QAction::triggered, open, commands.openRecording);
  }
  if (commands.listen) {
    QAction* listen = file->addAction(QStringLiteral("Listen\u2026"));
    listen->setObjectName(QStringLiteral("MenuFileListen"));
    QObject::connect(listen, &QAction::triggered, listen, commands.listen);
  }
  if (commands.exportFrames) {
    QAction* exportFrames = file->addAction(QStringLiteral("Export frames\u2026"));
    exportFrames->setObjectName(QStringLiteral("MenuFileExportFrames"));
    QObject::connect(exportFrames, &QAction::triggered, exportFrames, commands.exportFrames);
  }
  if (commands.editStation) {
    QAction* station = file->addAction(QStringLiteral("Station\u2026"));
    station->setObjectName(QStringLiteral("MenuFileStation"));
    QObject::connect(station, &QAction::triggered, station, commands.editStation);
  }
  // History and Limits sit inside this test, so without Frames there is no View menu at all.
  if (commands.showFrames) {
    QMenu* view = menuBar.addMenu(QStringLiteral("View"));
    view->setObjectName(QStringLiteral("MnuView"));
    QAction* showFrames = view->addAction(QStringLiteral("Frames\u2026"));
    showFrames->setObjectName(QStringLiteral("MenuViewFrames"));
    QObject::connect(showFrames, &QAction::triggered, showFrames, commands.showFrames);
    if (commands.showHistory) {
      QAction* showHistory = view->addAction(QStringLiteral("History\u2026"));
      showHistory->setObjectName(QStringLiteral("MenuViewHistory"));
      QObject::connect(showHistory, &QAction::triggered, showHistory, commands.showHistory);
    }
    if (commands.editLimits) {
      QAction* editLimits = view->addAction(QStringLiteral("Limits\u2026"));
      editLimits->setObjectName(QStringLiteral("MenuViewLimits"));
      QObject::connect(editLimits, &QAction::triggered, editLimits, commands.editLimits);
    }
  }
  if (commands.keepInArchive) {
    QAction* keep = file->addAction(QStringLiteral("Keep frames in archive"));
    keep->setObjectName(QStringLiteral("MenuFileKeepInArchive"));
    keep->setCheckable(true);
    // Checked before the connection is made, so setting the starting state does not call the
    // command.
    keep->setChecked(commands.keepingInArchive);
    QObject::connect(keep, &QAction::toggled, keep, commands.keepInArchive);
  }
  // Added after every optional item, so Exit always ends the File menu.
  QAction* exit = file->addAction(QStringLiteral("Exit"));
  exit->setObjectName(QStringLiteral("MenuFileExit"));
  QObject::connect(exit, &QAction::triggered, exit, [] { exitProgram(); });

  QAction* info = menuBar.addAction(QStringLiteral("Info"));
  info->setObjectName(QStringLiteral("MnuInfo"));
  QObject::connect(info, &QAction::triggered, info, [] { showInfo(); });
}

void showInfo() {
  QWidget* info = openInfoDialog();
  if (info == nullptr) {
    info = createInfoDialog();
    // Only a newly built dialog is centred; one already open stays where the operator put it.
    centreOnScreen(*info);
  }
  info->show();
  // Raising and activating bring a dialog that sits behind the main window to the front.
  info->raise();
  info->activateWindow();
}

}  // namespace quorvik1
