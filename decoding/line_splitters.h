#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Where lines end, by the two rules text reaches the decoder with. Both
// hand their lines to a BeaconLineReader as pieces that end a line or not.
namespace quorvik1 {

// The input box's text: every line end typed or pasted is a paragraph, and
// the paragraphs are joined with CR LF. So a line ends at CR LF only; a lone
// CR or LF stays in its line. An empty text has no line. Calls
// onLine(std::string_view) for every line, without its line end.
template <typename OnLine>
void forEachParagraph(std::string_view text, OnLine&& onLine) {
  if (text.empty()) return;
  std::size_t start = 0;
  std::size_t searchFrom = 0;
  while (true) {
    const void* found = std::memchr(text.data() + searchFrom, '\n', text.size() - searchFrom);
    if (!found) break;
    const std::size_t lf = static_cast<const char*>(found) - text.data();
    searchFrom = lf + 1;
    if (lf > start && text[lf - 1] == '\r') {
      onLine(text.substr(start, lf - 1 - start));
      start = lf + 1;
    }
  }
  onLine(text.substr(start));
}

// An edit of the input box's text, in its lines (from 0): lines first to
// oldEnd (exclusive) of the text before became lines first to newEnd of the
// text after; those after them only moved. What a reader that follows the
// box re-reads.
struct LineEdit {
  std::size_t first = 0;
  std::size_t oldEnd = 0;
  std::size_t newEnd = 0;

  // This edit, then later (in the lines this one left): one edit.
  LineEdit then(const LineEdit& later) const {
    // The lines after both edits are those after this edit's end and
    // after later's old end, whichever comes last.
    const std::size_t untouched = std::max(newEnd, later.oldEnd);
    return {std::min(first, later.first), untouched - newEnd + oldEnd, untouched - later.oldEnd + later.newEnd};
  }
  bool operator==(const LineEdit&) const = default;
};

// A byte stream as the command line reads it, fed in chunks: a line ends at
// LF, a CR right before that LF belongs to the line end, and a last line
// without LF is a line too. Memory stays flat however long the stream is: a
// line longer than kLongestHeldLine is handed on in pieces rather than held
// whole. Lines that end within a chunk are handed on from the chunk itself.
class LfLineSplitter {
public:
  static constexpr std::size_t kLongestHeldLine = std::size_t{4} << 20;

  // The next bytes: calls onPiece(std::string_view piece, bool lineEnds)
  // for every line they end and for every piece of a line too long to hold.
  // A piece is valid during the call only.
  template <typename OnPiece>
  void feed(std::string_view bytes, OnPiece&& onPiece) {
    while (!bytes.empty()) {
      const void* found = std::memchr(bytes.data(), '\n', bytes.size());
      if (!found) break;
      const std::size_t lf = static_cast<const char*>(found) - bytes.data();
      std::string_view line = bytes.substr(0, lf);
      if (!held_.empty()) {
        held_.append(line);
        line = held_;
      }
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      onPiece(line, true);
      held_.clear();
      inPiecedLine_ = false;
      bytes.remove_prefix(lf + 1);
    }
    held_.append(bytes);
    if (held_.size() < kLongestHeldLine) return;
    // A CR at the end may yet turn out to be part of the line end: it stays
    // for the next piece.
    const bool crLast = held_.back() == '\r';
    onPiece(std::string_view(held_).substr(0, held_.size() - crLast), false);
    held_.erase(0, held_.size() - crLast);
    inPiecedLine_ = true;
  }

  // The stream ended: hands on its last line if it has no LF, and ends a
  // line handed on in pieces, even with no byte left.
  template <typename OnPiece>
  void finish(OnPiece&& onPiece) {
    if (!held_.empty() || inPiecedLine_) onPiece(std::string_view(held_), true);
    held_.clear();
    inPiecedLine_ = false;
  }

private:
  std::string held_;           // the start of a line whose end has not come yet
  bool inPiecedLine_ = false;  // a piece of the current line was handed on
};

}  // namespace quorvik1
