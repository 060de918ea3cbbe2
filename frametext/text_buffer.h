#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace quorvik1 {

// Output text on its way out. A writer asks for room for a whole piece of
// text once, fills it through a plain pointer and says where it ended: no
// check per byte, and no zero-filling of bytes about to be overwritten, as
// a std::string would do.
class TextBuffer {
public:
  TextBuffer() = default;
  explicit TextBuffer(std::size_t capacity) { grow(capacity); }

  // Where at least size more bytes may be written; hand the end of what was
  // written to commit.
  char* room(std::size_t size) {
    if (capacity_ - size_ < size) grow(size);
    return data_.get() + size_;
  }
  void commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

  void append(std::string_view text) {
    char* at = room(text.size());
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    size_ += text.size();
  }
  void append(char c) {
    *room(1) = c;
    ++size_;
  }

  std::string_view view() const { return {data_.get(), size_}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }

private:
  void grow(std::size_t size);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Copies text to at and returns the end; for texts known when compiled the
// copy is a few moves.
inline char* put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

}  // namespace quorvik1
