#pragma once

#include <string_view>

// The Morse code as a binary tree: the root is node 1, a dot leads from node
// n to 2n, a dash to 2n + 1. A character's node is reached by its code, so
// codes up to six elements fit in nodes below 128 and the decoder's states
// hold a node in one byte.
namespace quorvik1::listening {

inline constexpr int kMorseRoot = 1;
inline constexpr int kMorseNodeCount = 128;
inline constexpr int kLongestMorseCode = 6;

constexpr int dotChild(int node) { return 2 * node; }
constexpr int dashChild(int node) { return 2 * node + 1; }

// The code of an upper-case character as dots and dashes (".-" for A), or
// the empty text for a character Morse has no code for.
std::string_view morseCode(char c);

// The character whose code ends at node, or 0 where none does.
char morseCharacterAt(int node);

// Whether some character's code passes through or ends at node.
bool morseNodeLeadsSomewhere(int node);

}  // namespace quorvik1::listening
