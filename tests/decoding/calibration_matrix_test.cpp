/*
 * Checks LookupMatrix, which answers a key of the form "C_" + symbol + column with the text of
 * that cell and gives the empty text for anything else. Other tests compare it with matrixKey and
 * cellAt over every symbol and column, and check that numeric columns hold exact, shortest
 * decimals. The status columns are checked by counting their filled cells.
 */
#include "decoding/calibration_matrix.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "decoding/symbol_alphabet.h"

namespace quorvik1 {
namespace {

struct KeyCase {
  const char* key;
  const char* cell;
};

TEST(LookupMatrix, AnswersKeysWithTheirExactCellText) {
  // The lower-case keys show that case is ignored. Cell text is returned exactly, including the
  // trailing blank in "Antenna Failed to Deploy ".
  const KeyCase cases[] = {
      {"C_A0", ""},
      {"c_a1", "A"},
      {"C_91", "9"},
      {"C_A7", "Normal Ready to Receive Commands"},
      {"C_H7", "Safe Hold Listen"},
      {"C_I7", ""},
      {"C_I11", "PAYLOAD BATT Over Temp"},
      {"C_Q11", "PAYLOAD BATT Over Temp"},
      {"C_L11", "Antenna Failed to Deploy "},
      {"C_511", ""},
      {"C_811", ""},
      {"C_911", "Error in Anomaly Resolution"},
      {"C_U11", "SUPER CAP2 Over Volt"},
      {"C_W12", "Watchdog Timeout"},
      {"C_J12", ""},
      {"C_C8", ""},
      {"C_G13", "51.84"},
      {"C_L3", "2.6496"},
      {"C_D4", "-3.173"},
      {"C_A4", "-3.674"},
      {"C_Y4", "0"},
      {"C_94", "1.837"},
      {"C_96", "92"},
      {"C_W14", "0"},
      {"c_z18", "0.1651584"},
      // Two digits after "C_": the first is the symbol, the second the column.
      {"C_10", ""},
      {"C_11", "1"},
      {"C_12", "4.125"},
      {"C_15", "0.1312"},
      {"C_16", "60"},
      {"C_18", ""},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(LookupMatrix(c.key), c.cell) << c.key;
  }
}

TEST(LookupMatrix, GivesTheEmptyTextForEverythingThatIsNoKey) {
  // Rejected here: blanks anywhere, leading zeros, column 19, the letters E and T, extra
  // characters and signs. The escaped literal is split so that the 2 after it is not read as one
  // more hex digit of the escape.
  const char* notKeys[] = {
      "",
      "C_",
      "C_E2",
      "C_T2",
      "C_A19",
      "C_A07",
      "C_A00",
      " C_A2",
      "C_A2 ",
      "C_ A2",
      "CA2",
      "C-A2",
      "D_A2",
      "C_2",
      "C_7",
      "C_A",
      "C_A2X",
      "C_A+2",
      "C_A-2",
      "C_\xC3\x84"
      "2",
      "C_AA2",
      "C_A123",
      "C_A1\n",
  };
  for (const char* key : notKeys) {
    EXPECT_EQ(LookupMatrix(key), "") << '"' << key << '"';
  }
  // The string is built with length 5 so the NUL counts: a valid key followed by a NUL is still no
  // key.
  EXPECT_EQ(LookupMatrix(std::string("C_A2\0", 5)), "");
}

// Each numeric column is offset + step * n written exactly; checked here
// against the symbols A, B and 9 of the calibration sheet.
TEST(LookupMatrix, NumericColumnsAreExactDecimals) {
  struct Column {
    int column;
    const char* a;
    const char* b;
    const char* nine;
  };
  // With the step added 33 times, symbol 9 is index 33. In column 2, 0.165 * 33 = 5.445; in column
  // 4, -3.674 + 0.167 * 33 = 1.837.
  const Column columns[] = {
      {2, "0", "0.165", "5.445"},
      {3, "0", "0.26496", "8.74368"},
      {4, "-3.674", "-3.507", "1.837"},
      {5, "0", "0.005248", "0.173184"},
      {6, "-40", "-36", "92"},
      {13, "0", "10.368", "342.144"},
      {14, "-40", "-38", "26"},
      {15, "0", "0.62424", "20.59992"},
      {16, "0", "0.01535", "0.50655"},
      {17, "0", "0.0382592", "1.2625536"},
      {18, "0", "0.0071808", "0.2369664"},
  };
  for (const Column& c : columns) {
    const std::string column = std::to_string(c.column);
    SCOPED_TRACE("column " + column);
    EXPECT_EQ(LookupMatrix("C_A" + column), c.a);
    EXPECT_EQ(LookupMatrix("C_B" + column), c.b);
    EXPECT_EQ(LookupMatrix("C_9" + column), c.nine);
    // Every numeric cell is non-empty and in its shortest form: no trailing point, no trailing
    // zero after a point, and no "-0".
    for (int s = 0; s < kSymbolCount; ++s) {
      const std::string text(cellAt(s, c.column).text);
      SCOPED_TRACE(matrixKey(s, c.column) + " = \"" + text + "\"");
      EXPECT_FALSE(text.empty());
      if (text.empty()) continue;
      EXPECT_NE(text.back(), '.');
      if (text.find('.') != std::string::npos) {
        EXPECT_NE(text.back(), '0');
      }
      EXPECT_NE(text, "-0");
    }
  }
}

TEST(LookupMatrix, HasSixHundredFortySixDistinctKeysEachAnsweringItsCell) {
  std::set<std::string> keys;
  for (int s = 0; s < kSymbolCount; ++s) {
    for (int c = 0; c < kMatrixColumnCount; ++c) {
      const std::string key = matrixKey(s, c);
      // The set removes duplicates, so two symbol and column pairs that spell the same key would
      // leave the count short of 646.
      keys.insert(key);
      EXPECT_EQ(LookupMatrix(key), cellAt(s, c).text) << key;
    }
  }
  EXPECT_EQ(keys.size(), 646u);
  EXPECT_EQ(matrixKey(0, 7), "C_A7");
  EXPECT_EQ(matrixKey(33, 18), "C_918");
}

TEST(LookupMatrix, StatusColumnsHoldOnlyTheListedTexts) {
  // Non-empty cells per status column 7..12.
  const int expected[] = {7, 2, 2, 3, 30, 9};
  for (int column = 7; column <= 12; ++column) {
    int nonEmpty = 0;
    for (int s = 0; s < kSymbolCount; ++s) nonEmpty += cellAt(s, column).text.empty() ? 0 : 1;
    EXPECT_EQ(nonEmpty, expected[column - 7]) << "column " << column;
  }
}

}  // namespace
}  // namespace quorvik1
