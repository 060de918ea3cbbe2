/*
 * Sorts KEY = value lines into kinds with trimmed views, and hands a stream's lines, numbered, to
 * a callback; every view points into the line it came from.
 */
#include "settings/key_value_line.h"

#include <string>

namespace quorvik1 {
namespace {

std::string_view TrimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  // Keeps first to last non-space, inclusive: "  ab " has first 2 and last 3, giving substr(2, 2),
  // "ab".
  return text.substr(first, last - first + 1);
}

}  // namespace

KeyValueLine SplitKeyValueLine(std::string_view line) {
  using Kind = KeyValueLine::Kind;
  // The blank test runs first, so front() below always sees a non-empty line.
  if (TrimSpaces(line).empty()) return {Kind::Blank, {}, {}};
  if (line.front() == '#') return {Kind::Comment, {}, {}};
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return {Kind::NoEqualsSign, {}, {}};
  // Only the first "=" splits: "a = b = c" gives key "a" and value "b = c".
  return {Kind::Setting, TrimSpaces(line.substr(0, equals)), TrimSpaces(line.substr(equals + 1))};
}

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view upperCase) {
  if (text.size() != upperCase.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upperCase[i]) return false;
  }
  return true;
}

void ForEachKeyValueLine(std::istream& in,
                         const std::function<void(std::uint64_t number, std::string_view line)>& lineRead) {
  std::string line;
  std::uint64_t number = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The view reaches into line, which the next getline overwrites, so lineRead must copy
    // whatever it keeps.
    lineRead(++number, line);
  }
}

}  // namespace quorvik1
