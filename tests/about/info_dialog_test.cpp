/*
 * Tests the Info dialog on the MenuWindow from the test support. The tests cover the menu bar's
 * File/Exit and Info entries, one dialog reused and brought to the front, and a fresh dialog after
 * close. They also check the exact window type, size, control geometry, fonts and colours, inert
 * address labels, text that fits its labels, the photograph and icon sizes, and the exit and close
 * behaviour through the shared helpers.
 */
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QWindow>
#include <QtTest>

#include "about/application_icon.h"
#include "about/menus.h"
#include "menu_test_support.h"

using namespace quorvik1;
using namespace quorvik1::test;

namespace {
const QString kExpectedVersionLine = QStringLiteral("Version 0.2    (05 June 2017)");
}

class InfoDialogTest : public QObject {
  Q_OBJECT

private slots:
  // Closing and deleting every window makes each test start with no Info dialog.
  void cleanup() {
    QApplication::closeAllWindows();
    deletePendingWindows();
  }

  void menuBarHoldsFileExitAndInfo() {
    MenuWindow window;
    QList<QAction*> bar = window.menuBar()->actions();
    // There are two entries: the File drop-down and the Info command.
    QCOMPARE(bar.size(), 2);

    auto* file = window.findChild<QMenu*>(QStringLiteral("MnuFile"));
    QVERIFY(file != nullptr);
    QCOMPARE(bar[0], file->menuAction());
    QCOMPARE(file->title(), QStringLiteral("File"));
    QCOMPARE(file->actions().size(), 1);
    QCOMPARE(file->actions()[0], &window.action("MenuFileExit"));
    QCOMPARE(window.action("MenuFileExit").text(), QStringLiteral("Exit"));

    QAction& info = window.action("MnuInfo");
    QCOMPARE(bar[1], &info);
    QCOMPARE(info.text(), QStringLiteral("Info"));
    QVERIFY2(info.menu() == nullptr, "Info is a command on the bar, not a drop-down");

    for (QAction* action : {bar[0], bar[1], file->actions()[0]}) {
      // An empty mnemonic means the text has no & accelerator.
      QVERIFY2(QKeySequence::mnemonic(action->text()).isEmpty(), qPrintable(action->text()));
      QVERIFY(action->shortcuts().isEmpty());
      QVERIFY(!action->isCheckable());
      QVERIFY(!action->isSeparator());
    }
  }

  void infoTwiceLeavesOneDialogInFront() {
    MenuWindow window;
    window.show();
    window.action("MnuInfo").trigger();
    QCOMPARE(visibleInfoDialogs().size(), 1);
    QPointer<QWidget> first = visibleInfoDialogs().first();

    // The main window is made active first, so the second Info trigger has to bring the existing
    // dialog to the front for the final wait to pass.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.action("MnuInfo").trigger();
    QCOMPARE(visibleInfoDialogs().size(), 1);
    QCOMPARE(visibleInfoDialogs().first(), first.data());
    QVERIFY(QTest::qWaitForWindowActive(first.data()));
  }

  void reopenedDialogIsLoadedAnew_data() {
    QTest::addColumn<bool>("deletedBeforeReopen");
    QTest::newRow("closed and deleted") << true;
    // Info chosen again before the closed dialog's deferred deletion ran.
    QTest::newRow("closed, deletion pending") << false;
  }

  // Clearing Label2 marks the first instance. If the reopened dialog were the old one, its version
  // line would be empty and the compare would fail.
  void reopenedDialogIsLoadedAnew() {
    QFETCH(bool, deletedBeforeReopen);
    showInfo();
    QPointer<QWidget> first = visibleInfoDialogs().first();
    QCOMPARE(labelText(*first, "Label2"), kExpectedVersionLine);
    const QString disclaimer = labelText(*first, "Label11");

    first->findChild<QLabel*>(QStringLiteral("Label2"))->clear();
    QVERIFY(first->close());
    if (deletedBeforeReopen) {
      deletePendingWindows();
      QVERIFY2(first.isNull(), "closing the dialog unloads it");
    }
    showInfo();
    // In the pending row this deletion removes the closed dialog only; the dialog just shown must
    // survive it.
    deletePendingWindows();

    QCOMPARE(visibleInfoDialogs().size(), 1);
    QWidget& second = *visibleInfoDialogs().first();
    QVERIFY(first.isNull());
    QCOMPARE(labelText(second, "Label2"), kExpectedVersionLine);
    QCOMPARE(labelText(second, "Label11"), disclaimer);
  }

  void versionLineAndDisclaimer() {
    showInfo();
    QWidget& info = *visibleInfoDialogs().first();
    const QString version = labelText(info, "Label2");
    QCOMPARE(version, kExpectedVersionLine);
    QVERIFY(version.contains(QStringLiteral("0.2    (")));
    QVERIFY(!version.contains(QStringLiteral("( ")) && !version.contains(QStringLiteral(" )")));

    const QString disclaimer = labelText(info, "Label11");
    // The disclaimer is 485 characters with no lower case. The regex adds that it holds letters at
    // all, since digits and punctuation also equal their upper case.
    QCOMPARE(disclaimer.size(), 485);
    QCOMPARE(disclaimer, disclaimer.toUpper());
    QVERIFY(disclaimer.contains(QRegularExpression(QStringLiteral("[A-Z]{4}"))));
    QVERIFY2(!disclaimer.contains(QLatin1Char('\n')), "one paragraph, wrapped by the label");
  }

  void dialogIsAWhiteFixedWindowOfItsOwn() {
    MenuWindow window;
    window.show();
    window.action("MnuInfo").trigger();
    QWidget& info = *visibleInfoDialogs().first();
    QVERIFY(QTest::qWaitForWindowExposed(&info));

    QCOMPARE(info.windowTitle(), QStringLiteral("Info"));
    QVERIFY(info.parentWidget() == nullptr);
    // A plain window, not a dialog: X11 keeps an ownerless dialog above the
    // program's other windows, which this one must be free to go behind.
    QCOMPARE(info.windowType(), Qt::Window);
    // Having neither a parent nor a transient parent lets the window manager put the dialog behind
    // the main window.
    QVERIFY(info.windowHandle()->transientParent() == nullptr);
    QVERIFY(!info.isModal());
    QCOMPARE(info.size(), QSize(621, 282));
    // Equal minimum and maximum sizes make the window fixed at 621x282.
    QCOMPARE(info.minimumSize(), info.maximumSize());

    const Qt::WindowFlags flags = info.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(info.palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(!info.windowIcon().isNull());
    // The centre pixels of both icons are compared at 64 pixels.
    QCOMPARE(info.windowIcon().pixmap(64, 64).toImage().pixel(32, 32),
             applicationIcon().pixmap(64, 64).toImage().pixel(32, 32));
    QVERIFY2(info.focusWidget() == nullptr, "nothing in the dialog takes the focus");

    // The main window stays usable: the dialog is modeless.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(window.isEnabled());
  }

  // container is the parent's objectName, so Label2's rectangle is relative to Frame1, not to the
  // window.
  void controlsStandWhereTheLayoutPutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Label1") << "Label1"
                            << "Info" << QRect(8, 8, 401, 25);
    QTest::newRow("Label8") << "Label8"
                            << "Info" << QRect(8, 72, 49, 17);
    QTest::newRow("Frame1") << "Frame1"
                            << "Info" << QRect(8, 96, 225, 41);
    QTest::newRow("Label2") << "Label2"
                            << "Frame1" << QRect(8, 16, 209, 17);
    QTest::newRow("Label6") << "Label6"
                            << "Info" << QRect(8, 152, 57, 17);
    QTest::newRow("Label4") << "Label4"
                            << "Info" << QRect(72, 152, 121, 17);
    QTest::newRow("Label7") << "Label7"
                            << "Info" << QRect(8, 168, 41, 17);
    QTest::newRow("Label5") << "Label5"
                            << "Info" << QRect(72, 168, 121, 17);
    QTest::newRow("Label11") << "Label11"
                             << "Info" << QRect(8, 192, 601, 81);
    QTest::newRow("Image1") << "Image1"
                            << "Info" << QRect(312, 8, 300, 175);
  }

  void controlsStandWhereTheLayoutPutsThem() {
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, geometry);
    showInfo();
    QWidget& info = *visibleInfoDialogs().first();
    auto* control = info.findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->parentWidget()->objectName(), container);
    QCOMPARE(control->geometry(), geometry);
  }

  void fontsAndColours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QColor>("colour");
    // Sizes are point values such as 13.5 and 8.25, compared exactly as floating-point numbers.
    QTest::newRow("title") << "Label1" << 13.5 << false << false << QColor(Qt::black);
    QTest::newRow("call sign") << "Label8" << 8.25 << true << false << QColor(Qt::black);
    QTest::newRow("version") << "Label2" << 8.25 << false << false << QColor(Qt::black);
    QTest::newRow("homepage") << "Label4" << 8.25 << false << true << QColor(0, 0, 255);
    QTest::newRow("e-mail") << "Label5" << 8.25 << false << true << QColor(0, 0, 255);
    QTest::newRow("disclaimer") << "Label11" << 8.25 << false << false << QColor(128, 128, 128);
  }

  void fontsAndColours() {
    QFETCH(QString, name);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, underline);
    QFETCH(QColor, colour);
    showInfo();
    auto& label = *visibleInfoDialogs().first()->findChild<QLabel*>(name);
    QCOMPARE(label.font().pointSizeF(), points);
    QCOMPARE(label.font().bold(), bold);
    QCOMPARE(label.font().underline(), underline);
    QCOMPARE(label.palette().color(QPalette::WindowText), colour);
  }

  void addressLabelsLookLikeLinksButDoNothing() {
    showInfo();
    QWidget& info = *visibleInfoDialogs().first();
    for (const char* name : {"Label4", "Label5"}) {
      auto& label = *info.findChild<QLabel*>(QString::fromUtf8(name));
      // The labels hold address text but must not act as links: no text interaction, no opened
      // links and no cursor change.
      QVERIFY(label.text().contains(QStringLiteral("example.org")));
      QCOMPARE(label.textInteractionFlags(), Qt::NoTextInteraction);
      QVERIFY(!label.openExternalLinks());
      QVERIFY2(!label.testAttribute(Qt::WA_SetCursor), "the pointer does not change");
      // Clicking must change nothing: still one Info dialog and no modal window.
      QTest::mouseClick(&label, Qt::LeftButton);
      QCOMPARE(visibleInfoDialogs().size(), 1);
      QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
  }

  // Clipped text is the first thing an operator would notice.
  void everyTextFitsItsLabel() {
    showInfo();
    QWidget& info = *visibleInfoDialogs().first();
    // The label sizes were fitted to one font family, so other fonts skip the test rather than
    // fail it.
    if (QFontInfo(info.font()).family() != QStringLiteral("Liberation Sans"))
      QSKIP("the label sizes fit Liberation Sans (package fonts-liberation2)");
    for (QLabel* label : info.findChildren<QLabel*>()) {
      if (label->text().isEmpty()) continue;
      // A 10000-pixel-tall box at the label's width gives the wrapped size the text needs, which
      // must fit inside the label both ways.
      const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 10000),
                                                             Qt::TextWordWrap | label->alignment(), label->text());
      QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
               qPrintable(label->objectName() + QStringLiteral(" needs ") + QString::number(needed.width()) +
                          QLatin1Char('x') + QString::number(needed.height())));
    }
  }

  void photographIsLoaded() {
    showInfo();
    auto& image = *visibleInfoDialogs().first()->findChild<QLabel*>(QStringLiteral("Image1"));
    // The pixmap is 300x175, the same size as Image1's geometry in the layout rows.
    QCOMPARE(image.pixmap().size(), QSize(300, 175));
  }

  void applicationIconIs64Pixels() {
    const QIcon icon = applicationIcon();
    QVERIFY(!icon.isNull());
    // The application icon must offer a real 64x64 size, the size the icon tests above render.
    QVERIFY(icon.availableSizes().contains(QSize(64, 64)));
  }

  // The shared helper asserts that Exit closes the open dialog along with the main window.
  void exitEndsTheProgramWithTheDialogOpen() {
    MenuWindow window;
    checkExitClosesEveryWindow(window);
  }

  void closingTheMainWindowFirstLeavesTheDialogRunning() {
    MenuWindow window;
    checkDialogOutlivesMainWindow(window);
  }
};

QTEST_MAIN(InfoDialogTest)
#include "info_dialog_test.moc"
