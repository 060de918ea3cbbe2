// The window as drawn up: its size and border, where every control stands,
// fonts and colours, the keyboard order, and what a screen reader hears.
#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <memory>

#include "form1_fixture.h"
#include "snapshot/snapshot_surface.h"

namespace quorvik1 {
namespace {

// Twips as the design gives them, converted here on their own.
QRect fromTwips(int left, int top, int width, int height) {
  // Integer division at 15 twips per pixel truncates each value: (120, 0, 9735, 1335) becomes (8,
  // 0, 649, 89).
  return QRect(left / 15, top / 15, width / 15, height / 15);
}

TEST_F(Form1Test, FixedWindowWithoutMinimiseOrMaximise) {
  EXPECT_EQ(form.windowTitle(), "Quorvik-1 CW Telemetry Decoder (Harnox)");
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // The client area must be exactly 662 by 645 pixels, so any change in margins or menu height
  // shows up here.
  EXPECT_EQ(form.clientArea()->size(), QSize(662, 645));
  // Equal minimum and maximum sizes mean the window cannot be resized.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
  // A window within a few pixels of the centre of the screen's available area passes; the
  // Manhattan length adds the x and y offsets.
  const QPoint offCentre = form.geometry().center() - form.screen()->availableGeometry().center();
  EXPECT_LE(offCentre.manhattanLength(), 8);
}

TEST_F(Form1Test, ControlsStandWhereTheDesignPutsThem) {
  const struct {
    const char* control;
    QRect place;
  } kPlaces[] = {
      {"Text8", fromTwips(120, 0, 9735, 1335)},           {"Frame2", fromTwips(120, 1440, 9735, 3255)},
      {"Frame1", fromTwips(120, 4800, 9735, 4455)},       {"MSChart1", fromTwips(120, 240, 9495, 4095)},
      {"Command1", fromTwips(120, 9360, 495, 255)},       {"Text7", fromTwips(720, 9360, 6495, 255)},
      {"Option1(1)", fromTwips(120, 360, 1095, 255)},     {"Text1(2)", fromTwips(6000, 360, 3015, 285)},
      {"Option1(6)", fromTwips(4800, 840, 1095, 255)},    {"Option1(8)", fromTwips(3240, 1200, 1575, 255)},
      {"Option1(9)", fromTwips(6480, 1200, 1695, 255)},   {"Text1(19)", fromTwips(2040, 2160, 615, 285)},
      {"Label2(30)", fromTwips(9120, 2640, 375, 255)},    {"Option1(31)", fromTwips(120, 2880, 1815, 255)},
      {"Option1(12)", fromTwips(11400, 7320, 1815, 255)}, {"Text1(0)", fromTwips(13320, 6120, 615, 285)},
      {"Label2(11)", fromTwips(14040, 7080, 375, 255)},   {"Command2", fromTwips(10320, 10800, 1575, 495)},
  };
  // geometry() is relative to each control's parent, so controls inside a group box are checked in
  // that box's coordinates.
  for (const auto& [control, place] : kPlaces) {
    EXPECT_EQ(find<QWidget>(control)->geometry(), place) << control;
  }
}

TEST_F(Form1Test, GridReadsRowByRowInTheDesignsOrder) {
  QList<QRadioButton*> selectors = find<QWidget>("Frame2")->findChildren<QRadioButton*>();
  std::sort(selectors.begin(), selectors.end(),
            [](const QWidget* a, const QWidget* b) { return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x()); });
  QStringList order;
  // mid(8) drops the eight characters of "Option1(" and chopped(1) drops the closing bracket,
  // leaving the index; within the grid, 20 to 22 come before 16.
  for (const QRadioButton* selector : selectors) order << selector->objectName().mid(8).chopped(1);
  EXPECT_EQ(order.join(' '), "1 2 3 4 5 6 7 8 9 13 14 15 20 21 22 16 17 18 19 23 24 25 26 27 28 29 30 31");
}

TEST_F(Form1Test, ControlsBeyondTheClientAreaAreNeverSeen) {
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QRect clientArea = form.clientArea()->rect();
  for (const char* control : {"Option1(0)", "Text1(0)", "Label2(0)", "Option1(10)", "Text1(10)", "Label2(10)",
                              "Option1(11)", "Text1(11)", "Option1(12)", "Label2(12)", "Command2"}) {
    QWidget* widget = find<QWidget>(control);
    // These controls belong to the client area but are placed outside its rectangle, so they exist
    // and can be found by name yet never show.
    EXPECT_EQ(widget->parentWidget(), form.clientArea()) << control;
    EXPECT_FALSE(widget->geometry().intersects(clientArea)) << control;
    EXPECT_TRUE(widget->visibleRegion().isEmpty()) << control;
  }
  // The snapshot surface covers the client area, unseen.
  auto* surface = find<SnapshotSurface>("Picture2");
  EXPECT_EQ(surface->geometry(), clientArea);
  EXPECT_TRUE(surface->isHidden());
}

TEST_F(Form1Test, TabReachesTheMaintenanceButtonLast) {
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  auto* input = find<QPlainTextEdit>("Text8");
  input->setFocus();
  // The first Tab must move the focus; if the box took the Tab as text, the focus would stay in
  // it.
  QTest::keyClick(input, Qt::Key_Tab);
  ASSERT_NE(QApplication::focusWidget(), input) << "Tab typed into the input box";
  QWidget* previous = nullptr;
  // The cap of 200 presses ends the loop if focus never returns to the input box; previous then
  // holds the control that had focus just before it wrapped round.
  for (int presses = 0; presses < 200 && QApplication::focusWidget() != input; ++presses) {
    previous = QApplication::focusWidget();
    QTest::keyClick(previous, Qt::Key_Tab);
  }
  ASSERT_EQ(QApplication::focusWidget(), input);
  EXPECT_EQ(previous, find<QPushButton>("Command2"));
}

TEST_F(Form1Test, FontsAndColoursOfTheDesign) {
  // QFontInfo reports the family actually in use, so this fails when the requested font is not
  // installed and another has been substituted.
  EXPECT_EQ(QFontInfo(find<QWidget>("Text8")->font()).family(), "Liberation Mono");
  EXPECT_EQ(find<QWidget>("Text8")->font().pointSizeF(), 9);
  EXPECT_FALSE(find<QWidget>("Text8")->font().bold());
  auto* input = find<QPlainTextEdit>("Text8");
  EXPECT_EQ(input->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(input->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(input->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(find<QWidget>("Text8")->palette().color(QPalette::Base), QColor(240, 240, 240));
  EXPECT_EQ(find<QGroupBox>("Frame2")->title(), "Telemetry");
  EXPECT_TRUE(find<QWidget>("Frame2")->font().bold());
  EXPECT_EQ(find<QWidget>("Frame1")->font().pointSizeF(), 9.75);
  EXPECT_TRUE(find<QWidget>("Frame1")->font().bold());
  EXPECT_EQ(find<QPushButton>("Command1")->text(), "S");
  EXPECT_EQ(find<QPushButton>("Command2")->text(), "Command2");
  auto* status = find<QLineEdit>("Text7");
  EXPECT_FALSE(status->hasFrame());
  EXPECT_EQ(status->palette().color(QPalette::Text), QColor(128, 128, 128));
  // A base colour equal to the button colour makes the status line look like part of the window
  // rather than an editable box.
  EXPECT_EQ(status->palette().color(QPalette::Base), status->palette().color(QPalette::Button));
  for (const char* control : {"Option1(7)", "Text1(3)", "Label2(8)", "Command1", "Text7"}) {
    const QFont font = find<QWidget>(control)->font();
    EXPECT_EQ(font.pointSizeF(), 8.25) << control;
    EXPECT_FALSE(font.bold()) << control;
  }
  EXPECT_EQ(chart()->toolTip(), "graphical value");
}

// Values as wide as a channel can show them stay whole in their boxes.
TEST_F(Form1Test, WidestValuesFitTheirBoxes) {
  for (const char* value : {"-3674.00", "60000.00"}) {
    for (int k : {8, 28, 9}) {
      QLineEdit* box = textBox(k);
      // Subtracts 3 pixels on each side for the frame and margin, leaving the width the text
      // itself can use.
      const int room = box->width() - 2 * 3;  // frame and margin on each side
      EXPECT_LE(box->fontMetrics().horizontalAdvance(value), room) << value << " in channel " << k;
    }
  }
}

// A cut caption or status names the wrong thing ("Status #" for "Status #6").
TEST_F(Form1Test, LongestCaptionsAndStatusTextsFit) {
  for (int k : {1, 6, 18, 22}) {
    QRadioButton* selector = selectorButton(k);
    // A radio button's caption starts after the indicator and the spacing beside it, so both are
    // subtracted from the button's width.
    const int indicator = selector->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, selector) +
                          selector->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, selector);
    EXPECT_LE(selector->fontMetrics().horizontalAdvance(selector->text()), selector->width() - indicator)
        << selector->text().toStdString();
  }
  const std::pair<int, const char*> statuses[] = {{1, "Normal Ready to Receive Commands"},
                                                  {4, "Volatile Memory Error 500-1000"},
                                                  {5, "Payload Charge Over Current"}};
  for (const auto& [k, status] : statuses) {
    QLineEdit* box = textBox(k);
    // The same 3 pixels per side are taken off the status box before the longest status text is
    // measured.
    EXPECT_LE(box->fontMetrics().horizontalAdvance(QString::fromLatin1(status)), box->width() - 2 * 3) << status;
  }
}

TEST_F(Form1Test, ScreenReadersHearWhatEachBoxHolds) {
  auto text = [](QWidget* widget, QAccessible::Text kind) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(kind) : QStringLiteral("<none>");
  };
  const struct {
    int channel;
    const char* name;
    const char* description;
  } kBoxes[] = {{7, "Battery Volt", "V"}, {8, "Battery Curr", "mA"}, {31, "Radio Temp", "C"}, {3, "Status #3", ""}};
  for (const auto& [channel, name, description] : kBoxes) {
    EXPECT_EQ(text(textBox(channel), QAccessible::Name), name) << channel;
    EXPECT_EQ(text(textBox(channel), QAccessible::Description), description) << channel;
  }
  for (const char* control : {"Text8", "Text7", "MSChart1"}) {
    EXPECT_FALSE(text(find<QWidget>(control), QAccessible::Name).isEmpty()) << control;
  }
  paste(kExampleLine);
  // Pasting a line makes the chart plot a channel, and its description then names that channel and
  // unit.
  EXPECT_EQ(text(chart(), QAccessible::Description), "Battery Volt [V]");
}

}  // namespace
}  // namespace quorvik1
