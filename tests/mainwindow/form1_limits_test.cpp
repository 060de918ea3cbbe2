/*
 * Checks how a limits file, read when Form1 is built, marks the value boxes, tool tips, accessible
 * descriptions and chart bands, and how LimitsDialog edits, checks and saves that file. Each test
 * writes the limits it starts with through writeLimits, then builds the window with open(), then
 * pastes text through paste(). The panel, the frames window and the history window must all follow
 * a saved change. Every test shares one limits file path, which SetUp and TearDown delete so no
 * test inherits limits from another.
 */
#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "form1_fixture.h"
#include "frameswindow/frames_model.h"
#include "frameswindow/frames_window.h"
#include "historywindow/history_window.h"
#include "historywindow/long_term_chart.h"
#include "limits/limits_file.h"
#include "limitsview/limit_colours.h"
#include "limitsview/limits_dialog.h"
#include "mainwindow/telemetry_panel.h"
#include "tests/support/message_box_watcher.h"
#include "tests/support/scratch_folder.h"

namespace quorvik1 {
namespace {

constexpr int kBatteryVolt = 7;  // 4.62 V in kExampleLine, 4.29 V in kSecondLine
constexpr int kBatteryCurr = 8;  // 1837.00 mA in kExampleLine

using Level = LimitCheck::Level;

// Each test writes the limits file it needs before its window is made; the
// tests share the settings folder, so the file goes after each.
class Form1LimitsTest : public ::testing::Test {
protected:
  // Deleting here as well as in TearDown keeps a file left by an aborted run out of a test that
  // expects no limits; removing a missing file only returns false.
  void SetUp() override { std::filesystem::remove(limitsPath()); }
  void TearDown() override {
    // The window is destroyed before its limits file is deleted.
    form.reset();
    std::filesystem::remove(limitsPath());
  }

  void writeLimits(const std::string& text) {
    // Creates the settings folder on a fresh machine; it does nothing when the folder exists.
    std::filesystem::create_directories(std::filesystem::path(limitsPath()).parent_path());
    // The temporary stream is flushed and closed at the end of this statement, so the whole file
    // is on disk before open() builds the window that reads it.
    std::ofstream(limitsPath()) << text;
  }
  std::string readLimitsFile() {
    std::ifstream in(limitsPath());
    // Reads the whole file, line ends included; an absent file gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Replaces any earlier window. Every helper below goes through form, so they all need open()
  // first.
  Form1& open() {
    form = std::make_unique<Form1>();
    return *form;
  }
  void paste(const QString& text) { form->findChild<QPlainTextEdit*>(QStringLiteral("Text8"))->setPlainText(text); }
  // Finds channel k's value box by object name: k = 7 looks up "Text1(7)".
  QLineEdit* textBox(int k) { return form->findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(k)); }
  QColor textColour(int k) { return textBox(k)->palette().color(QPalette::Text); }
  HistoryChart* chart() {
    HistoryChart* chart = form->historyChart();
    // Redrawing first makes drawnLimitZones and valueAxisRange describe the current rows and
    // limits rather than the last drawing.
    chart->redraw();
    return chart;
  }

public:
  // Made by open(), after the test has written the limits it starts with.
  std::unique_ptr<Form1> form;
};

// With no limits, every box keeps its plain colour and an empty tool tip, and its accessible
// description is just its unit label's text.
TEST_F(Form1LimitsTest, WithoutLimitsNoBoxAndNoChartChanges) {
  open();
  const QColor plain = textColour(kBatteryVolt);
  paste(QString(kExampleLine) + "\n" + kSecondLine);
  for (int k : {kBatteryVolt, kBatteryCurr, 9, 31}) {
    EXPECT_EQ(textColour(k), plain) << k;
    EXPECT_TRUE(textBox(k)->toolTip().isEmpty()) << k;
    EXPECT_EQ(textBox(k)->accessibleDescription(), form->telemetryPanel()->unitLabel(k)->text()) << k;
  }
  EXPECT_TRUE(chart()->drawnLimitZones().empty());
}

// 4.62 V passes both the warning limit 4.4 and the alarm limit 4.5, and only the higher level is
// reported. 1837 mA stays under 2000, so that box is unmarked and its description is only the
// unit.
TEST_F(Form1LimitsTest, AValueOutsideItsRangeIsColouredAndSaysWhichLimitItPassed) {
  writeLimits("BATTERY_VOLT_WARN_HIGH = 4.4\nBATTERY_VOLT_ALARM_HIGH = 4.5\nBATTERY_CURR_WARN_HIGH = 2000\n");
  open();
  const QColor plain = textColour(kBatteryVolt);
  paste(QString(kExampleLine) + "\n" + kSecondLine);

  EXPECT_EQ(textColour(kBatteryVolt), limitTextColour(Level::Alarm));
  EXPECT_EQ(textBox(kBatteryVolt)->toolTip(), "4.62 V, above the alarm limit 4.50 V");
  EXPECT_EQ(textBox(kBatteryVolt)->accessibleDescription(), "4.62 V, above the alarm limit 4.50 V");
  EXPECT_EQ(textColour(kBatteryCurr), plain);
  EXPECT_EQ(textBox(kBatteryCurr)->accessibleDescription(), "mA");

  // Bands behind the chart of Battery Volt, as far as its axis reaches.
  const auto [low, high] = chart()->valueAxisRange();
  // One warning band runs from 4.4 up to 4.5 and one alarm band runs from 4.5 to the axis top.
  // Because the axis reaches below 4.29, both pasted values are in view.
  EXPECT_EQ(chart()->drawnLimitZones(),
            (std::vector<LimitZone>{{4.4, 4.5, Level::Warning}, {4.5, high, Level::Alarm}}));
  EXPECT_LT(low, 4.29);

  // The next text's first frame is within: the marks go.
  paste(kSecondLine);
  EXPECT_EQ(textColour(kBatteryVolt), plain);
  EXPECT_TRUE(textBox(kBatteryVolt)->toolTip().isEmpty());
  EXPECT_EQ(textBox(kBatteryVolt)->accessibleDescription(), "V");
}

TEST_F(Form1LimitsTest, ABadLineIsNamedOnceTheWindowIsUpAndTheOtherLimitsApply) {
  writeLimits("BATTERY_VOLT_WARN_HIGH = 4,4\nBATTERY_VOLT_ALARM_HIGH = 4.5\n");
  open();
  // Lets the queued problem message appear now that the window exists.
  QCoreApplication::processEvents();
  auto* message = form->findChild<QMessageBox*>(QStringLiteral("LimitsProblemsMessage"));
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->text().contains(QString::fromStdString(limitsPath()) +
                                       ": line 1: BATTERY_VOLT_WARN_HIGH = \"4,4\" is not a number"))
      << message->text().toStdString();
  message->close();

  paste(kExampleLine);
  EXPECT_EQ(textBox(kBatteryVolt)->toolTip(), "4.62 V, above the alarm limit 4.50 V");
}

class LimitsDialogTest : public Form1LimitsTest {
protected:
  // Opens the dialog through the View menu action and finds it by object name; the result is null
  // if no dialog was made.
  LimitsDialog* limitsDialog() {
    form->findChild<QAction*>(QStringLiteral("MenuViewLimits"))->trigger();
    return form->findChild<LimitsDialog*>(QStringLiteral("LimitsDialog"));
  }
  // Types into the cell at the channel's row, given by rowOf, and the given limit column.
  static void type(LimitsDialog& dialog, int channel, int column, const QString& text) {
    dialog.table()->item(LimitsDialog::rowOf(channel), column)->setText(text);
  }
};

TEST_F(LimitsDialogTest, SavesTheFileAndTheWindowsMarkValuesByTheNewLimits) {
  open();
  paste(QString(kExampleLine) + "\n" + kSecondLine);
  form->showFramesWindow();
  LimitsDialog* dialog = limitsDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->table()->accessibleName().isEmpty());

  // The dialog takes "4,4" as 4.4 and trims the spaces around " 4.3 ".
  type(*dialog, kBatteryVolt, LimitsDialog::kWarningHighColumn, QStringLiteral("4,4"));  // a comma is a point
  type(*dialog, kBatteryVolt, LimitsDialog::kWarningLowColumn, QStringLiteral(" 4.3 "));
  ASSERT_TRUE(dialog->save());
  dialog->accept();

  // The low line must come directly before the high line, each at the start of a line.
  EXPECT_NE(readLimitsFile().find("\nBATTERY_VOLT_WARN_LOW = 4.3\nBATTERY_VOLT_WARN_HIGH = 4.4\n"), std::string::npos);
  // Now 4.62 passes only the new warning limit 4.40, since there is no alarm limit.
  EXPECT_EQ(textBox(kBatteryVolt)->toolTip(), "4.62 V, above the warning limit 4.40 V");
  EXPECT_EQ(textColour(kBatteryVolt), limitTextColour(Level::Warning));

  const FramesModel& model = *form->framesWindow()->model();
  // Adding 6 reaches Battery Volt, channel 7, so the first channel column holds channel 1.
  const int voltColumn = FramesModel::kFirstChannelColumn + 6;
  EXPECT_EQ(model.data(model.index(0, voltColumn), Qt::ForegroundRole).value<QColor>(),
            limitTextColour(Level::Warning));
  EXPECT_EQ(model.data(model.index(0, voltColumn), Qt::ToolTipRole).toString(),
            "4.62 V, above the warning limit 4.40 V");
  // Row 1 is the second frame: 4.29 lies under the low warning limit 4.30.
  EXPECT_EQ(model.data(model.index(1, voltColumn), Qt::AccessibleTextRole).toString(),
            "4.29 V, below the warning limit 4.30 V");
  // Battery Curr has no limits, so the model gives no foreground colour at all, which is an
  // invalid QVariant rather than a plain colour.
  EXPECT_FALSE(model.data(model.index(0, voltColumn + 1), Qt::ForegroundRole).isValid());

  // Opened again, it shows what it saved.
  LimitsDialog* again = form->editLimits();
  // The saved 4.4 is shown again with two decimals.
  EXPECT_EQ(again->table()->item(LimitsDialog::rowOf(kBatteryVolt), LimitsDialog::kWarningHighColumn)->text(), "4.40");
}

// A cell that is not a plain number, or a low limit above its high limit, makes save() fail with a
// message. Nothing is written, and the dialog stays open.
TEST_F(LimitsDialogTest, RefusesACellItCannotTakeNamesItAndWritesNothing) {
  open();
  LimitsDialog* dialog = limitsDialog();
  type(*dialog, kBatteryVolt, LimitsDialog::kAlarmHighColumn, QStringLiteral("4.5 V"));
  {
    // Captures the text of the message box that save() raises; its scope ends before the next
    // attempt.
    const test::MessageBoxWatcher watcher;
    EXPECT_FALSE(dialog->save());
    EXPECT_TRUE(watcher.text().startsWith("Battery Volt, alarm high: \"4.5 V\" is not a number."))
        << watcher.text().toStdString();
  }
  type(*dialog, kBatteryVolt, LimitsDialog::kAlarmHighColumn, QStringLiteral("4.5"));
  type(*dialog, kBatteryVolt, LimitsDialog::kAlarmLowColumn, QStringLiteral("4.6"));
  {
    const test::MessageBoxWatcher watcher;
    EXPECT_FALSE(dialog->save());
    EXPECT_TRUE(watcher.text().startsWith("Battery Volt: the alarm low limit lies above the alarm high limit."));
  }
  EXPECT_FALSE(std::filesystem::exists(limitsPath()));
  EXPECT_TRUE(dialog->isVisible());  // what was typed is still there to mend
}

// View, "History…" opens the History window on the archive of the user's
// data folder; the limits reach it as they reach the other views.
TEST_F(LimitsDialogTest, TheHistoryWindowFollowsTheLimitsToo) {
  // The scratch folder stands in as the data home, so the archive is created there and not in the
  // user's own folder.
  const test::ScratchFolder data;
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.path().string()));
  open();
  form->findChild<QAction*>(QStringLiteral("MenuViewHistory"))->trigger();
  HistoryWindow* history = form->historyWindow();
  ASSERT_NE(history, nullptr);
  EXPECT_TRUE(history->isVisible());
  // The history window creates its archive under the data home's quorvik1 folder.
  EXPECT_TRUE(std::filesystem::exists(data.path() / "quorvik1" / "archive.sqlite"));

  LimitsDialog* dialog = limitsDialog();
  type(*dialog, kBatteryVolt, LimitsDialog::kAlarmHighColumn, QStringLiteral("0.5"));
  ASSERT_TRUE(dialog->save());
  dialog->accept();
  EXPECT_FALSE(history->chart()->drawnLimitZones().empty());  // the empty chart's 0 to 1 passes 0.5
  form->close();
  // Closing the main window also hides the history window.
  EXPECT_FALSE(history->isVisible());
  qunsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace quorvik1
