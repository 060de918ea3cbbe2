#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "decoding/beacon_format.h"

// What both line decoders, of whole lines and of lines in pieces, look for
// in a line: the tag and the time label. Both read the line as its
// characters, ASCII letters upper-cased and blanks left out, and hand them
// over one at a time: the decoder of pieces every character, the decoder of
// whole lines only those it has found it needs.
namespace quorvik1 {

// Finds the beacon tag.
class TagMatcher {
public:
  // The next character, while the tag is not yet found; true when it
  // completes the tag.
  bool take(char32_t c) {
    // No proper beginning of the tag is also an end of it (Q stands only
    // first), so a mismatch restarts the match at this character.
    if (c == static_cast<unsigned char>(kBeaconTag[matched_])) {
      ++matched_;
    } else {
      matched_ = c == static_cast<unsigned char>(kBeaconTag.front()) ? 1 : 0;
    }
    return found();
  }

  // How many characters of the tag the last ones taken match.
  std::size_t matched() const { return matched_; }
  bool found() const { return matched_ == kBeaconTag.size(); }

private:
  std::size_t matched_ = 0;
};

// Builds the time label: the two characters before the line's first colon,
// the colon and up to two after it. A line whose first colon stands first
// or second has none.
class TimeLabelMatcher {
public:
  // The next character, while the label is not yet settled.
  void take(char32_t c) {
    if (colonSeen_) {
      label_[size_++] = c;
      settled_ = size_ == label_.size();
      return;
    }
    if (c == U':') {
      colonSeen_ = true;
      if (size_ == 2) {
        label_[size_++] = c;
      } else {
        size_ = 0;
        settled_ = true;
      }
      return;
    }
    // Until the colon, the last two characters stand ready.
    if (size_ == 2) {
      label_[0] = label_[1];
      size_ = 1;
    }
    label_[size_++] = c;
  }

  // Nothing later in the line changes the label.
  bool settled() const { return settled_; }

  // Empty when the line has no label.
  std::u32string_view label() const { return {label_.data(), colonSeen_ ? size_ : 0}; }

private:
  bool colonSeen_ = false;
  bool settled_ = false;
  std::array<char32_t, kTimeLabelLength> label_{};
  std::size_t size_ = 0;
};

}  // namespace quorvik1
