/*
 * Caches formatted doubles in 1024 direct-mapped slots keyed by bit pattern: append hashes the
 * bits to one slot, reuses its text on a match, else formats into scratch_ and overwrites the
 * slot.
 */
#include "frametext/number_texts.h"

#include <bit>

namespace quorvik1 {
namespace {

constexpr int kSlotBits = 10;

std::size_t SlotOf(std::uint64_t bits) {
  bits ^= bits >> 31;
  return static_cast<std::size_t>((bits * 0xBF58476D1CE4E5B9ull) >> (64 - kSlotBits));
}

}  // namespace

NumberTexts::NumberTexts(Formatter format) : format_(format), slots_(std::size_t{1} << kSlotBits) {}

void NumberTexts::append(std::string& out, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  Slot& slot = slots_[SlotOf(bits)];
  // length 0 marks an empty slot, so a fresh slot's bits of 0 never match the value 0.0.
  if (slot.length == 0 || slot.bits != bits) {
    scratch_.clear();
    format_(scratch_, value);
    if (scratch_.size() > slot.text.size()) {
      out += scratch_;  // too long to keep; never so for a decoded value
      return;
    }
    slot.bits = bits;
    slot.length = static_cast<std::uint32_t>(scratch_.size());
    scratch_.copy(slot.text.data(), scratch_.size());
  }
  out.append(slot.text.data(), slot.length);
}

}  // namespace quorvik1
