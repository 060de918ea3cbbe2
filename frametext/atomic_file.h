#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace quorvik1 {

// Writes bytes to the file at path whole or not at all: into a new file
// beside it, which then takes its place, so no reader ever sees half a file
// and a failure (a folder that cannot be written, a full disk) leaves
// nothing behind and an earlier file as it was. A file that is replaced
// keeps its permissions; a link is followed, not replaced. Something that
// is not a regular file, a device or a pipe, is written directly, as
// putting a file in its place would remove it. Returns what went wrong, or
// no error.
std::error_code writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace quorvik1
