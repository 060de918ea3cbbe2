// The quorvik1 program with listening built in, which quorvik1 starts for
// its listen command; it runs every other command as quorvik1 does.
#include <malloc.h>

#include "cli/commands.h"
#include "cli/program.h"

namespace {

// Each reading of a transmission builds its search afresh (a megabyte or so
// at a weak signal, several at once for the trial speeds) and frees it. By
// default the allocator hands the top of the heap back to the system after
// each, and the next reading faults every page in again: 21,000 page faults
// and nearly a tenth of the processor time on the speed bench's -10 dB pass,
// 2,800 with the pad. Keeping this much at the top costs a few megabytes,
// once: 30 MiB at most for 12 minutes and for an hour alike.
constexpr int kHeapTopPadBytes = 16 << 20;

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_TOP_PAD, kHeapTopPadBytes);
  return quorvik1::cli::runProgram(argc, argv, [](const quorvik1::cli::ListenRequest& request, char**) {
    return quorvik1::cli::runListen(request);
  });
}
