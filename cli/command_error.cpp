/*
 * Builds the quoted names and errno-based texts used by CommandError messages.
 */
#include "cli/command_error.h"

#include <cstring>

namespace quorvik1::cli {

std::string inQuotes(std::string_view text) { return "'" + std::string(text) + "'"; }

void throwSystemError(const std::string& what, int error) { throw CommandError(what + ": " + std::strerror(error)); }

}  // namespace quorvik1::cli
