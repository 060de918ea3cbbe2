// The quorvik1 program with listening built in, which quorvik1 starts for
// its listen command; it runs every other command as quorvik1 does.
#include "cli/commands.h"
#include "cli/program.h"

int main(int argc, char** argv) {
  return quorvik1::cli::runProgram(argc, argv, [](const quorvik1::cli::ListenRequest& request, char**) {
    return quorvik1::cli::runListen(request);
  });
}
