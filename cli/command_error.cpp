#include "cli/command_error.h"

#include <cstring>

namespace quorvik1::cli {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

void ThrowSystemError(const std::string& what, int error) { throw CommandError(what + ": " + std::strerror(error)); }

}  // namespace quorvik1::cli
