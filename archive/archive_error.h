#pragma once

#include <stdexcept>
#include <string>

namespace quorvik1::archive {

// An archive that cannot be opened, read or written; what() is one line
// that names the file and the reason, ready for the operator.
class ArchiveError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace quorvik1::archive
