#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decoding/line_splitters.h"

class QTextDocument;

namespace quorvik1 {

// The editor's text as beaconText gives it, kept up to date paragraph by
// paragraph: a keystroke re-encodes the paragraphs it touched rather than
// the whole text, which in a long log costs more than decoding it. Hand it
// every contentsChange of the document before anything reads text().
class BeaconTextMirror {
public:
  explicit BeaconTextMirror(const QTextDocument& document);

  // What QTextDocument::contentsChange reported. Only where the change
  // starts and how far it reaches in the new text matter: the paragraphs
  // before and after it are unchanged, and the paragraph counts before and
  // after tell how many were replaced.
  void contentsChanged(int position, int charsAdded);

  // Valid until the next change.
  std::string_view text() const { return std::string_view(bytes_).substr(0, bytes_.size() - kBreak.size()); }

  // Lines first to end (exclusive, from 0) of text(), joined by their CR LF.
  std::string_view lines(std::size_t first, std::size_t end) const;

  // The lines changed since the last call, as one edit; none when nothing
  // changed. For whoever follows the text line by line.
  std::optional<LineEdit> takeEdit();

private:
  static constexpr std::string_view kBreak = "\r\n";

  struct Paragraph {
    std::size_t bytes = 0;  // in UTF-8, with the break after it
    int characters = 0;     // in the document, without it
    std::size_t lines = 0;  // of text(): one more for each line separator
  };

  void rebuild();
  // Encodes paragraphs first..last (inclusive) of the document to text and
  // their sizes to paragraphs.
  void encode(int first, int last, std::string& text, std::vector<Paragraph>& paragraphs) const;
  bool agreesWithDocument() const;
  void noteEdit(const LineEdit& edit);
  static std::size_t linesOf(const std::vector<Paragraph>& paragraphs, std::size_t first, std::size_t end);

  const QTextDocument& document_;
  std::string bytes_;  // every paragraph with a break after it, the last too
  std::vector<Paragraph> paragraphs_;
  std::size_t lineCount_ = 0;
  std::optional<LineEdit> edit_;
};

}  // namespace quorvik1
