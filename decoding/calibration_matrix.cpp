/*
 * Builds, on first use, the calibration matrix of text cells, one row per symbol and one column
 * per matrix column, and answers lookups by index or by a key such as "C_A7". Numeric columns are
 * computed from an offset and a step, status columns come from a fixed list, and column 1 holds
 * the symbol itself. Cell texts are views into the matrix's own storage or into string literals,
 * so they last as long as the program.
 */
#include "decoding/calibration_matrix.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "decoding/symbol_alphabet.h"

namespace quorvik1 {
namespace {

// Numeric columns hold offset + step * symbol index. Both are kept in units
// of 1e-7 so every cell is computed exactly in integers, never in binary
// floating point, and written with only the digits it needs.
constexpr std::int64_t kUnitsPerOne = 10'000'000;

struct NumericColumn {
  int column;
  std::int64_t offset;  // in 1e-7
  std::int64_t step;    // in 1e-7
};

// Column 4 at symbol index 0 gives -36,740,000 units, written "-3.674"; index 1 adds 1,670,000 to
// give "-3.507".
constexpr std::array<NumericColumn, 11> kNumericColumns{{
    {2, 0, 1'650'000},
    {3, 0, 2'649'600},
    {4, -36'740'000, 1'670'000},
    {5, 0, 52'480},
    {6, -400'000'000, 40'000'000},
    {13, 0, 103'680'000},
    {14, -400'000'000, 20'000'000},
    {15, 0, 6'242'400},
    {16, 0, 153'500},
    {17, 0, 382'592},
    {18, 0, 71'808},
}};

// A status cell named by its symbol character; the constructor turns the character into a row with
// symbolIndex.
struct StatusText {
  int column;
  char symbol;
  std::string_view text;
};

// Every non-empty cell of the status columns 7 to 12; the rest are empty.
constexpr StatusText kStatusTexts[] = {
    {7, 'A', "Normal Ready to Receive Commands"},
    {7, 'B', "Normal Command Pending"},
    {7, 'C', "Normal Telemetry Ready"},
    {7, 'D', "Normal Pending Command Aborted"},
    {7, 'F', "Anomaly State"},
    {7, 'G', "Normal, Anomaly Occurred"},
    {7, 'H', "Safe Hold Listen"},
    {8, 'A', "Non Volatile Memory OK"},
    {8, 'B', "Non Volatile Memory Fail"},
    {9, 'A', "Program Image OK"},
    {9, 'B', "Program Image Fail"},
    {10, 'A', "Volatile Memory OK"},
    {10, 'B', "Volatile Memory Error 0-500"},
    {10, 'C', "Volatile Memory Error 500-1000"},
    {11, 'A', "No Hardware Faults"},
    {11, 'B', "SCBUS Voltage Too High"},
    {11, 'C', "SCBATT Too Low but above BOLO"},
    {11, 'D', "3.3V SW2 OCP Trip"},
    {11, 'F', "3.3V SW3 OCP Trip"},
    {11, 'G', "5V SW5 OCP Trip"},
    {11, 'H', "12V SW6 OCP Trip"},
    {11, 'I', "PAYLOAD BATT Over Temp"},
    {11, 'J', "Radio Not Responding"},
    {11, 'K', "No Contact 48 hours"},
    {11, 'L', "Antenna Failed to Deploy "},
    {11, 'M', "PAYLOAD BATT Over Volt"},
    {11, 'N', "PAYLOAD BATT Under Volt"},
    {11, 'O', "PAYLOAD BATT High Discharge I"},
    {11, 'P', "PAYLOAD BATT High Charge I"},
    {11, 'Q', "PAYLOAD BATT Over Temp"},
    {11, 'R', "PAYLOAD BATT Under Temp"},
    {11, 'S', "SUPER CAP 1 Over Volt"},
    {11, 'U', "SUPER CAP2 Over Volt"},
    {11, 'V', "SUPER CAP High Discharge I"},
    {11, 'W', "SUPER CAP High Charge I"},
    {11, 'X', "Payload Charge Over Current"},
    {11, 'Y', "Payload Load Over Current"},
    {11, 'Z', "Payload Board Over Temp"},
    {11, '0', "I2C Locked Down"},
    {11, '1', "Relay Failed to Switch"},
    {11, '2', "Radio NACKing Commands"},
    {11, '3', "Processor Fault"},
    {11, '4', "Anomaly Out of Range"},
    {11, '9', "Error in Anomaly Resolution"},
    {12, 'A', "No Processor Faults"},
    {12, 'B', "Address Error"},
    {12, 'C', "Stack Error"},
    {12, 'D', "Oscillator Failure"},
    {12, 'F', "Divide by Zero"},
    {12, 'G', "Accumulator Shift Error"},
    {12, 'H', "Math Error"},
    {12, 'I', "DMAC Error"},
    {12, 'W', "Watchdog Timeout"},
};

// "51.84", "-3.173", "0": no trailing zeros, no point for whole values.
std::string formatExactDecimal(std::int64_t units) {
  std::string text;
  if (units < 0) text += '-';
  // The sign is written apart, so -3,000,000 units reads "-0.3" although its whole part is 0.
  const std::uint64_t magnitude = static_cast<std::uint64_t>(units < 0 ? -units : units);
  text += std::to_string(magnitude / kUnitsPerOne);
  std::uint64_t fraction = magnitude % kUnitsPerOne;
  if (fraction != 0) {
    // Adding kUnitsPerOne keeps the leading zeros of the seven digits: a fraction of 70,000
    // becomes "10070000", then "0070000", trimmed to "007".
    std::string digits = std::to_string(fraction + kUnitsPerOne).substr(1);
    // The fraction is nonzero here, so a nonzero digit is always found.
    digits.erase(digits.find_last_not_of('0') + 1);
    text += '.';
    text += digits;
  }
  return text;
}

struct Matrix {
  std::array<std::array<MatrixCell, kMatrixColumnCount>, kSymbolCount> cells{};
  // Owns the texts the numeric and symbol cells point to; filled once.
  std::array<std::string, kMatrixKeyCount> storage{};

  Matrix() {
    for (int s = 0; s < kSymbolCount; ++s) {
      // Each cell has its own slot, row by row: symbol s, column c sits at s * kMatrixColumnCount
      // + c.
      std::string& symbol = storage[s * kMatrixColumnCount + 1];
      symbol = std::string(1, kSymbolAlphabet[s]);
      cells[s][1].text = symbol;
      for (const NumericColumn& numeric : kNumericColumns) {
        std::string& text = storage[s * kMatrixColumnCount + numeric.column];
        text = formatExactDecimal(numeric.offset + numeric.step * s);
        MatrixCell& cell = cells[s][numeric.column];
        cell.text = text;
        cell.isNumber = true;
        // The number is read back from the written text, so it is the value nearest to exactly
        // what the cell shows.
        std::from_chars(text.data(), text.data() + text.size(), cell.number);
      }
    }
    for (const StatusText& status : kStatusTexts) {
      // Status cells get no storage: their views point into the string literals.
      cells[symbolIndex(static_cast<unsigned char>(status.symbol))][status.column].text = status.text;
    }
    // The symbol column is numeric for the digits: "C_11" reads as 1 where a
    // value channel meets it.
    for (int s = 0; s < kSymbolCount; ++s) {
      MatrixCell& cell = cells[s][1];
      const auto [end, error] = std::from_chars(cell.text.data(), cell.text.data() + cell.text.size(), cell.number);
      // Only a symbol read whole as a number counts: a letter fails from_chars, a digit gives its
      // value.
      cell.isNumber = error == std::errc{} && end == cell.text.data() + cell.text.size();
    }
  }
};

const Matrix& theMatrix() {
  // A function-local static is built once, on the first call, and the language makes that first
  // build thread-safe.
  static const Matrix matrix;
  return matrix;
}

}  // namespace

// No range check: symbolIndex must lie in 0 to kSymbolCount - 1 and column in 0 to
// kMatrixColumnCount - 1.
const MatrixCell& cellAt(int symbolIndex, int column) { return theMatrix().cells[symbolIndex][column]; }

const MatrixCell* findMatrixCell(std::string_view key) {
  // "C_" + one symbol + a column 0..18 without leading zeros.
  if (key.size() < 4 || key.size() > 5) return nullptr;
  // The C and the symbol are matched in either case: "c_a7" finds the same cell as "C_A7".
  if (asciiUpper(static_cast<unsigned char>(key[0])) != U'C' || key[1] != '_') return nullptr;
  const int symbol = symbolIndex(asciiUpper(static_cast<unsigned char>(key[2])));
  if (symbol < 0) return nullptr;
  const std::string_view digits = key.substr(3);
  // A single digit may be 0, but "C_A07" is refused, so each cell has one key.
  if (digits.size() == 2 && digits[0] == '0') return nullptr;
  int column = 0;
  for (char digit : digits) {
    if (digit < '0' || digit > '9') return nullptr;
    column = column * 10 + (digit - '0');
  }
  // Two digits can still name a column past the matrix; such a key finds nothing.
  if (column >= kMatrixColumnCount) return nullptr;
  return &cellAt(symbol, column);
}

std::string LookupMatrix(std::string_view matrix) {
  const MatrixCell* cell = findMatrixCell(matrix);
  // An unknown key and an empty cell both give an empty string.
  return cell ? std::string(cell->text) : std::string();
}

std::string matrixKey(int symbolIndex, int column) {
  // The key form findMatrixCell reads: "C_", the symbol, then the column without leading zeros.
  return "C_" + std::string(1, kSymbolAlphabet[symbolIndex]) + std::to_string(column);
}

}  // namespace quorvik1
