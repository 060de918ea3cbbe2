#include <QApplication>
#include <QClipboard>
#include <QTimer>

#include "form1_fixture.h"
#include "mainwindow/input_box.h"

namespace quorvik1 {
namespace {

// A paste longer than one slice: beacon lines among chatter, CR LF and LF.
QString longPaste() {
  QString text;
  int line = 0;
  while (text.size() <= 2 * InputBox::kPasteSlice) {
    text += (line % 3 == 0 ? QString::fromLatin1(kExampleLine) : QStringLiteral("CQ CQ DE N0CALL K"));
    text += line++ % 2 ? QStringLiteral("\r\n") : QStringLiteral("\n");
  }
  return text;
}

TEST_F(Form1Test, ALongPasteGoesInSlicesYetArrivesWholeAsOneUndoStep) {
  auto* box = find<InputBox>(QStringLiteral("Text8"));
  box->setPlainText(QStringLiteral("before\n"));
  box->moveCursor(QTextCursor::End);
  const QString pasted = longPaste();
  QGuiApplication::clipboard()->setText(pasted);
  ASSERT_EQ(QGuiApplication::clipboard()->text(), pasted) << "no clipboard on this platform";

  int eventsBetweenSlices = 0;
  box->paste();
  while (box->pasting()) {
    QTimer::singleShot(0, [&eventsBetweenSlices] { ++eventsBetweenSlices; });
    QCoreApplication::processEvents();
  }
  EXPECT_GT(eventsBetweenSlices, 0) << "the window never got to handle an event during the paste";

  // QPlainTextEdit keeps CR LF and LF alike as one line break.
  QString expected = QStringLiteral("before\n") + pasted;
  expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  EXPECT_EQ(box->toPlainText(), expected);
  EXPECT_EQ(form.frameStore().FrameCount(), pasted.count(QLatin1String(kExampleLine)));
  EXPECT_EQ(box->textCursor().position(), box->document()->characterCount() - 1);

  box->undo();
  EXPECT_EQ(box->toPlainText(), QStringLiteral("before\n"));
}

// Where a slice holds no line feed it is cut at its size; the cut must not
// part what belongs together, neither in the end nor in the text that the
// window decodes between two slices.
TEST_F(Form1Test, ASliceCutWithoutALineFeedPartsNoPair) {
  const QString filler(InputBox::kPasteSlice - 1, QLatin1Char('x'));
  const QString beacon = QString::fromLatin1(kExampleLine);
  const struct {
    const char* name;
    QString pasted;
    QString shown;  // the box's plain text afterwards
  } kCases[] = {
      {"CR LF across the cut", filler + "\r\n" + beacon, filler + "\n" + beacon},
      {"surrogate pair across the cut", filler + QStringLiteral("\U0001F6F0\n") + beacon,
       filler + QStringLiteral("\U0001F6F0\n") + beacon},
  };
  auto* box = find<InputBox>(QStringLiteral("Text8"));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    box->clear();
    QGuiApplication::clipboard()->setText(c.pasted);
    box->paste();
    while (box->pasting()) {
      EXPECT_TRUE(box->toPlainText().isValidUtf16()) << "between slices";
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(box->toPlainText().size(), c.shown.size());
    EXPECT_TRUE(box->toPlainText() == c.shown);
    EXPECT_EQ(form.frameStore().FrameCount(), 1);
    EXPECT_EQ(box->document()->blockCount(), 2);
  }
}

TEST_F(Form1Test, AShortPasteGoesInAtOnce) {
  auto* box = find<InputBox>(QStringLiteral("Text8"));
  box->clear();
  QGuiApplication::clipboard()->setText(QString::fromLatin1(kExampleLine));
  box->paste();
  EXPECT_FALSE(box->pasting());
  EXPECT_EQ(box->toPlainText(), QString::fromLatin1(kExampleLine));
  EXPECT_EQ(textBox(9)->text(), QStringLiteral("12"));
}

}  // namespace
}  // namespace quorvik1
