/*
 * Checks the real main window: the hidden Command2 button reached by keyboard and running the
 * spreadsheet conversion, the menu bar entries and their order, the Info dialog sharing the
 * window's icon, and the exit and close behaviour through the shared menu helpers.
 */
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include "mainwindow/form1.h"
#include "menu_test_support.h"
#include "tests/support/message_box_watcher.h"
#include "tests/support/scratch_folder.h"

using namespace quorvik1;
using namespace quorvik1::test;

// The menus, the Info dialog and the maintenance button as they sit in the
// real main window.
class Form1AboutTest : public QObject {
  Q_OBJECT

private slots:
  // Closing and then deleting every window keeps dialogs from one test out of the next test's
  // visibleInfoDialogs().
  void cleanup() {
    QApplication::closeAllWindows();
    deletePendingWindows();
  }

  void tabReachesCommand2AndSpaceRunsTheConversion() {
    ScratchWorkingFolder folder;
    // Both the spreadsheet and constants.txt are named relative to the working folder.
    QFile spreadsheet(QStringLiteral("quorvik_const.csv"));
    QVERIFY(spreadsheet.open(QIODevice::WriteOnly));
    spreadsheet.write("0;1;2;3;4;5;6;7;8;9;10;;A;0\r\n");
    spreadsheet.close();

    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* command2 = form.findChild<QPushButton*>(QStringLiteral("Command2"));
    QVERIFY(command2 != nullptr);
    // The button lies outside the client area, so the keyboard is the only way to reach it.
    QVERIFY2(!form.clientArea()->rect().intersects(command2->geometry()), "never seen");

    // However long the keyboard order, one round of it passes the button.
    const int focusable = static_cast<int>(form.findChildren<QWidget*>().size());
    // The number of child widgets bounds the number of tab stops, so the loop ends even if the
    // button is never reached, and the compare below then fails.
    for (int presses = 0; presses < focusable && QApplication::focusWidget() != command2; ++presses)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), command2);

    // The watcher catches any message box the conversion raises, and prints its text as the
    // failure message.
    MessageBoxWatcher watcher;
    QTest::keyClick(command2, Qt::Key_Space);
    QVERIFY2(!watcher.shown(), qPrintable(watcher.text()));
    QFile output(QStringLiteral("constants.txt"));
    QVERIFY(output.open(QIODevice::ReadOnly));
    // The expected file has three CRLF-ended lines, compared byte for byte.
    QCOMPARE(output.readAll(), QByteArray("If Matrix = C_A0 Then Ret = \"\"\r\n"
                                          "If Matrix = C_A1 Then Ret = \"A\"\r\n"
                                          "If Matrix = C_A2 Then Ret = \"0\"\r\n"));
  }

  void menusAndIconOfTheMainWindow() {
    Form1 form;
    QStringList bar;
    for (const QAction* action : form.menuBar()->actions()) bar << action->text();
    QCOMPARE(bar, QStringList({"File", "View", "Info"}));
    auto* file = form.findChild<QMenu*>(QStringLiteral("MnuFile"));
    QVERIFY(file != nullptr);
    QStringList fileItems;
    // A separator would show as "-", so the expected list also asserts that the File menu has
    // none.
    for (const QAction* action : file->actions()) fileItems << (action->isSeparator() ? "-" : action->text());
    QCOMPARE(fileItems, QStringList({QStringLiteral("Open recording\u2026"), QStringLiteral("Listen\u2026"),
                                     QStringLiteral("Export frames\u2026"), QStringLiteral("Station\u2026"),
                                     QStringLiteral("Keep frames in archive"), "Exit"}));
    QCOMPARE(file->actions().last(), form.findChild<QAction*>(QStringLiteral("MenuFileExit")));
    QCOMPARE(form.findChild<QAction*>(QStringLiteral("MenuViewFrames"))->text(), QStringLiteral("Frames\u2026"));
    // A native menu bar could move the actions out of the widget, out of reach of the lookups by
    // object name.
    QVERIFY(!form.menuBar()->isNativeMenuBar());

    trigger(form, "MnuInfo");
    QCOMPARE(visibleInfoDialogs().size(), 1);
    const QImage dialogIcon = visibleInfoDialogs().first()->windowIcon().pixmap(64, 64).toImage();
    // The icons are compared as 64-pixel images, because QIcon objects cannot be compared
    // directly.
    QCOMPARE(form.windowIcon().pixmap(64, 64).toImage(), dialogIcon);
  }

  void exitEndsTheProgramWithTheDialogOpen() {
    Form1 form;
    checkExitClosesEveryWindow(form);
  }

  void closingTheMainWindowFirstLeavesTheDialogRunning() {
    Form1 form;
    checkDialogOutlivesMainWindow(form);
  }
};

QTEST_MAIN(Form1AboutTest)
#include "form1_about_test.moc"
