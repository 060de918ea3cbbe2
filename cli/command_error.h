#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvik1::cli {

// A failure that ends a command: a file that cannot be opened, read or
// written. Its text is the one line the user sees after the program name.
class CommandError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A file name or argument in quotes, for messages.
std::string inQuotes(std::string_view text);

// "what: the system's reason", for an errno.
[[noreturn]] void throwSystemError(const std::string& what, int error);

}  // namespace quorvik1::cli
