/*
 * Keeps a UTF-8 copy of the document with CR LF breaks in bytes_, alongside one Paragraph entry
 * per document block in paragraphs_ holding its byte, character and line counts. contentsChanged
 * works out which blocks a change replaced, re-encodes only those through encode, and splices them
 * into both. rebuild re-encodes everything when that range cannot be worked out or
 * agreesWithDocument finds the counts off. Each change records the lines it replaced through
 * noteEdit, which folds them into one pending edit until takeEdit hands it over and clears it.
 */
#include "mainwindow/beacon_text_mirror.h"

#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <cstring>
#include <utility>

#include "mainwindow/beacon_text.h"

namespace quorvik1 {

BeaconTextMirror::BeaconTextMirror(const QTextDocument& document) : document_(document) { rebuild(); }

void BeaconTextMirror::rebuild() {
  const std::size_t oldLines = lineCount_;
  bytes_.clear();
  paragraphs_.clear();
  encode(0, document_.blockCount() - 1, bytes_, paragraphs_);
  lineCount_ = linesOf(paragraphs_, 0, paragraphs_.size());
  noteEdit({0, oldLines, lineCount_});
}

std::size_t BeaconTextMirror::linesOf(const std::vector<Paragraph>& paragraphs, std::size_t first, std::size_t end) {
  std::size_t lines = 0;
  for (std::size_t i = first; i < end; ++i) lines += paragraphs[i].lines;
  return lines;
}

// A pending edit is merged with the new one through LineEdit::then, so several changes between two
// takeEdit calls come out as one edit.
void BeaconTextMirror::noteEdit(const LineEdit& edit) { edit_ = edit_ ? edit_->then(edit) : edit; }

std::optional<LineEdit> BeaconTextMirror::takeEdit() { return std::exchange(edit_, std::nullopt); }

std::string_view BeaconTextMirror::lines(std::size_t first, std::size_t end) const {
  std::size_t line = 0;
  std::size_t offset = 0;
  std::size_t i = 0;
  // Edits begin and end at paragraphs, which hold whole lines.
  for (; i < paragraphs_.size() && line < first; ++i) {
    line += paragraphs_[i].lines;
    offset += paragraphs_[i].bytes;
  }
  std::size_t length = 0;
  for (; i < paragraphs_.size() && line < end; ++i) {
    line += paragraphs_[i].lines;
    length += paragraphs_[i].bytes;
  }
  // The last paragraph's own CR LF is dropped, so the lines are joined but not ended; min keeps an
  // empty range from going below zero.
  return std::string_view(bytes_).substr(offset, length - std::min(length, kBreak.size()));
}

void BeaconTextMirror::encode(int first, int last, std::string& text, std::vector<Paragraph>& paragraphs) const {
  QStringEncoder toUtf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
  for (QTextBlock block = document_.findBlockByNumber(first); block.isValid() && block.blockNumber() <= last;
       block = block.next()) {
    // A paragraph holds the line separators of its line breaks.
    const QString paragraph = block.text();
    const std::size_t start = text.size();
    // requiredSpace is an upper bound; the surplus is trimmed after conversion.
    text.resize(start + static_cast<std::size_t>(toUtf8.requiredSpace(paragraph.size())));
    // Each separator turns 3 bytes into 2, so the result always fits where it was converted.
    char* const end = separatorsToCrLf(text.data() + start, toUtf8.appendToBuffer(text.data() + start, paragraph));
    text.resize(static_cast<std::size_t>(end - text.data()));
    text += kBreak;
    // Every LF here ends a line: the break's, or one a separator became.
    std::size_t lines = 0;
    // For example a block "a", U+2028, "b" becomes "a\r\nb\r\n", which holds two LFs, so it counts
    // as two lines.
    for (const char* at = text.data() + start;
         (at = static_cast<const char*>(
              std::memchr(at, '\n', static_cast<std::size_t>(text.data() + text.size() - at)))) != nullptr;
         ++at)
      ++lines;
    // characters is in UTF-16 units, the units of the document's positions and characterCount.
    paragraphs.push_back({text.size() - start, static_cast<int>(paragraph.size()), lines});
  }
}

void BeaconTextMirror::contentsChanged(int position, int charsAdded) {
  const int oldCount = static_cast<int>(paragraphs_.size());
  const int newCount = document_.blockCount();
  const QTextBlock firstBlock = document_.findBlock(position);
  const QTextBlock lastBlock = document_.findBlock(position + charsAdded);
  // A position past the end of the document finds no block and is taken as the last block.
  const int first = firstBlock.isValid() ? firstBlock.blockNumber() : newCount - 1;
  const int last = lastBlock.isValid() ? lastBlock.blockNumber() : newCount - 1;
  // The paragraphs after last are the old text's last ones.
  const int replaced = oldCount - first - (newCount - 1 - last);
  // Any range that cannot come from one splice falls back to re-reading everything.
  if (first > last || first >= oldCount || replaced < 1 || first + replaced > oldCount) {
    rebuild();
    return;
  }

  std::size_t offset = 0;
  for (int i = 0; i < first; ++i) offset += paragraphs_[static_cast<std::size_t>(i)].bytes;
  std::size_t oldBytes = 0;
  for (int i = first; i < first + replaced; ++i) oldBytes += paragraphs_[static_cast<std::size_t>(i)].bytes;

  std::string text;
  std::vector<Paragraph> paragraphs;
  encode(first, last, text, paragraphs);
  const auto at = static_cast<std::size_t>(first);
  // The line counts are read from the old paragraphs_ before the erase below changes them.
  const std::size_t firstLine = linesOf(paragraphs_, 0, at);
  const std::size_t oldLines = linesOf(paragraphs_, at, at + static_cast<std::size_t>(replaced));
  const std::size_t newLines = linesOf(paragraphs, 0, paragraphs.size());
  bytes_.replace(offset, oldBytes, text);
  paragraphs_.erase(paragraphs_.begin() + first, paragraphs_.begin() + first + replaced);
  paragraphs_.insert(paragraphs_.begin() + first, paragraphs.begin(), paragraphs.end());
  lineCount_ = lineCount_ - oldLines + newLines;
  noteEdit({firstLine, firstLine + oldLines, firstLine + newLines});
  // Should the document ever report less than it changed, the lengths
  // disagree somewhere: the whole text is read again.
  if (!agreesWithDocument()) rebuild();
}

bool BeaconTextMirror::agreesWithDocument() const {
  if (static_cast<int>(paragraphs_.size()) != document_.blockCount()) return false;
  // characterCount() counts a separator after every paragraph.
  int characters = 0;
  // The +1 per paragraph matches characterCount's separator after each block.
  for (const Paragraph& paragraph : paragraphs_) characters += paragraph.characters + 1;
  return characters == document_.characterCount();
}

}  // namespace quorvik1
