#include <QAction>
#include <QSignalSpy>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <random>

#include "form1_fixture.h"
#include "frameswindow/frames_model.h"
#include "frameswindow/frames_window.h"
#include "frametext/frames_csv.h"
#include "mainwindow/beacon_text.h"
#include "tests/support/message_box_watcher.h"
#include "tests/support/save_dialog_answer.h"
#include "tests/support/scratch_folder.h"

namespace quorvik1 {
namespace {

// A beacon line whose Battery Volt tells it apart: symbol 2 of the value
// channels' alphabet steps the voltage.
QString beaconAt(int i) {
  const QString symbols = QStringLiteral("ABCDFGHIJKLMNOPQRSUVWXYZ0123456789");
  return QStringLiteral("12:%1 QUORVIK1 BAAAAA%2AAZZZAAAAAAAAAAAAAAABA9P")
      .arg(i % 60, 2, 10, QLatin1Char('0'))
      .arg(symbols[i % 34]);
}

class Form1FramesTest : public Form1Test {
protected:
  void trigger(const char* action) { find<QAction>(QString::fromLatin1(action))->trigger(); }
  int tableRows() { return form.framesWindow()->model()->rowCount(); }
};

TEST_F(Form1FramesTest, ViewFramesOpensOneWindowThatFollowsTheInputBoxWhileItIsShown) {
  paste(kExampleLine);
  trigger("MenuViewFrames");
  FramesWindow* frames = form.framesWindow();
  ASSERT_NE(frames, nullptr);
  EXPECT_TRUE(frames->isVisible());
  EXPECT_EQ(tableRows(), 1);

  paste(QString(kExampleLine) + "\n" + kSecondLine);
  EXPECT_EQ(tableRows(), 2);

  frames->close();
  paste(QString(kExampleLine) + "\n" + kSecondLine + "\n" + kExampleLine);
  trigger("MenuViewFrames");  // again: the same window, up to date
  EXPECT_EQ(form.framesWindow(), frames);
  EXPECT_EQ(form.findChildren<FramesWindow*>().size(), 1);
  EXPECT_TRUE(frames->isVisible());
  EXPECT_EQ(tableRows(), 3);
}

// The row of a frame the chart holds rings its point; one past the chart's
// hundred has none, and neither has any once the window is closed.
TEST_F(Form1FramesTest, SelectingAFrameRingsItsPointOnTheChartAndChartsNothingNew) {
  QStringList lines;
  for (int i = 0; i < 101; ++i) lines << beaconAt(i);
  paste(lines.join('\n'));
  trigger("MenuViewFrames");
  QTableView& table = *form.framesWindow()->table();
  const QList<ChartRow> charted = chart()->rows();

  table.selectRow(1);
  chart()->redraw();
  EXPECT_EQ(chart()->drawnHighlight(), QList<QPointF>({{1, chart()->value(2)}}));
  EXPECT_EQ(chart()->rowCount(), 100);
  EXPECT_EQ(chartCaption(), "Battery Volt [V]");

  table.selectRow(100);
  chart()->redraw();
  EXPECT_TRUE(chart()->drawnHighlight().isEmpty());
  EXPECT_EQ(tableRows(), 101);

  table.selectRow(4);
  form.framesWindow()->close();
  chart()->redraw();
  EXPECT_TRUE(chart()->drawnHighlight().isEmpty());
  EXPECT_EQ(chart()->rows().size(), charted.size());
}

// Every cell of every row, as a view shows it.
QStringList cells(const QAbstractItemModel& model) {
  QStringList cells;
  for (int row = 0; row < model.rowCount(); ++row) {
    for (int column = 0; column < model.columnCount(); ++column) cells << model.index(row, column).data().toString();
  }
  return cells;
}

// The table follows edits line by line; after each of many edits, at places
// and of kinds drawn from a fixed seed, with undo among them, it must read
// as a table made afresh from the whole text.
TEST_F(Form1FramesTest, TheTableFollowingEditsStaysWhatAFreshReadingGives) {
  QStringList lines{"chatter"};
  for (int i = 0; i < 12; ++i) lines << beaconAt(i) << (i % 3 == 0 ? "E 12:00 QUORVIK1 AB" : "de N0CALL");
  paste(lines.join('\n'));
  trigger("MenuViewFrames");
  QPlainTextEdit& box = *form.inputBox();
  const QString pieces[] = {"e", "\n", QString(QChar::LineSeparator), "QUORVIK1 ", "7", "\n12:59 quorvik1 BA\n"};
  std::mt19937 random(24);
  int firstWrong = -1;
  for (int step = 0; step < 300 && firstWrong < 0; ++step) {
    const int length = box.document()->characterCount() - 1;
    const int from = static_cast<int>(random() % static_cast<unsigned>(length + 1));
    const int to = std::min(length, from + static_cast<int>(random() % 40));
    QTextCursor cursor(box.document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    switch (random() % 4) {
      case 0:
        cursor.clearSelection(), cursor.insertText(pieces[random() % std::size(pieces)]);
        break;
      case 1:
        cursor.removeSelectedText();
        break;
      case 2:
        cursor.insertText(pieces[random() % std::size(pieces)]);
        break;
      default:
        box.undo();
        break;
    }
    const QByteArray text = beaconText(*box.document());
    FramesWindow fresh([&text] { return std::string_view(text.constData(), static_cast<std::size_t>(text.size())); });
    fresh.readText();
    if (cells(*form.framesWindow()->model()) != cells(*fresh.model())) firstWrong = step;
  }
  EXPECT_EQ(firstWrong, -1) << "the table went wrong at this step";
  EXPECT_GT(tableRows(), 0);
}

// A keystroke in one beacon line announces its row alone: the selection,
// the scroll position and the chart's ring stay where they are.
TEST_F(Form1FramesTest, AKeystrokeChangesOnlyItsRow) {
  QStringList lines;
  for (int i = 0; i < 40; ++i) lines << beaconAt(i);
  paste(lines.join('\n'));
  trigger("MenuViewFrames");
  QTableView& table = *form.framesWindow()->table();
  table.selectRow(30);
  QSignalSpy changed(form.framesWindow()->model(), &QAbstractItemModel::dataChanged);
  QSignalSpy moved(form.framesWindow()->model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy selected(form.framesWindow(), &FramesWindow::frameSelected);

  QTextCursor cursor(form.inputBox()->document()->findBlockByNumber(5));
  cursor.movePosition(QTextCursor::EndOfBlock);
  cursor.insertText(QStringLiteral("E"));  // text after the payload
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 5);
  EXPECT_EQ(changed[0][1].toModelIndex().row(), 5);
  EXPECT_EQ(form.framesWindow()->model()->index(5, FramesModel::kQualityColumn).data().toString(),
            "text after the payload");
  EXPECT_TRUE(moved.isEmpty());
  EXPECT_TRUE(selected.isEmpty());
  EXPECT_EQ(table.currentIndex().row(), 30);
}

TEST_F(Form1FramesTest, TheChartMarksTheFramesOfSuspectLines) {
  paste(QString(kExampleLine) + "\nE" + kSecondLine);
  chart()->redraw();
  ASSERT_EQ(chart()->rowCount(), 2);
  EXPECT_FALSE(chart()->rows()[0].suspect);
  EXPECT_TRUE(chart()->rows()[1].suspect);
  EXPECT_EQ(chart()->rows()[1].findings, "other text before the time label");
  EXPECT_EQ(chart()->drawnSuspectPoints(), QList<QPointF>({{1, 4.29}}));
}

TEST_F(Form1FramesTest, FileExportFramesSavesTheFramesOfTheText) {
  paste(QString(kExampleLine) + "\nE" + kSecondLine);
  const test::ScratchFolder folder;
  test::SaveDialogAnswer answer(QString::fromStdString((folder / "frames.csv").string()));
  test::MessageBoxWatcher watcher;
  trigger("MenuFileExportFrames");
  EXPECT_TRUE(answer.asked());
  EXPECT_FALSE(watcher.shown());
  const QByteArray text = beaconText(*form.inputBox()->document());
  EXPECT_EQ(test::readBytes(folder / "frames.csv"), framesCsvOfText(std::string_view(text.constData(), text.size())));
  EXPECT_EQ(form.framesWindow(), nullptr) << "exporting opens no window";
}

}  // namespace
}  // namespace quorvik1
