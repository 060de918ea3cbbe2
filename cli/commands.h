#pragma once

#include "cli/command_line.h"

namespace quorvik1::cli {

// Each returns the exit status and throws CommandError when a file (or the
// audio) cannot be opened, read or written.
int runDecode(const DecodeRequest& request);
int runListen(const ListenRequest& request);
int runMatrix(const MatrixRequest& request);
int runConvert(const ConvertRequest& request);
int runArchiveAdd(const ArchiveAddRequest& request);
int runArchiveExport(const ArchiveExportRequest& request);
int runArchiveStats(const ArchiveStatsRequest& request);
int runUpload(const UploadRequest& request);

}  // namespace quorvik1::cli
