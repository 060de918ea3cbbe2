#include "frametext/text_buffer.h"

#include <algorithm>

namespace quorvik1 {

void TextBuffer::grow(std::size_t size) {
  const std::size_t capacity = std::max(capacity_ * 2, size_ + size);
  // new char[] leaves the bytes as they are: they are written before read.
  std::unique_ptr<char[]> data(new char[capacity]);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

}  // namespace quorvik1
