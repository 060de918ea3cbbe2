#include "decoding/payload_writer.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "decoding/calibration_matrix.h"
#include "decoding/channel_map.h"
#include "decoding/symbol_alphabet.h"
#include "decoding/utf8.h"

namespace quorvik1 {
namespace {

// What each channel becomes for every character it can meet, so decoding a
// character is one load: slots 0..127 for ASCII (letters of either case
// alike, as the line is upper-cased), one for a missing character, one for
// any other character, which is never a symbol.
constexpr int kMissingSlot = 128;
constexpr int kOtherSlot = 129;
constexpr int kSlots = 130;

int SlotOf(long c) { return c < 0 ? kMissingSlot : c < 128 ? static_cast<int>(c) : kOtherSlot; }

struct DecodeTables {
  std::array<std::array<std::string_view, kSlots>, kStatusChannelCount> status{};
  // NaN where the channel keeps its stored number.
  std::array<std::array<double, kSlots>, kValueChannelCount> value{};
};

const MatrixCell* CellForSlot(const ChannelInfo& info, int slot) {
  // A missing character leaves the key "C_" and the column alone, which for
  // two-digit columns is the key of symbol 1 ("C_16": symbol 1, column 6).
  if (slot == kMissingSlot) return FindMatrixCell("C_" + std::to_string(info.matrixColumn));
  if (slot == kOtherSlot) return nullptr;
  const int symbol = SymbolIndex(AsciiUpper(static_cast<char32_t>(slot)));
  return symbol >= 0 ? &CellAt(symbol, info.matrixColumn) : nullptr;
}

const DecodeTables& Tables() {
  static const auto tables = [] {
    auto result = std::make_unique<DecodeTables>();
    for (const ChannelInfo& info : kChannelMap) {
      for (int slot = 0; slot < kSlots; ++slot) {
        if (info.kind == ChannelKind::Status) {
          const MatrixCell* cell = CellForSlot(info, slot);
          result->status[info.number - 1][slot] = cell ? cell->text : std::string_view();
        } else {
          const MatrixCell* cell = info.kind == ChannelKind::Value ? CellForSlot(info, slot) : nullptr;
          result->value[info.number - kFirstValueChannel][slot] =
              cell && cell->isNumber ? cell->number * info.scale : std::numeric_limits<double>::quiet_NaN();
        }
      }
    }
    return result;
  }();
  return *tables;
}

}  // namespace

void WriteTimeLabel(std::u32string_view label, TelemetryFrame& frame) {
  // Encoded first and stored in one go: every keystroke rewrites the label
  // of every frame.
  char bytes[kTimeLabelLength * 4];
  std::size_t size = 0;
  for (const char32_t c : label) size += EncodeUtf8(c, bytes + size);
  frame.TimeLabel.assign(bytes, size);
}

void WritePayload(const PayloadCharacters& payload, TelemetryFrame& frame) {
  const DecodeTables& tables = Tables();
  for (std::size_t i = 0; i < frame.Status.size(); ++i) {
    frame.Status[i] = tables.status[i][SlotOf(payload[i])];
  }
  for (std::size_t i = 0; i < frame.Value.size(); ++i) {
    const double value = tables.value[i][SlotOf(payload[frame.Status.size() + i])];
    // A select rather than a branch: which characters keep a value is
    // anybody's guess.
    frame.Value[i] = std::isnan(value) ? frame.Value[i] : value;
  }
}

}  // namespace quorvik1
