#pragma once

#include <QPlainTextEdit>
#include <QTextCursor>

namespace quorvik1 {

// The input box. A paste takes the clipboard's plain text straight in (the
// editor's own path first builds a whole second document from it), and a
// paste of a long log goes in a slice at a time, each at its own turn of
// the event loop: the text editor needs about 3 microseconds a line, so a
// million lines at once would hold the window for seconds.
class InputBox : public QPlainTextEdit {
  Q_OBJECT
public:
  // A paste of more characters than this goes in slices of about this size.
  static constexpr qsizetype kPasteSlice = 2 << 20;
  // A cut moved back by one character still leaves a slice.
  static_assert(kPasteSlice > 1);

  using QPlainTextEdit::QPlainTextEdit;

  // Whether slices of a paste are still to come.
  bool pasting() const { return !pendingPaste_.isEmpty(); }

protected:
  void insertFromMimeData(const QMimeData* source) override;

private:
  void insertNextSlice();

  QString pendingPaste_;
  qsizetype pendingFrom_ = 0;
  QTextCursor pasteCursor_;
  bool sliceScheduled_ = false;
};

}  // namespace quorvik1
