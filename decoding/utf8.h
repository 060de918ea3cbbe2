#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvik1 {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The one rule for reading UTF-8: a byte that does not begin a well-formed
// sequence reads as U+FFFD on its own. A sequence that breaks off thus gives
// one U+FFFD for its lead byte and one for each continuation byte after it,
// and an overlong or surrogate encoding one per byte.
//
// Reads the code point that text begins with (text is not empty), sets c and
// returns how many bytes it takes. When more bytes may follow and text is
// the unfinished beginning of a well-formed sequence, returns 0 and leaves c
// alone: the next bytes decide.
std::size_t readCodePoint(std::string_view text, bool moreMayFollow, char32_t& c);

// UTF-8 that arrives in pieces, cut anywhere (inside a sequence too), read
// into the same code points as the whole text.
class Utf8Reader {
public:
  // Hands every code point the piece completes to take, in order; bytes of a
  // sequence the piece leaves open wait for the next piece.
  template <typename Take>
  void feed(std::string_view piece, Take&& take) {
    std::size_t pos = 0;
    while (heldSize_ > 0 && pos < piece.size()) {
      held_[heldSize_++] = piece[pos++];
      readHeld(true, take);
    }
    while (pos < piece.size()) {
      const auto byte = static_cast<unsigned char>(piece[pos]);
      if (byte < 0x80) {
        take(static_cast<char32_t>(byte));
        ++pos;
        continue;
      }
      char32_t c = 0;
      const std::size_t used = readCodePoint(piece.substr(pos), true, c);
      if (used == 0) {
        heldSize_ = piece.copy(held_.data(), held_.size(), pos);
        return;
      }
      take(c);
      pos += used;
    }
  }

  // The text has ended: each byte still held reads as U+FFFD.
  template <typename Take>
  void finish(Take&& take) {
    readHeld(false, take);
  }

private:
  template <typename Take>
  void readHeld(bool moreMayFollow, Take& take) {
    std::size_t start = 0;
    while (start < heldSize_) {
      char32_t c = 0;
      const std::size_t used =
          readCodePoint(std::string_view(held_.data() + start, heldSize_ - start), moreMayFollow, c);
      if (used == 0) break;
      take(c);
      start += used;
    }
    std::copy(held_.begin() + start, held_.begin() + heldSize_, held_.begin());
    heldSize_ -= start;
  }

  // At most the unfinished beginning of one sequence, and the byte that
  // decides how it goes on.
  std::array<char, 4> held_{};
  std::size_t heldSize_ = 0;
};

// Reads the code point at text[pos], the end of text being the end of the
// input, and moves pos past it.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);

// Writes the UTF-8 bytes of codePoint to out, which has room for four, and
// returns how many they are.
std::size_t encodeUtf8(char32_t codePoint, char* out);

void appendUtf8(std::string& out, char32_t codePoint);

// Text with every ill-formed byte replaced, as the decoder reads it.
std::string sanitizeUtf8(std::string_view text);

}  // namespace quorvik1
