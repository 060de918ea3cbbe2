// LookupMatrix and findMatrixCell: a text that is exactly one of the keys
// (ASCII letters in any case) gives that key's cell, any other text nothing.
// The keys are spelled here from the alphabet and the column count alone.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "decoding/calibration_matrix.h"
#include "decoding/symbol_alphabet.h"
#include "fuzz/fuzz_check.h"

namespace {

using quorvik1::fuzz::require;

// Key text to symbol index and column.
std::map<std::string, std::pair<int, int>> spelledOutKeys() {
  std::map<std::string, std::pair<int, int>> keys;
  for (int symbol = 0; symbol < quorvik1::kSymbolCount; ++symbol) {
    for (int column = 0; column < quorvik1::kMatrixColumnCount; ++column) {
      const std::string key = std::string("C_") + quorvik1::kSymbolAlphabet[symbol] + std::to_string(column);
      require(quorvik1::matrixKey(symbol, column) == key, "matrixKey spells a key differently");
      keys.emplace(key, std::pair{symbol, column});
    }
  }
  require(keys.size() == static_cast<std::size_t>(quorvik1::kMatrixKeyCount), "the keys are not all distinct");
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvik1;
  static const auto keys = spelledOutKeys();
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const auto key = keys.find(upper);
  const MatrixCell* expected = key == keys.end() ? nullptr : &cellAt(key->second.first, key->second.second);

  require(findMatrixCell(text) == expected, "findMatrixCell finds the wrong cell");
  require(LookupMatrix(text) == (expected ? expected->text : std::string_view()), "LookupMatrix gives the wrong text");
  return 0;
}
