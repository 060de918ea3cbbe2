#pragma once

#include <string>

#include "archive/archived_frames.h"

namespace quorvik1 {

// The frames of a range of the archive as CSV: the very rows `quorvik1
// archive export` writes for it, reception time first, then decode's columns.
std::string archiveRangeCsv(archive::Archive& archive, const archive::ExportRequest& request);

}  // namespace quorvik1
