#pragma once

#include "cli/command_line.h"

namespace quorvik1::cli {

// Each returns the exit status and throws CommandError when a file (or the
// audio) cannot be opened, read or written.
int RunDecode(const DecodeRequest& request);
int RunListen(const ListenRequest& request);
int RunMatrix(const MatrixRequest& request);
int RunConvert(const ConvertRequest& request);
int RunArchiveAdd(const ArchiveAddRequest& request);
int RunArchiveExport(const ArchiveExportRequest& request);
int RunArchiveStats(const ArchiveStatsRequest& request);

}  // namespace quorvik1::cli
