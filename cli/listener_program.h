#pragma once

#include "cli/command_line.h"

namespace quorvik1::cli {

// Runs listen in the listener program, which replaces this process with
// the same command line: only that program loads the audio libraries
// (libsndfile with its codecs, liquid-dsp, FFTW), which would cost every
// other command several milliseconds to start. It stands at a fixed place
// relative to this program's own file, installed or in the build. Returns
// only when it cannot be started (throws CommandError).
int startListener(const ListenRequest& request, char** arguments);

}  // namespace quorvik1::cli
