// What the operator sees after pasting: the first frame in the value boxes,
// the selection and its highlight, and the chart of the selected channel.
#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QTest>
#include <clocale>
#include <string>

#include "form1_fixture.h"
#include "mainwindow/telemetry_panel.h"

namespace quorvik1 {
namespace {

// One channel and the text expected in its value box.
struct ShownText {
  int channel;
  const char* text;
};

// All 32 boxes start empty, read-only and in the palette's base colour, with no selector checked.
TEST_F(Form1Test, StartsEmptyWithCaptionsAndNoSelection) {
  for (int k = 0; k <= 31; ++k) {
    EXPECT_TRUE(textBox(k)->text().isEmpty()) << k;
    EXPECT_TRUE(textBox(k)->isReadOnly()) << k;
    EXPECT_EQ(textBox(k)->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base)) << k;
    EXPECT_FALSE(selectorButton(k)->isChecked()) << k;
    // Only the status channels 1 to 6 have no unit label, so unitLabel gives null for exactly
    // those six.
    EXPECT_EQ(unitLabel(k) == nullptr, k >= 1 && k <= 6) << k;
  }
  EXPECT_TRUE(chartCaption().isEmpty());

  // Named selectors show their caption, and selectors without one show their own name, "Option1".
  const struct {
    const char* control;
    const char* caption;
  } kCaptions[] = {
      {"Option1(1)", "Status #1"},   {"Option1(7)", "Battery Volt"}, {"Option1(22)", "Beacon 3.3V Curr"},
      {"Option1(31)", "Radio Temp"}, {"Option1(0)", "Option1"},      {"Option1(10)", "Option1"},
      {"Option1(12)", "Option1"},
  };
  for (const auto& [control, caption] : kCaptions) {
    EXPECT_EQ(find<QRadioButton>(control)->text(), caption) << control;
  }
  const struct {
    int channel;
    const char* unit;
  } kUnits[] = {{7, "V"}, {8, "mA"}, {9, "C"}, {10, "C"}, {30, "mA"}, {0, ""}, {11, ""}, {12, ""}};
  for (const auto& [channel, unit] : kUnits) EXPECT_EQ(unitLabel(channel)->text(), unit) << channel;
}

// Only the first frame of a paste fills the boxes. Status channels 1 to 6 show words, channel 9
// shows a whole number, the other values show two decimals, and channel 0 stays empty.
TEST_F(Form1Test, ExampleLineShowsFirstFrameByDisplayRules) {
  paste(kExampleLine);

  const ShownText kShown[] = {
      {1, "Normal Command Pending"},
      {2, "Non Volatile Memory OK"},
      {3, "Program Image OK"},
      {4, "Volatile Memory OK"},
      {5, "No Hardware Faults"},
      {6, "No Processor Faults"},
      {7, "4.62"},
      {8, "1837.00"},
      {9, "12"},
      {10, "0.00"},
      {11, "0.00"},
      {12, "0.00"},
      {13, "0.00"},
      {27, "0.00"},
      {28, "15.35"},
      {29, "0.00"},
      {30, "15.20"},
      {31, "16.00"},
  };
  for (const auto& [channel, text] : kShown) EXPECT_EQ(textBox(channel)->text(), text) << channel;
  EXPECT_TRUE(textBox(0)->text().isEmpty());
}

TEST_F(Form1Test, WholeNumberOnlyForBatteryTemp) {
  // Channels 9 and 31 decode the same symbol O alike.
  paste("12:00 QUORVIK1 AAAAAA AAO AAA AAAAAAAAAAAAAAA AAAO");
  // Both channels decode the same value, but channel 9 shows it as a whole number and channel 31
  // with two decimals.
  EXPECT_EQ(textBox(9)->text(), "12");
  EXPECT_EQ(textBox(31)->text(), "12.00");
}

// A paste with no beacon line leaves the boxes on the last decoded frame but empties the chart. An
// empty paste also leaves the boxes alone.
TEST_F(Form1Test, DeletingBeaconLinesLeavesLastFrameShown) {
  paste(QStringLiteral("%1\r\n%2").arg(kExampleLine, kSecondLine));
  paste("73 de the ground station");
  EXPECT_EQ(textBox(7)->text(), "4.62");
  EXPECT_EQ(textBox(8)->text(), "1837.00");
  EXPECT_EQ(chart()->rowCount(), 0);
  paste("");
  EXPECT_EQ(textBox(7)->text(), "4.62");
}

// Whichever system wrote a pasted text, each of its lines is a line of the
// box and each beacon line its own frame.
TEST_F(Form1Test, EveryLineEndOfAPasteSeparatesFrames) {
  const struct {
    const char* name;
    const char* lineEnd;
  } kCases[] = {{"CR LF", "\r\n"}, {"LF alone", "\n"}, {"CR alone", "\r"}};
  auto* input = find<QPlainTextEdit>(QStringLiteral("Text8"));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    input->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("%1%2%3%2").arg(kExampleLine, c.lineEnd, kSecondLine));
    input->paste();
    // Because the text ends with a line end, the box gets an empty third block while only two
    // frames are decoded.
    EXPECT_EQ(input->document()->blockCount(), 3);
    EXPECT_EQ(form.frameStore().FrameCount(), 2);
    // Chart rows are counted from 1.
    EXPECT_EQ(chart()->rowLabel(1), "12:34");
    EXPECT_EQ(chart()->rowLabel(2), "12:36");
  }
}

// Each window decodes into its own store: a selection in one charts its own
// frames, whatever the other was given since.
TEST_F(Form1Test, TwoWindowsKeepTheirOwnFrames) {
  // A second window on the stack, with its own input box and frame store.
  Form1 other;
  auto* otherInput = other.findChild<QPlainTextEdit*>(QStringLiteral("Text8"));
  ASSERT_NE(otherInput, nullptr);
  paste(kExampleLine);
  otherInput->setPlainText(QString::fromLatin1(kSecondLine));

  // Clicks at a point inside the selector button, so the click checks it.
  QTest::mouseClick(selectorButton(8), Qt::LeftButton, {}, QPoint(6, 8));
  EXPECT_EQ(chartCaption(), "Battery Curr [mA]");
  EXPECT_EQ(chart()->rowLabel(1), "12:34");
  // Only this window's single frame is charted, although the other window was given a later line.
  EXPECT_EQ(chartValues(), QList<double>({1837}));
  EXPECT_EQ(other.frameStore().Frames(1).TimeLabel, "12:36");
}

// Selecting a channel, by the mouse in the panel or by code beyond it:
// exactly one selector is on across both groups, and its box alone is pale
// yellow.
TEST_F(Form1Test, SelectionHighlightsOneBoxAcrossBothGroups) {
  paste(kExampleLine);
  // The four selectors beyond the client area are out of the mouse's reach.
  const struct {
    int index;
    bool byMouse;
  } kSequence[] = {{8, true}, {3, true}, {10, false}, {11, false}, {31, true}, {0, false}, {7, true}};
  for (const auto& [k, byMouse] : kSequence) {
    if (byMouse) {
      QTest::mouseClick(selectorButton(k), Qt::LeftButton, {}, QPoint(6, 8));
    } else {
      selectorButton(k)->setChecked(true);
    }
    // After each step, exactly one selector is on and only its box has the highlight colour.
    for (int i = 0; i <= 31; ++i) {
      EXPECT_EQ(selectorButton(i)->isChecked(), i == k) << "selected " << k << ", selector " << i;
      EXPECT_EQ(textBox(i)->palette().color(QPalette::Base), i == k ? kHighlightColour : kPlainValueColour)
          << "selected " << k << ", box " << i;
    }
  }
}

// A paste selects Battery Volt and charts every frame under the caption "name [unit]".
TEST_F(Form1Test, ValueChannelChartsEveryFrameUnderItsCaption) {
  paste(QStringLiteral("%1\r\n%2").arg(kExampleLine, kSecondLine));
  EXPECT_EQ(chartCaption(), "Battery Volt [V]");
  EXPECT_EQ(chartValues(), QList<double>({4.62, 4.29}));

  QTest::mouseClick(selectorButton(8), Qt::LeftButton, {}, QPoint(6, 8));
  EXPECT_EQ(chartCaption(), "Battery Curr [mA]");
  ASSERT_EQ(chart()->rowCount(), 2);
  for (int row = 1; row <= 2; ++row) {
    // Each chart row, counted from 1, holds the store's value for channel 8 in the same frame.
    EXPECT_EQ(chart()->value(row), form.frameStore().Frames(row).Value[8]) << row;
  }
  EXPECT_EQ(chart()->rowLabel(1), "12:34");
  EXPECT_EQ(chart()->rowLabel(2), "12:36");
}

// A status channel can be selected, but it is not charted, so the previous caption and values
// stay.
TEST_F(Form1Test, StatusSelectionLeavesCaptionAndChartAlone) {
  paste(QStringLiteral("%1\r\n%2").arg(kExampleLine, kSecondLine));
  QTest::mouseClick(selectorButton(3), Qt::LeftButton, {}, QPoint(6, 8));
  EXPECT_TRUE(selectorButton(3)->isChecked());
  EXPECT_EQ(chartCaption(), "Battery Volt [V]");
  EXPECT_EQ(chartValues(), QList<double>({4.62, 4.29}));
}

// Selectors without a caption chart under the name "Option1", followed by the unit in brackets
// when the unit label has text, as with channel 10's "C". Channel 0 is not charted, so the Battery
// Volt chart from the paste stays.
TEST_F(Form1Test, SelectorsWithoutCaptionNameThemselves) {
  const struct {
    int index;
    const char* caption;
    bool charted;
  } kCases[] = {{10, "Option1 [C]", true}, {11, "Option1", true}, {12, "Option1", true}, {0, "Option1", false}};
  for (const auto& [index, caption, charted] : kCases) {
    // Each paste selects Battery Volt again, so every case starts from the same chart.
    paste(QStringLiteral("%1\r\n%2").arg(kExampleLine, kSecondLine));
    selectorButton(index)->setChecked(true);
    EXPECT_EQ(chartCaption(), caption) << index;
    EXPECT_EQ(chartValues(), charted ? QList<double>({0, 0}) : QList<double>({4.62, 4.29})) << index;
  }
}

// Typing onto the end of the text counts as a change too: the selection goes back to channel 7
// from 28.
TEST_F(Form1Test, EveryChangeSelectsBatteryVoltAgain) {
  paste(kExampleLine);
  QTest::mouseClick(selectorButton(28), Qt::LeftButton, {}, QPoint(6, 8));
  ASSERT_EQ(chartCaption(), "12V Curr [mA]");

  auto* input = find<QPlainTextEdit>("Text8");
  input->moveCursor(QTextCursor::End);
  input->insertPlainText(QStringLiteral("\n%1").arg(kSecondLine));

  EXPECT_TRUE(selectorButton(7)->isChecked());
  EXPECT_FALSE(selectorButton(28)->isChecked());
  EXPECT_EQ(textBox(7)->palette().color(QPalette::Base), kHighlightColour);
  EXPECT_EQ(textBox(28)->palette().color(QPalette::Base), kPlainValueColour);
  EXPECT_EQ(chartCaption(), "Battery Volt [V]");
  EXPECT_EQ(chartValues(), QList<double>({4.62, 4.29}));
}

// Of 150 decoded frames the chart takes the first 100, from 10:00 to 11:39, as row 100 is i = 99.
TEST_F(Form1Test, ChartStopsAtTheStoresLastEntry) {
  QStringList lines;
  for (int i = 0; i < 150; ++i) {
    // Pads hour and minute to two digits: i = 75 gives "11:15".
    lines << QStringLiteral("%1:%2 QUORVIK1 BAAAAA49OZZZAAAAAAAAAAAAAAABA9P")
                 .arg(10 + i / 60, 2, 10, QLatin1Char('0'))
                 .arg(i % 60, 2, 10, QLatin1Char('0'));
  }
  paste(lines.join("\r\n"));
  EXPECT_EQ(form.frameStore().FrameCount(), 150);
  ASSERT_EQ(chart()->rowCount(), 100);
  EXPECT_EQ(chart()->rowLabel(1), "10:00");
  EXPECT_EQ(chart()->rowLabel(100), "11:39");
}

// Sets a German number format for the process and puts the old one back.
class GermanNumbers {
public:
  // setlocale with a null name only queries. The name is copied into a string because later
  // setlocale calls may overwrite the returned buffer.
  GermanNumbers() : oldNumeric_(std::setlocale(LC_NUMERIC, nullptr)) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Fails and leaves the C library locale unchanged where de_DE.UTF-8 is not installed.
    haveCLocale_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  }
  ~GermanNumbers() {
    // Sets Qt's default to C and puts back the saved C library numeric locale.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, oldNumeric_.c_str());
  }
  bool haveCLocale() const { return haveCLocale_; }

private:
  std::string oldNumeric_;
  bool haveCLocale_ = false;
};

// Under a decimal comma locale, the pasted values, the chart values and the drawn points all keep
// their fractions, so 4.62 does not become 4 or 462.
TEST_F(Form1Test, DecimalCommaLocaleKeepsEveryFraction) {
  GermanNumbers german;
  if (!german.haveCLocale()) {
    std::fprintf(stderr, "de_DE.UTF-8 is not installed: only Qt's locale is German here\n");
  }
  paste(QStringLiteral("%1\r\n%2").arg(kExampleLine, kSecondLine));
  EXPECT_EQ(textBox(7)->text(), "4.62");
  EXPECT_EQ(textBox(30)->text(), "15.20");
  EXPECT_EQ(chartValues(), QList<double>({4.62, 4.29}));
  chart()->redraw();
  ASSERT_EQ(chart()->drawnPoints().size(), 2);
  EXPECT_DOUBLE_EQ(chart()->drawnPoints()[0].y(), 4.62);
}

}  // namespace
}  // namespace quorvik1
