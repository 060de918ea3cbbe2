#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string_view>

namespace quorvik1 {

// The line rules every KEY = value file of the program shares (conf.ini,
// limits.ini): a line that starts with "#" is a comment; the first "=" splits
// key from value; only the space character is trimmed around both, a tab
// stays part of them.
struct KeyValueLine {
  enum class Kind { Blank, Comment, NoEqualsSign, Setting };
  Kind kind = Kind::Blank;
  std::string_view key;
  std::string_view value;
};

// A line without its line end. The comment test looks at the line as read:
// "#" after spaces is no comment. A line of spaces alone is blank.
KeyValueLine SplitKeyValueLine(std::string_view line);

// ASCII only: bytes of multi-byte UTF-8 sequences are compared as they are.
bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view upperCase);

// Hands every line of the stream to lineRead with its number from 1, without
// its line end: LF and CR LF both end a line. A read that fails, at the start
// or in the middle, ends the loop; a line torn by the failure is not handed on.
void ForEachKeyValueLine(std::istream& in,
                         const std::function<void(std::uint64_t number, std::string_view line)>& lineRead);

}  // namespace quorvik1
