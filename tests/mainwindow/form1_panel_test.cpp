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

struct ShownText {
  int channel;
  const char* text;
};

TEST_F(Form1Test, StartsEmptyWithCaptionsAndNoSelection) {
  for (int k = 0; k <= 31; ++k) {
    EXPECT_TRUE(Box(k)->text().isEmpty()) << k;
    EXPECT_TRUE(Box(k)->isReadOnly()) << k;
    EXPECT_EQ(Box(k)->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base)) << k;
    EXPECT_FALSE(Selector(k)->isChecked()) << k;
    EXPECT_EQ(UnitLabel(k) == nullptr, k >= 1 && k <= 6) << k;
  }
  EXPECT_TRUE(ChartCaption().isEmpty());

  const struct {
    const char* control;
    const char* caption;
  } kCaptions[] = {
      {"Option1(1)", "Status #1"},   {"Option1(7)", "Battery Volt"}, {"Option1(22)", "Beacon 3.3V Curr"},
      {"Option1(31)", "Radio Temp"}, {"Option1(0)", "Option1"},      {"Option1(10)", "Option1"},
      {"Option1(12)", "Option1"},
  };
  for (const auto& [control, caption] : kCaptions) {
    EXPECT_EQ(Find<QRadioButton>(control)->text(), caption) << control;
  }
  const struct {
    int channel;
    const char* unit;
  } kUnits[] = {{7, "V"}, {8, "mA"}, {9, "C"}, {10, "C"}, {30, "mA"}, {0, ""}, {11, ""}, {12, ""}};
  for (const auto& [channel, unit] : kUnits) EXPECT_EQ(UnitLabel(channel)->text(), unit) << channel;
}

TEST_F(Form1Test, ExampleLineShowsFirstFrameByDisplayRules) {
  Paste(kExampleLine);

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
  for (const auto& [channel, text] : kShown) EXPECT_EQ(Box(channel)->text(), text) << channel;
  EXPECT_TRUE(Box(0)->text().isEmpty());
}

TEST_F(Form1Test, WholeNumberOnlyForBatteryTemp) {
  // Channels 9 and 31 decode the same symbol O alike.
  Paste("12:00 QUORVIK1 AAAAAA AAO AAA AAAAAAAAAAAAAAA AAAO");
  EXPECT_EQ(Box(9)->text(), "12");
  EXPECT_EQ(Box(31)->text(), "12.00");
}

TEST_F(Form1Test, DeletingBeaconLinesLeavesLastFrameShown) {
  Paste(QStringLiteral("%1\r\n%2").arg(kExampleLine, kSecondLine));
  Paste("73 de the ground station");
  EXPECT_EQ(Box(7)->text(), "4.62");
  EXPECT_EQ(Box(8)->text(), "1837.00");
  EXPECT_EQ(Chart()->rowCount(), 0);
  Paste("");
  EXPECT_EQ(Box(7)->text(), "4.62");
}

// Whichever system wrote a pasted text, each of its lines is a line of the
// box and each beacon line its own frame.
TEST_F(Form1Test, EveryLineEndOfAPasteSeparatesFrames) {
  const struct {
    const char* name;
    const char* lineEnd;
  } kCases[] = {{"CR LF", "\r\n"}, {"LF alone", "\n"}, {"CR alone", "\r"}};
  auto* input = Find<QPlainTextEdit>(QStringLiteral("Text8"));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    input->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("%1%2%3%2").arg(kExampleLine, c.lineEnd, kSecondLine));
    input->paste();
    EXPECT_EQ(input->document()->blockCount(), 3);
    EXPECT_EQ(form.frameStore().FrameCount(), 2);
    EXPECT_EQ(Chart()->rowLabel(1), "12:34");
    EXPECT_EQ(Chart()->rowLabel(2), "12:36");
  }
}

// Each window decodes into its own store: a selection in one charts its own
// frames, whatever the other was given since.
TEST_F(Form1Test, TwoWindowsKeepTheirOwnFrames) {
  Form1 other;
  auto* otherInput = other.findChild<QPlainTextEdit*>(QStringLiteral("Text8"));
  ASSERT_NE(otherInput, nullptr);
  Paste(kExampleLine);
  otherInput->setPlainText(QString::fromLatin1(kSecondLine));

  QTest::mouseClick(Selector(8), Qt::LeftButton, {}, QPoint(6, 8));
  EXPECT_EQ(ChartCaption(), "Battery Curr [mA]");
  EXPECT_EQ(Chart()->rowLabel(1), "12:34");
  EXPECT_EQ(ChartValues(), QList<double>({1837}));
  EXPECT_EQ(other.frameStore().Frames(1).TimeLabel, "12:36");
}

// Selecting a channel, by the mouse in the panel or by code beyond it:
// exactly one selector is on across both groups, and its box alone is pale
// yellow.
TEST_F(Form1Test, SelectionHighlightsOneBoxAcrossBothGroups) {
  Paste(kExampleLine);
  // The four selectors beyond the client area are out of the mouse's reach.
  const struct {
    int index;
    bool byMouse;
  } kSequence[] = {{8, true}, {3, true}, {10, false}, {11, false}, {31, true}, {0, false}, {7, true}};
  for (const auto& [k, byMouse] : kSequence) {
    if (byMouse) {
      QTest::mouseClick(Selector(k), Qt::LeftButton, {}, QPoint(6, 8));
    } else {
      Selector(k)->setChecked(true);
    }
    for (int i = 0; i <= 31; ++i) {
      EXPECT_EQ(Selector(i)->isChecked(), i == k) << "selected " << k << ", selector " << i;
      EXPECT_EQ(Box(i)->palette().color(QPalette::Base), i == k ? kHighlightColour : kPlainValueColour)
          << "selected " << k << ", box " << i;
    }
  }
}

TEST_F(Form1Test, ValueChannelChartsEveryFrameUnderItsCaption) {
  Paste(QStringLiteral("%1\r\n%2").arg(kExampleLine, kSecondLine));
  EXPECT_EQ(ChartCaption(), "Battery Volt [V]");
  EXPECT_EQ(ChartValues(), QList<double>({4.62, 4.29}));

  QTest::mouseClick(Selector(8), Qt::LeftButton, {}, QPoint(6, 8));
  EXPECT_EQ(ChartCaption(), "Battery Curr [mA]");
  ASSERT_EQ(Chart()->rowCount(), 2);
  for (int row = 1; row <= 2; ++row) {
    EXPECT_EQ(Chart()->value(row), form.frameStore().Frames(row).Value[8]) << row;
  }
  EXPECT_EQ(Chart()->rowLabel(1), "12:34");
  EXPECT_EQ(Chart()->rowLabel(2), "12:36");
}

TEST_F(Form1Test, StatusSelectionLeavesCaptionAndChartAlone) {
  Paste(QStringLiteral("%1\r\n%2").arg(kExampleLine, kSecondLine));
  QTest::mouseClick(Selector(3), Qt::LeftButton, {}, QPoint(6, 8));
  EXPECT_TRUE(Selector(3)->isChecked());
  EXPECT_EQ(ChartCaption(), "Battery Volt [V]");
  EXPECT_EQ(ChartValues(), QList<double>({4.62, 4.29}));
}

TEST_F(Form1Test, SelectorsWithoutCaptionNameThemselves) {
  const struct {
    int index;
    const char* caption;
    bool charted;
  } kCases[] = {{10, "Option1 [C]", true}, {11, "Option1", true}, {12, "Option1", true}, {0, "Option1", false}};
  for (const auto& [index, caption, charted] : kCases) {
    Paste(QStringLiteral("%1\r\n%2").arg(kExampleLine, kSecondLine));
    Selector(index)->setChecked(true);
    EXPECT_EQ(ChartCaption(), caption) << index;
    EXPECT_EQ(ChartValues(), charted ? QList<double>({0, 0}) : QList<double>({4.62, 4.29})) << index;
  }
}

TEST_F(Form1Test, EveryChangeSelectsBatteryVoltAgain) {
  Paste(kExampleLine);
  QTest::mouseClick(Selector(28), Qt::LeftButton, {}, QPoint(6, 8));
  ASSERT_EQ(ChartCaption(), "12V Curr [mA]");

  auto* input = Find<QPlainTextEdit>("Text8");
  input->moveCursor(QTextCursor::End);
  input->insertPlainText(QStringLiteral("\n%1").arg(kSecondLine));

  EXPECT_TRUE(Selector(7)->isChecked());
  EXPECT_FALSE(Selector(28)->isChecked());
  EXPECT_EQ(Box(7)->palette().color(QPalette::Base), kHighlightColour);
  EXPECT_EQ(Box(28)->palette().color(QPalette::Base), kPlainValueColour);
  EXPECT_EQ(ChartCaption(), "Battery Volt [V]");
  EXPECT_EQ(ChartValues(), QList<double>({4.62, 4.29}));
}

TEST_F(Form1Test, ChartStopsAtTheStoresLastEntry) {
  QStringList lines;
  for (int i = 0; i < 150; ++i) {
    lines << QStringLiteral("%1:%2 QUORVIK1 BAAAAA49OZZZAAAAAAAAAAAAAAABA9P")
                 .arg(10 + i / 60, 2, 10, QLatin1Char('0'))
                 .arg(i % 60, 2, 10, QLatin1Char('0'));
  }
  Paste(lines.join("\r\n"));
  EXPECT_EQ(form.frameStore().FrameCount(), 150);
  ASSERT_EQ(Chart()->rowCount(), 100);
  EXPECT_EQ(Chart()->rowLabel(1), "10:00");
  EXPECT_EQ(Chart()->rowLabel(100), "11:39");
}

// Sets a German number format for the process and puts the old one back.
class GermanNumbers {
public:
  GermanNumbers() : oldNumeric_(std::setlocale(LC_NUMERIC, nullptr)) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    haveCLocale_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  }
  ~GermanNumbers() {
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, oldNumeric_.c_str());
  }
  bool haveCLocale() const { return haveCLocale_; }

private:
  std::string oldNumeric_;
  bool haveCLocale_ = false;
};

TEST_F(Form1Test, DecimalCommaLocaleKeepsEveryFraction) {
  GermanNumbers german;
  if (!german.haveCLocale()) {
    std::fprintf(stderr, "de_DE.UTF-8 is not installed: only Qt's locale is German here\n");
  }
  Paste(QStringLiteral("%1\r\n%2").arg(kExampleLine, kSecondLine));
  EXPECT_EQ(Box(7)->text(), "4.62");
  EXPECT_EQ(Box(30)->text(), "15.20");
  EXPECT_EQ(ChartValues(), QList<double>({4.62, 4.29}));
  Chart()->redraw();
  ASSERT_EQ(Chart()->drawnPoints().size(), 2);
  EXPECT_DOUBLE_EQ(Chart()->drawnPoints()[0].y(), 4.62);
}

}  // namespace
}  // namespace quorvik1
