#pragma once

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "about/menus.h"

namespace quorvik1::test {

// A stand-in for the main window: the menus need nothing else of it.
class MenuWindow : public QMainWindow {
public:
  MenuWindow() { addMainMenus(*menuBar()); }
  QAction& action(const char* name) { return *findChild<QAction*>(QString::fromUtf8(name)); }
};

// The open Info dialogs, visible ones only: a closed one may still wait for
// its deferred deletion.
inline QList<QWidget*> visibleInfoDialogs() {
  QList<QWidget*> found;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == QStringLiteral("Info") && window->isVisible()) found.append(window);
  return found;
}

inline QString labelText(QWidget& window, const char* name) {
  return window.findChild<QLabel*>(QString::fromUtf8(name))->text();
}

inline void deletePendingWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Runs the application's event loop with `start` as its first event. Returns
// the loop's exit code, or kLoopStillRunning when the program failed to end
// within the guard time (so that a broken quit fails instead of hanging).
inline constexpr int kLoopStillRunning = 99;
inline int runEventLoop(const std::function<void()>& start) {
  QTimer::singleShot(0, qApp, start);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(kLoopStillRunning); });
  guard.start(30000);
  const int code = QApplication::exec();
  // Steps still queued run now, while the caller's objects are alive.
  QCoreApplication::sendPostedEvents();
  return code;
}

// Queued behind whatever the previous step posted (a quit, a deletion).
inline void then(const std::function<void()>& step) { QMetaObject::invokeMethod(qApp, step, Qt::QueuedConnection); }

inline void trigger(QMainWindow& window, const char* action) {
  window.findChild<QAction*>(QString::fromUtf8(action))->trigger();
}

// "Exit" with the Info dialog open ends the program and takes every window
// with it.
inline void checkExitClosesEveryWindow(QMainWindow& window) {
  QPointer<QWidget> info;
  const int code = runEventLoop([&] {
    window.show();
    trigger(window, "MnuInfo");
    info = visibleInfoDialogs().value(0);
    trigger(window, "MenuFileExit");
  });
  QCOMPARE(code, 0);
  QVERIFY(!window.isVisible());
  deletePendingWindows();
  QVERIFY2(info.isNull(), "the dialog is closed and unloaded");
}

// Closing the main window with its close box leaves the Info dialog, and the
// program, running until the dialog is closed too.
inline void checkDialogOutlivesMainWindow(QMainWindow& window) {
  QPointer<QWidget> info;
  bool dialogOutlivedWindow = false;
  const int code = runEventLoop([&] {
    window.show();
    trigger(window, "MnuInfo");
    info = visibleInfoDialogs().value(0);
    window.close();
    then([&] {
      // Any quit that closing the main window caused has been handled.
      dialogOutlivedWindow = !window.isVisible() && info && info->isVisible();
      if (info) info->close();
    });
  });
  QVERIFY(dialogOutlivedWindow);
  QCOMPARE(code, 0);  // ended by closing the last window
}

}  // namespace quorvik1::test
