#include "mainwindow/beacon_text_mirror.h"

#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>

#include "mainwindow/beacon_text.h"

namespace quorvik1 {

BeaconTextMirror::BeaconTextMirror(const QTextDocument& document) : document_(document) { rebuild(); }

void BeaconTextMirror::rebuild() {
  bytes_.clear();
  paragraphs_.clear();
  encode(0, document_.blockCount() - 1, bytes_, paragraphs_);
}

void BeaconTextMirror::encode(int first, int last, std::string& text, std::vector<Paragraph>& paragraphs) const {
  QStringEncoder toUtf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
  for (QTextBlock block = document_.findBlockByNumber(first); block.isValid() && block.blockNumber() <= last;
       block = block.next()) {
    // A paragraph holds the line separators of its line breaks.
    const QString paragraph = block.text();
    const std::size_t start = text.size();
    text.resize(start + static_cast<std::size_t>(toUtf8.requiredSpace(paragraph.size())));
    char* const end = SeparatorsToCrLf(text.data() + start, toUtf8.appendToBuffer(text.data() + start, paragraph));
    text.resize(static_cast<std::size_t>(end - text.data()));
    text += kBreak;
    paragraphs.push_back({text.size() - start, static_cast<int>(paragraph.size())});
  }
}

void BeaconTextMirror::contentsChanged(int position, int charsAdded) {
  const int oldCount = static_cast<int>(paragraphs_.size());
  const int newCount = document_.blockCount();
  const QTextBlock firstBlock = document_.findBlock(position);
  const QTextBlock lastBlock = document_.findBlock(position + charsAdded);
  const int first = firstBlock.isValid() ? firstBlock.blockNumber() : newCount - 1;
  const int last = lastBlock.isValid() ? lastBlock.blockNumber() : newCount - 1;
  // The paragraphs after last are the old text's last ones.
  const int replaced = oldCount - first - (newCount - 1 - last);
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
  bytes_.replace(offset, oldBytes, text);
  paragraphs_.erase(paragraphs_.begin() + first, paragraphs_.begin() + first + replaced);
  paragraphs_.insert(paragraphs_.begin() + first, paragraphs.begin(), paragraphs.end());
  // Should the document ever report less than it changed, the lengths
  // disagree somewhere: the whole text is read again.
  if (!agreesWithDocument()) rebuild();
}

bool BeaconTextMirror::agreesWithDocument() const {
  if (static_cast<int>(paragraphs_.size()) != document_.blockCount()) return false;
  // characterCount() counts a separator after every paragraph.
  int characters = 0;
  for (const Paragraph& paragraph : paragraphs_) characters += paragraph.characters + 1;
  return characters == document_.characterCount();
}

}  // namespace quorvik1
