#pragma once

#include <string>
#include <string_view>

#include "decoding/symbol_alphabet.h"

namespace quorvik1 {

inline constexpr int kMatrixColumnCount = 19;
inline constexpr int kMatrixKeyCount = kSymbolCount * kMatrixColumnCount;

// One cell of the calibration matrix. Numeric cells carry the number their
// text reads as, so the decoder never parses text on the hot path.
struct MatrixCell {
  std::string_view text;
  bool isNumber = false;
  double number = 0.0;
};

// The cell of a symbol index (0..33) and matrix column (0..18).
const MatrixCell& cellAt(int symbolIndex, int column);

// The cell of a key such as "C_A7" (any ASCII letter case), or nullptr when
// the text is not exactly a key. Allocates nothing.
const MatrixCell* findMatrixCell(std::string_view key);

// The cell text of a key, or the empty text for anything that is no key.
std::string LookupMatrix(std::string_view matrix);

// The key of a symbol index and column, as the lookup lines spell it: "C_A7".
std::string matrixKey(int symbolIndex, int column);

}  // namespace quorvik1
