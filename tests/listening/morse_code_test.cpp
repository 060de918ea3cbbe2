#include "listening/morse_code.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvik1::listening {
namespace {

TEST(MorseCode, KnowsTheCodesDecodersWrite) {
  const struct {
    char c;
    std::string_view code;
  } rows[] =
      {
          {'A', ".-"},    {'E', "."},     {'Q', "--.-"},   {'Y', "-.--"},   {'0', "-----"},
          {'1', ".----"}, {'9', "----."}, {':', "---..."}, {'?', "..--.."}, {'/', "-..-."},
          {'=', "-...-"}, {'#', ""},      {'a', ""},  // the caller upper-cases
      };
  for (const auto& row : rows) EXPECT_EQ(MorseCode(row.c), row.code) << "character " << row.c;
}

// Walking a character's code from the root ends at the node that names it,
// and every node on the way leads somewhere.
TEST(MorseCode, TheTreeAndTheCodesAgree) {
  const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,?/=:-'()+@\";";
  for (const char c : characters) {
    int node = kMorseRoot;
    for (const char element : MorseCode(c)) {
      node = element == '.' ? DotChild(node) : DashChild(node);
      EXPECT_TRUE(MorseNodeLeadsSomewhere(node)) << c;
    }
    EXPECT_EQ(MorseCharacterAt(node), c) << c;
  }
  EXPECT_EQ(MorseCharacterAt(kMorseRoot), 0);
  EXPECT_FALSE(MorseNodeLeadsSomewhere(DotChild(DotChild(DotChild(DotChild(DotChild(DotChild(kMorseRoot))))))));
  EXPECT_EQ(MorseCharacterAt(-1), 0);
  EXPECT_EQ(MorseCharacterAt(kMorseNodeCount), 0);
}

}  // namespace
}  // namespace quorvik1::listening
