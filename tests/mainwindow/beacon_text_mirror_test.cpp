/*
 * Checks BeaconTextMirror, which keeps a running copy of a QTextDocument's text from
 * contentsChange notifications, against beaconText, which reads the whole document afresh.
 * MirroredBox wires a box's document to a mirror in the same way the window does. One test applies
 * each kind of edit to a fresh copy of a fixed log and compares after the edit, after undo and
 * after redo. The other runs a long seeded series of random edits and undos on one box and stops
 * at the first step where the two readings differ.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <random>

#include "mainwindow/beacon_text.h"
#include "mainwindow/beacon_text_mirror.h"

namespace quorvik1 {
namespace {

// A box whose mirror follows its document as the window's does.
struct MirroredBox {
  // box is declared before mirror, so members initialise in that order and the document exists
  // when the mirror takes it. The lambda forwards position and characters added and drops the
  // characters removed.
  MirroredBox() : mirror(*box.document()) {
    QObject::connect(box.document(), &QTextDocument::contentsChange,
                     [this](int position, int, int added) { mirror.contentsChanged(position, added); });
  }
  // The mirror's running copy, taken as a std::string so it can be compared with read().
  std::string mirrored() const { return std::string(mirror.text()); }
  // A full, fresh reading of the document, which is what the mirror must always equal.
  std::string read() const { return beaconText(*box.document()).toStdString(); }

  QPlainTextEdit box;
  BeaconTextMirror mirror;
};

// Places the anchor at from and the cursor at to; when from equals to, this leaves a caret with
// nothing selected.
void select(QPlainTextEdit& box, int from, int to) {
  QTextCursor cursor(box.document());
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  box.setTextCursor(cursor);
}

// Mixes a lower-case line, a non-ASCII character, an empty paragraph and no final line break, so
// edits meet each of these.
const QString kLog = QStringLiteral(
    "12:34 quorvik1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P\n"
    "de DK3XY cq cq \u20AC\n"
    "\n"
    "12:35 QUORVIK1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P");

// Each edit is applied to a box that holds kLog; after it, and after
// undoing and redoing it, the mirror must read as the whole text does.
TEST(BeaconTextMirror, FollowsEveryKindOfEdit) {
  const struct {
    const char* name;
    std::function<void(QPlainTextEdit&)> edit;
  } kEdits[] = {
      {"character typed mid-line", [](QPlainTextEdit& b) { select(b, 8, 8), b.insertPlainText("x"); }},
      {"character typed at the end", [](QPlainTextEdit& b) { b.moveCursor(QTextCursor::End), b.insertPlainText("x"); }},
      {"character typed at the start", [](QPlainTextEdit& b) { select(b, 0, 0), b.insertPlainText("x"); }},
      {"paragraph split", [](QPlainTextEdit& b) { select(b, 10, 10), b.insertPlainText("\n"); }},
      {"paragraphs joined by a backspace",
       [](QPlainTextEdit& b) {
         // The first line is 50 characters long, so its paragraph break sits at 50 and position 51
         // starts the second paragraph; a backspace there joins the two lines.
         select(b, 51, 51);
         b.textCursor().deletePreviousChar();
       }},
      {"lines replaced by lines", [](QPlainTextEdit& b) { select(b, 3, 60), b.insertPlainText("a\r\nb\nc\u2028d"); }},
      {"everything deleted", [](QPlainTextEdit& b) { b.selectAll(), b.textCursor().removeSelectedText(); }},
      {"cleared", [](QPlainTextEdit& b) { b.clear(); }},
      {"text set anew", [](QPlainTextEdit& b) { b.setPlainText("one\ntwo\u00A0\u2028three"); }},
      {"paragraph appended", [](QPlainTextEdit& b) { b.appendPlainText("12:36 quorvik1 B"); }},
      {"line separator typed",
       [](QPlainTextEdit& b) { select(b, 20, 20), b.insertPlainText(QString(QChar::LineSeparator)); }},
  };
  // Each edit gets a fresh box, so no edit builds on another; undo and redo make the mirror follow
  // the reversed change as well.
  for (const auto& [name, edit] : kEdits) {
    MirroredBox mirrored;
    mirrored.box.setPlainText(kLog);
    edit(mirrored.box);
    EXPECT_EQ(mirrored.mirrored(), mirrored.read()) << name;
    mirrored.box.undo();
    EXPECT_EQ(mirrored.mirrored(), mirrored.read()) << name << ", undone";
    mirrored.box.redo();
    EXPECT_EQ(mirrored.mirrored(), mirrored.read()) << name << ", redone";
  }
}

// Many edits in a row, at places and of kinds drawn from a fixed seed, with
// undo among them: a mirror that drifts once stays wrong.
TEST(BeaconTextMirror, StaysTrueOverALongSessionOfEdits) {
  MirroredBox mirrored;
  mirrored.box.setPlainText(kLog);
  const QString pieces[] = {"e", "\n", "\r\n", QString(QChar::LineSeparator), "\u00E4", "QUORVIK1 ", "a\nb\n"};
  std::mt19937 random(13);
  int firstWrong = -1;
  for (int step = 0; step < 400 && firstWrong < 0; ++step) {
    // characterCount includes the document's closing paragraph separator, so one less is the text
    // length; from may equal it, which puts the caret at the end.
    const int length = mirrored.box.document()->characterCount() - 1;
    const int from = static_cast<int>(random() % static_cast<unsigned>(length + 1));
    const int to = std::min(length, from + static_cast<int>(random() % 12));
    // One step in four is an undo, so the mirror also meets changes that Qt replays from its undo
    // stack.
    switch (random() % 4) {
      case 0:
        select(mirrored.box, from, from);
        mirrored.box.insertPlainText(pieces[random() % std::size(pieces)]);
        break;
      case 1:
        select(mirrored.box, from, to);
        mirrored.box.textCursor().removeSelectedText();
        break;
      case 2:
        select(mirrored.box, from, to);
        mirrored.box.insertPlainText(pieces[random() % std::size(pieces)]);
        break;
      default:
        mirrored.box.undo();
        break;
    }
    // Only the first wrong step is recorded, and the loop stops there, because later steps would
    // only repeat the same error.
    if (mirrored.mirrored() != mirrored.read()) firstWrong = step;
  }
  EXPECT_EQ(firstWrong, -1) << "the mirror went wrong at this step";
  EXPECT_EQ(mirrored.mirrored(), mirrored.read());
}

}  // namespace
}  // namespace quorvik1
