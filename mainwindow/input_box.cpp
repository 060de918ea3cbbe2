#include "mainwindow/input_box.h"

#include <QMimeData>
#include <QTimer>

namespace quorvik1 {
namespace {

// Whether a cut between these two would part what belongs together: CR LF,
// which the editor takes as one line break but each half as one of its
// own, or the two halves of a character beyond U+FFFF.
bool partsAPair(QChar before, QChar after) {
  return (before == QLatin1Char('\r') && after == QLatin1Char('\n')) ||
         (before.isHighSurrogate() && after.isLowSurrogate());
}

}  // namespace

void InputBox::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  if (pasting()) {
    // The earlier paste goes in whole first, so the two keep their order.
    while (pasting()) insertNextSlice();
  }
  const QString text = source->text();
  if (text.size() <= kPasteSlice) {
    insertPlainText(text);
    return;
  }
  pendingPaste_ = text;
  pendingFrom_ = 0;
  pasteCursor_ = textCursor();
  insertNextSlice();
}

// Each slice ends at a line break where there is one, joins the paste's one
// undo step, and lands where the paste began however the operator edits in
// between: the cursor moves with the text around it.
void InputBox::insertNextSlice() {
  qsizetype end = std::min(pendingFrom_ + kPasteSlice, pendingPaste_.size());
  if (end < pendingPaste_.size()) {
    const qsizetype lineBreak = pendingPaste_.lastIndexOf(QLatin1Char('\n'), end - 1);
    if (lineBreak >= pendingFrom_) {
      end = lineBreak + 1;
    } else if (partsAPair(pendingPaste_[end - 1], pendingPaste_[end])) {
      --end;
    }
  }
  const QString slice = pendingPaste_.mid(pendingFrom_, end - pendingFrom_);
  if (pendingFrom_ == 0) {
    pasteCursor_.beginEditBlock();
  } else {
    pasteCursor_.joinPreviousEditBlock();
  }
  pasteCursor_.insertText(slice);
  pasteCursor_.endEditBlock();
  pendingFrom_ = end;
  if (pendingFrom_ < pendingPaste_.size()) {
    if (!sliceScheduled_) {
      sliceScheduled_ = true;
      QTimer::singleShot(0, this, [this] {
        sliceScheduled_ = false;
        if (pasting()) insertNextSlice();
      });
    }
  } else {
    pendingPaste_.clear();
    pendingFrom_ = 0;
    setTextCursor(pasteCursor_);
    ensureCursorVisible();
  }
}

}  // namespace quorvik1
