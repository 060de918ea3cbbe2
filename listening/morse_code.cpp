/*
 * Maps characters to Morse codes with a linear search of a 50-entry table. A compile-time array
 * indexed by tree node (root 1, dot to 2n, dash to 2n + 1) records which character ends at each
 * node. It also records whether any code passes through that node, which the decoder uses to walk
 * codes element by element.
 */
#include "listening/morse_code.h"

#include <array>
#include <utility>

namespace quorvik1::listening {
namespace {

// Letters, digits and the punctuation that Morse decoders write.
constexpr std::array<std::pair<char, std::string_view>, 50> kCodes{{
    {'A', ".-"},     {'B', "-..."},    {'C', "-.-."},   {'D', "-.."},    {'E', "."},     {'F', "..-."},
    {'G', "--."},    {'H', "...."},    {'I', ".."},     {'J', ".---"},   {'K', "-.-"},   {'L', ".-.."},
    {'M', "--"},     {'N', "-."},      {'O', "---"},    {'P', ".--."},   {'Q', "--.-"},  {'R', ".-."},
    {'S', "..."},    {'T', "-"},       {'U', "..-"},    {'V', "...-"},   {'W', ".--"},   {'X', "-..-"},
    {'Y', "-.--"},   {'Z', "--.."},    {'0', "-----"},  {'1', ".----"},  {'2', "..---"}, {'3', "...--"},
    {'4', "....-"},  {'5', "....."},   {'6', "-...."},  {'7', "--..."},  {'8', "---.."}, {'9', "----."},
    {'.', ".-.-.-"}, {',', "--..--"},  {'?', "..--.."}, {'/', "-..-."},  {'=', "-...-"}, {':', "---..."},
    {'-', "-....-"}, {'\'', ".----."}, {'(', "-.--."},  {')', "-.--.-"}, {'+', ".-.-."}, {'@', ".--.-."},
    {'"', ".-..-."}, {';', "-.-.-."},
}};

constexpr int nodeOf(std::string_view code) {
  int node = kMorseRoot;
  // Example: "-." goes 1 to 3 to 6, so N sits at node 6. A six-element code ends below 128.
  for (const char element : code) node = element == '.' ? dotChild(node) : dashChild(node);
  return node;
}

struct Tree {
  std::array<char, kMorseNodeCount> character{};
  std::array<bool, kMorseNodeCount> used{};
};

constexpr Tree kTree = [] {
  Tree tree;
  for (const auto& [c, code] : kCodes) {
    tree.character[nodeOf(code)] = c;
    // A node's parent is n / 2, so halving marks every node on the way back to the root. For A
    // (".-") that is 5, 2 and 1.
    for (int node = nodeOf(code); node >= kMorseRoot; node /= 2) tree.used[node] = true;
  }
  return tree;
}();

}  // namespace

std::string_view morseCode(char c) {
  for (const auto& [character, code] : kCodes) {
    // The first match is returned. A lower-case letter, or any character not in the table, gets
    // the empty view.
    if (character == c) return code;
  }
  return {};
}

// Nodes out of range give 0, and so does an in-range node no code ends at, because the array
// starts zeroed.
char morseCharacterAt(int node) { return node > 0 && node < kMorseNodeCount ? kTree.character[node] : 0; }

bool morseNodeLeadsSomewhere(int node) { return node > 0 && node < kMorseNodeCount && kTree.used[node]; }

}  // namespace quorvik1::listening
