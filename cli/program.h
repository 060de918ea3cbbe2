#pragma once

#include "cli/command_line.h"

namespace quorvik1::cli {

// How the listen command is run: in this program, or by starting the one
// that can. arguments is the command line as given, argv[0] first.
using ListenCommand = int (*)(const ListenRequest& request, char** arguments);

// The quorvik1 program: parses the command line, runs the command and
// reports what went wrong on standard error. Returns the exit status.
int runProgram(int argc, char** argv, ListenCommand listen);

}  // namespace quorvik1::cli
