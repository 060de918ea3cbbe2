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
QString BeaconAt(int i) {
  const QString symbols = QStringLiteral("ABCDFGHIJKLMNOPQRSUVWXYZ0123456789");
  return QStringLiteral("12:%1 QUORVIK1 BAAAAA%2AAZZZAAAAAAAAAAAAAAABA9P")
      .arg(i % 60, 2, 10, QLatin1Char('0'))
      .arg(symbols[i % 34]);
}

class Form1FramesTest : public Form1Test {
protected:
  void Trigger(const char* action) { Find<QAction>(QString::fromLatin1(action))->trigger(); }
  int TableRows() { return form.framesWindow()->model()->rowCount(); }
};

TEST_F(Form1FramesTest, ViewFramesOpensOneWindowThatFollowsTheInputBoxWhileItIsShown) {
  Paste(kExampleLine);
  Trigger("MenuViewFrames");
  FramesWindow* frames = form.framesWindow();
  ASSERT_NE(frames, nullptr);
  EXPECT_TRUE(frames->isVisible());
  EXPECT_EQ(TableRows(), 1);

  Paste(QString(kExampleLine) + "\n" + kSecondLine);
  EXPECT_EQ(TableRows(), 2);

  frames->close();
  Paste(QString(kExampleLine) + "\n" + kSecondLine + "\n" + kExampleLine);
  Trigger("MenuViewFrames");  // again: the same window, up to date
  EXPECT_EQ(form.framesWindow(), frames);
  EXPECT_EQ(form.findChildren<FramesWindow*>().size(), 1);
  EXPECT_TRUE(frames->isVisible());
  EXPECT_EQ(TableRows(), 3);
}

// The row of a frame the chart holds rings its point; one past the chart's
// hundred has none, and neither has any once the window is closed.
TEST_F(Form1FramesTest, SelectingAFrameRingsItsPointOnTheChartAndChartsNothingNew) {
  QStringList lines;
  for (int i = 0; i < 101; ++i) lines << BeaconAt(i);
  Paste(lines.join('\n'));
  Trigger("MenuViewFrames");
  QTableView& table = *form.framesWindow()->table();
  const QList<ChartRow> charted = Chart()->rows();

  table.selectRow(1);
  Chart()->redraw();
  EXPECT_EQ(Chart()->drawnHighlight(), QList<QPointF>({{1, Chart()->value(2)}}));
  EXPECT_EQ(Chart()->rowCount(), 100);
  EXPECT_EQ(ChartCaption(), "Battery Volt [V]");

  table.selectRow(100);
  Chart()->redraw();
  EXPECT_TRUE(Chart()->drawnHighlight().isEmpty());
  EXPECT_EQ(TableRows(), 101);

  table.selectRow(4);
  form.framesWindow()->close();
  Chart()->redraw();
  EXPECT_TRUE(Chart()->drawnHighlight().isEmpty());
  EXPECT_EQ(Chart()->rows().size(), charted.size());
}

// Every cell of every row, as a view shows it.
QStringList Cells(const QAbstractItemModel& model) {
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
  for (int i = 0; i < 12; ++i) lines << BeaconAt(i) << (i % 3 == 0 ? "E 12:00 QUORVIK1 AB" : "de N0CALL");
  Paste(lines.join('\n'));
  Trigger("MenuViewFrames");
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
    const QByteArray text = BeaconText(*box.document());
    FramesWindow fresh([&text] { return std::string_view(text.constData(), static_cast<std::size_t>(text.size())); });
    fresh.readText();
    if (Cells(*form.framesWindow()->model()) != Cells(*fresh.model())) firstWrong = step;
  }
  EXPECT_EQ(firstWrong, -1) << "the table went wrong at this step";
  EXPECT_GT(TableRows(), 0);
}

// A keystroke in one beacon line announces its row alone: the selection,
// the scroll position and the chart's ring stay where they are.
TEST_F(Form1FramesTest, AKeystrokeChangesOnlyItsRow) {
  QStringList lines;
  for (int i = 0; i < 40; ++i) lines << BeaconAt(i);
  Paste(lines.join('\n'));
  Trigger("MenuViewFrames");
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
  Paste(QString(kExampleLine) + "\nE" + kSecondLine);
  Chart()->redraw();
  ASSERT_EQ(Chart()->rowCount(), 2);
  EXPECT_FALSE(Chart()->rows()[0].suspect);
  EXPECT_TRUE(Chart()->rows()[1].suspect);
  EXPECT_EQ(Chart()->rows()[1].findings, "other text before the time label");
  EXPECT_EQ(Chart()->drawnSuspectPoints(), QList<QPointF>({{1, 4.29}}));
}

TEST_F(Form1FramesTest, FileExportFramesSavesTheFramesOfTheText) {
  Paste(QString(kExampleLine) + "\nE" + kSecondLine);
  const test::ScratchFolder folder;
  test::SaveDialogAnswer answer(QString::fromStdString((folder / "frames.csv").string()));
  test::MessageBoxWatcher watcher;
  Trigger("MenuFileExportFrames");
  EXPECT_TRUE(answer.asked());
  EXPECT_FALSE(watcher.shown());
  const QByteArray text = BeaconText(*form.inputBox()->document());
  EXPECT_EQ(test::ReadBytes(folder / "frames.csv"), FramesCsvOfText(std::string_view(text.constData(), text.size())));
  EXPECT_EQ(form.framesWindow(), nullptr) << "exporting opens no window";
}

}  // namespace
}  // namespace quorvik1
