/*
 * Starts the quorvik1 program, with listen handed to the listener program.
 */
#include "cli/listener_program.h"
#include "cli/program.h"

int main(int argc, char** argv) { return quorvik1::cli::runProgram(argc, argv, quorvik1::cli::startListener); }
