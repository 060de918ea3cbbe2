#include "frameswindow/frames_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include "frames_text.h"
#include "frameswindow/frames_model.h"

namespace quorvik1 {
namespace {

using test::cleanLineAt;
using test::joined;
using test::kCleanLine;
using test::kSuspectLine;

QString cell(const FramesModel& model, int row, int column, int role = Qt::DisplayRole) {
  return model.data(model.index(row, column), role).toString();
}

QString heading(const FramesModel& model, int column) { return model.headerData(column, Qt::Horizontal).toString(); }

// Line 1 chatter, line 2 clean, line 3 damaged, then a hundred clean ones:
// the table has them all, past the store's hundred too.
QByteArray passText() {
  QList<QByteArray> lines{"CQ CQ DE N0CALL K", kCleanLine, kSuspectLine};
  for (int i = 0; i < 100; ++i) lines << cleanLineAt(i);
  return joined(lines);
}

TEST(FramesWindow, TablesEveryBeaconLineWithItsVerdictAndMarksTheSuspectOnes) {
  test::WindowOverText over;
  FramesWindow& window = over.window;
  over.read(passText());
  const FramesModel& model = *window.model();
  ASSERT_EQ(model.rowCount(), 102);
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("FramesSummary"))->text(), "102 frames, 1 suspect");

  ASSERT_EQ(model.columnCount(), 3 + 6 + 22);
  const QStringList firstHeadings{heading(model, 0), heading(model, 1),  heading(model, 2), heading(model, 3),
                                  heading(model, 9), heading(model, 11), heading(model, 12)};
  EXPECT_EQ(firstHeadings, QStringList({"Line", "Time", "Quality", "Status #1", "Battery Volt [V]", "Battery Temp [C]",
                                        "3.3V Volt [V]"}));
  EXPECT_EQ(heading(model, model.columnCount() - 1), "Radio Temp [C]");
  EXPECT_EQ(model.headerData(101, Qt::Vertical).toString(), "102");  // numbered like `quorvik1 decode`'s frames

  // The clean line: its texts as the panel shows them, nothing marked.
  const QStringList clean{cell(model, 0, 0), cell(model, 0, 1), cell(model, 0, 2),
                          cell(model, 0, 3), cell(model, 0, 9), cell(model, 0, 11)};
  EXPECT_EQ(clean, QStringList({"2", "12:34", "clean", "Normal Command Pending", "4.62", "12"}));
  EXPECT_FALSE(model.data(model.index(0, 2), Qt::ToolTipRole).isValid());
  EXPECT_FALSE(model.data(model.index(0, 5), Qt::BackgroundRole).isValid());
  EXPECT_FALSE(model.data(model.index(0, 2), Qt::DecorationRole).isValid());

  // The damaged line: its findings in the cell and, one a line, as the tool
  // tip of every cell; a colour and an icon besides. Its values are its
  // own: a channel it leaves out reads from a fresh frame, not the line
  // before it.
  EXPECT_EQ(cell(model, 1, 0), "3");
  EXPECT_EQ(cell(model, 1, 2),
            "symbol 2 'E' is not in the alphabet; symbol 7 'E' is not in the alphabet; "
            "payload has 7 symbols, 31 expected");
  EXPECT_EQ(cell(model, 1, 9, Qt::ToolTipRole),
            "symbol 2 'E' is not in the alphabet\nsymbol 7 'E' is not in the "
            "alphabet\npayload has 7 symbols, 31 expected");
  EXPECT_TRUE(model.data(model.index(1, 9), Qt::BackgroundRole).isValid());
  EXPECT_FALSE(model.data(model.index(1, 2), Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_EQ(cell(model, 1, 9), "0.00");

  EXPECT_EQ(cell(model, 101, 0), "103");
}

// An edit changes only the rows it touches: the operator's selection and
// place in a long table stay.
TEST(FramesWindow, FollowsEachNewTextChangingOnlyTheRowsThatDiffer) {
  test::WindowOverText over;
  FramesWindow& window = over.window;
  window.show();
  QList<QByteArray> lines{kCleanLine, kSuspectLine, cleanLineAt(1), cleanLineAt(2)};
  over.read(joined(lines));
  QTableView& table = *window.table();
  table.selectRow(2);
  QSignalSpy selected(&window, &FramesWindow::frameSelected);
  QSignalSpy inserted(window.model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(window.model(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy changed(window.model(), &QAbstractItemModel::dataChanged);
  QSignalSpy reset(window.model(), &QAbstractItemModel::modelReset);

  lines[1] = "12:40 QUORVIK1 BAAAAA49OZZZAAAAAAAAAAAAAAABA9P";  // the damaged line mended
  over.read(joined(lines));
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
  EXPECT_EQ(changed[0][1].toModelIndex().row(), 1);
  EXPECT_EQ(cell(*window.model(), 1, FramesModel::kQualityColumn), "clean");

  lines.insert(0, "chatter");  // every line number moves, no frame changes
  over.read(joined(lines));
  EXPECT_EQ(cell(*window.model(), 3, FramesModel::kLineColumn), "5");

  lines.insert(0, cleanLineAt(9));  // a frame before the selected one
  over.read(joined(lines));
  ASSERT_EQ(inserted.size(), 1);
  EXPECT_EQ(inserted[0][1].toInt(), 0);
  lines.removeLast();
  over.read(joined(lines));
  ASSERT_EQ(removed.size(), 1);
  EXPECT_EQ(removed[0][1].toInt(), 4);

  EXPECT_EQ(reset.size(), 0);
  EXPECT_EQ(window.model()->rowCount(), 4);
  EXPECT_EQ(table.currentIndex().row(), 3) << "the selection follows its frame";
  ASSERT_FALSE(selected.isEmpty());
  EXPECT_EQ(selected.last()[0].toInt(), 4);

  over.read({});
  EXPECT_EQ(window.model()->rowCount(), 0);
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("FramesSummary"))->text(), "0 frames, 0 suspect");
}

TEST(FramesWindow, ScreenReadersNameTheTableTheVerdictsAndTheExportButton) {
  test::WindowOverText over;
  FramesWindow& window = over.window;
  over.read(joined({kCleanLine, kSuspectLine}));
  window.show();
  const auto name = [](QAccessibleInterface* accessible) {
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QStringLiteral("<none>");
  };
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window.table());
  EXPECT_EQ(name(table), "Frames");
  ASSERT_NE(table->tableInterface(), nullptr);
  EXPECT_EQ(name(table->tableInterface()->cellAt(0, FramesModel::kQualityColumn)), "Clean");
  EXPECT_EQ(name(table->tableInterface()->cellAt(1, FramesModel::kQualityColumn)),
            "Suspect: symbol 2 'E' is not in the alphabet; symbol 7 'E' is not in the alphabet; "
            "payload has 7 symbols, 31 expected");
  EXPECT_EQ(name(QAccessible::queryAccessibleInterface(window.exportButton())), "Export CSV");
}

TEST(FramesWindow, RemembersItsSizeForTheNextRun) {
  {
    test::WindowOverText over;
    FramesWindow& window = over.window;
    window.show();
    window.resize(700, 333);
    window.close();
  }
  test::WindowOverText nextOver;
  FramesWindow& next = nextOver.window;
  EXPECT_EQ(next.size(), QSize(700, 333));
}

}  // namespace
}  // namespace quorvik1
