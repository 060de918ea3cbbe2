#include "listening/morse_code.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvik1::listening {
namespace {

TEST(morseCode, KnowsTheCodesDecodersWrite) {
  const struct {
    char c;
    std::string_view code;
  } rows[] =
      {
          {'A', ".-"},    {'E', "."},     {'Q', "--.-"},   {'Y', "-.--"},   {'0', "-----"},
          {'1', ".----"}, {'9', "----."}, {':', "---..."}, {'?', "..--.."}, {'/', "-..-."},
          {'=', "-...-"}, {'#', ""},      {'a', ""},  // the caller upper-cases
      };
  for (const auto& row : rows) EXPECT_EQ(morseCode(row.c), row.code) << "character " << row.c;
}

// Walking a character's code from the root ends at the node that names it,
// and every node on the way leads somewhere.
TEST(morseCode, TheTreeAndTheCodesAgree) {
  const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,?/=:-'()+@\";";
  for (const char c : characters) {
    int node = kMorseRoot;
    for (const char element : morseCode(c)) {
      node = element == '.' ? dotChild(node) : dashChild(node);
      EXPECT_TRUE(morseNodeLeadsSomewhere(node)) << c;
    }
    EXPECT_EQ(morseCharacterAt(node), c) << c;
  }
  EXPECT_EQ(morseCharacterAt(kMorseRoot), 0);
  EXPECT_FALSE(morseNodeLeadsSomewhere(dotChild(dotChild(dotChild(dotChild(dotChild(dotChild(kMorseRoot))))))));
  EXPECT_EQ(morseCharacterAt(-1), 0);
  EXPECT_EQ(morseCharacterAt(kMorseNodeCount), 0);
}

}  // namespace
}  // namespace quorvik1::listening
