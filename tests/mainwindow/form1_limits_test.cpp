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
  void SetUp() override { std::filesystem::remove(LimitsPath()); }
  void TearDown() override {
    form.reset();
    std::filesystem::remove(LimitsPath());
  }

  void WriteLimits(const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(LimitsPath()).parent_path());
    std::ofstream(LimitsPath()) << text;
  }
  std::string ReadLimitsFile() {
    std::ifstream in(LimitsPath());
    return {std::istreambuf_iterator<char>(in), {}};
  }
  Form1& Open() {
    form = std::make_unique<Form1>();
    return *form;
  }
  void Paste(const QString& text) { form->findChild<QPlainTextEdit*>(QStringLiteral("Text8"))->setPlainText(text); }
  QLineEdit* Box(int k) { return form->findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(k)); }
  QColor TextColour(int k) { return Box(k)->palette().color(QPalette::Text); }
  HistoryChart* Chart() {
    HistoryChart* chart = form->historyChart();
    chart->redraw();
    return chart;
  }

  std::unique_ptr<Form1> form;
};

TEST_F(Form1LimitsTest, WithoutLimitsNoBoxAndNoChartChanges) {
  Open();
  const QColor plain = TextColour(kBatteryVolt);
  Paste(QString(kExampleLine) + "\n" + kSecondLine);
  for (int k : {kBatteryVolt, kBatteryCurr, 9, 31}) {
    EXPECT_EQ(TextColour(k), plain) << k;
    EXPECT_TRUE(Box(k)->toolTip().isEmpty()) << k;
    EXPECT_EQ(Box(k)->accessibleDescription(), form->telemetryPanel()->unitLabel(k)->text()) << k;
  }
  EXPECT_TRUE(Chart()->drawnLimitZones().empty());
}

TEST_F(Form1LimitsTest, AValueOutsideItsRangeIsColouredAndSaysWhichLimitItPassed) {
  WriteLimits("BATTERY_VOLT_WARN_HIGH = 4.4\nBATTERY_VOLT_ALARM_HIGH = 4.5\nBATTERY_CURR_WARN_HIGH = 2000\n");
  Open();
  const QColor plain = TextColour(kBatteryVolt);
  Paste(QString(kExampleLine) + "\n" + kSecondLine);

  EXPECT_EQ(TextColour(kBatteryVolt), LimitTextColour(Level::Alarm));
  EXPECT_EQ(Box(kBatteryVolt)->toolTip(), "4.62 V, above the alarm limit 4.50 V");
  EXPECT_EQ(Box(kBatteryVolt)->accessibleDescription(), "4.62 V, above the alarm limit 4.50 V");
  EXPECT_EQ(TextColour(kBatteryCurr), plain);
  EXPECT_EQ(Box(kBatteryCurr)->accessibleDescription(), "mA");

  // Bands behind the chart of Battery Volt, as far as its axis reaches.
  const auto [low, high] = Chart()->valueAxisRange();
  EXPECT_EQ(Chart()->drawnLimitZones(),
            (std::vector<LimitZone>{{4.4, 4.5, Level::Warning}, {4.5, high, Level::Alarm}}));
  EXPECT_LT(low, 4.29);

  // The next text's first frame is within: the marks go.
  Paste(kSecondLine);
  EXPECT_EQ(TextColour(kBatteryVolt), plain);
  EXPECT_TRUE(Box(kBatteryVolt)->toolTip().isEmpty());
  EXPECT_EQ(Box(kBatteryVolt)->accessibleDescription(), "V");
}

TEST_F(Form1LimitsTest, ABadLineIsNamedOnceTheWindowIsUpAndTheOtherLimitsApply) {
  WriteLimits("BATTERY_VOLT_WARN_HIGH = 4,4\nBATTERY_VOLT_ALARM_HIGH = 4.5\n");
  Open();
  QCoreApplication::processEvents();
  auto* message = form->findChild<QMessageBox*>(QStringLiteral("LimitsProblemsMessage"));
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->text().contains(QString::fromStdString(LimitsPath()) +
                                       ": line 1: BATTERY_VOLT_WARN_HIGH = \"4,4\" is not a number"))
      << message->text().toStdString();
  message->close();

  Paste(kExampleLine);
  EXPECT_EQ(Box(kBatteryVolt)->toolTip(), "4.62 V, above the alarm limit 4.50 V");
}

class LimitsDialogTest : public Form1LimitsTest {
protected:
  LimitsDialog* Dialog() {
    form->findChild<QAction*>(QStringLiteral("MenuViewLimits"))->trigger();
    return form->findChild<LimitsDialog*>(QStringLiteral("LimitsDialog"));
  }
  static void Type(LimitsDialog& dialog, int channel, int column, const QString& text) {
    dialog.table()->item(LimitsDialog::rowOf(channel), column)->setText(text);
  }
};

TEST_F(LimitsDialogTest, SavesTheFileAndTheWindowsMarkValuesByTheNewLimits) {
  Open();
  Paste(QString(kExampleLine) + "\n" + kSecondLine);
  form->showFramesWindow();
  LimitsDialog* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->table()->accessibleName().isEmpty());

  Type(*dialog, kBatteryVolt, LimitsDialog::kWarningHighColumn, QStringLiteral("4,4"));  // a comma is a point
  Type(*dialog, kBatteryVolt, LimitsDialog::kWarningLowColumn, QStringLiteral(" 4.3 "));
  ASSERT_TRUE(dialog->save());
  dialog->accept();

  EXPECT_NE(ReadLimitsFile().find("\nBATTERY_VOLT_WARN_LOW = 4.3\nBATTERY_VOLT_WARN_HIGH = 4.4\n"), std::string::npos);
  EXPECT_EQ(Box(kBatteryVolt)->toolTip(), "4.62 V, above the warning limit 4.40 V");
  EXPECT_EQ(TextColour(kBatteryVolt), LimitTextColour(Level::Warning));

  const FramesModel& model = *form->framesWindow()->model();
  const int voltColumn = FramesModel::kFirstChannelColumn + 6;
  EXPECT_EQ(model.data(model.index(0, voltColumn), Qt::ForegroundRole).value<QColor>(),
            LimitTextColour(Level::Warning));
  EXPECT_EQ(model.data(model.index(0, voltColumn), Qt::ToolTipRole).toString(),
            "4.62 V, above the warning limit 4.40 V");
  EXPECT_EQ(model.data(model.index(1, voltColumn), Qt::AccessibleTextRole).toString(),
            "4.29 V, below the warning limit 4.30 V");
  EXPECT_FALSE(model.data(model.index(0, voltColumn + 1), Qt::ForegroundRole).isValid());

  // Opened again, it shows what it saved.
  LimitsDialog* again = form->editLimits();
  EXPECT_EQ(again->table()->item(LimitsDialog::rowOf(kBatteryVolt), LimitsDialog::kWarningHighColumn)->text(), "4.40");
}

TEST_F(LimitsDialogTest, RefusesACellItCannotTakeNamesItAndWritesNothing) {
  Open();
  LimitsDialog* dialog = Dialog();
  Type(*dialog, kBatteryVolt, LimitsDialog::kAlarmHighColumn, QStringLiteral("4.5 V"));
  {
    const test::MessageBoxWatcher watcher;
    EXPECT_FALSE(dialog->save());
    EXPECT_TRUE(watcher.text().startsWith("Battery Volt, alarm high: \"4.5 V\" is not a number."))
        << watcher.text().toStdString();
  }
  Type(*dialog, kBatteryVolt, LimitsDialog::kAlarmHighColumn, QStringLiteral("4.5"));
  Type(*dialog, kBatteryVolt, LimitsDialog::kAlarmLowColumn, QStringLiteral("4.6"));
  {
    const test::MessageBoxWatcher watcher;
    EXPECT_FALSE(dialog->save());
    EXPECT_TRUE(watcher.text().startsWith("Battery Volt: the alarm low limit lies above the alarm high limit."));
  }
  EXPECT_FALSE(std::filesystem::exists(LimitsPath()));
  EXPECT_TRUE(dialog->isVisible());  // what was typed is still there to mend
}

// View, "History…" opens the History window on the archive of the user's
// data folder; the limits reach it as they reach the other views.
TEST_F(LimitsDialogTest, TheHistoryWindowFollowsTheLimitsToo) {
  const test::ScratchFolder data;
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.path().string()));
  Open();
  form->findChild<QAction*>(QStringLiteral("MenuViewHistory"))->trigger();
  HistoryWindow* history = form->historyWindow();
  ASSERT_NE(history, nullptr);
  EXPECT_TRUE(history->isVisible());
  EXPECT_TRUE(std::filesystem::exists(data.path() / "quorvik1" / "archive.sqlite"));

  LimitsDialog* dialog = Dialog();
  Type(*dialog, kBatteryVolt, LimitsDialog::kAlarmHighColumn, QStringLiteral("0.5"));
  ASSERT_TRUE(dialog->save());
  dialog->accept();
  EXPECT_FALSE(history->chart()->drawnLimitZones().empty());  // the empty chart's 0 to 1 passes 0.5
  form->close();
  EXPECT_FALSE(history->isVisible());
  qunsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace quorvik1
