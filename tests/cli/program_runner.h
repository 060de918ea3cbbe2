#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "tests/support/scratch_folder.h"

namespace quorvik1::testing {

// The built command-line program, handed over by the build.
inline const std::string kProgram = QUORVIK1_PROGRAM;
inline const std::filesystem::path kTestData = QUORVIK1_TEST_DATA;

using test::readBytes;
using test::ScratchFolder;
using test::writeBytes;

struct ProgramResult {
  int exitStatus = -1;  // the exit code, or 128 + signal
  std::string out;
  std::string err;
};

struct RunOptions {
  std::string_view input{};               // standard input
  std::filesystem::path workingFolder{};  // the current one when empty
  std::filesystem::path outputFile{};     // standard output goes here when set
};

// Runs the program with the arguments and collects what it wrote.
ProgramResult runProgram(const std::vector<std::string>& arguments, const RunOptions& options = {});

// The same for another program: command[0] is its path.
ProgramResult runCommand(const std::vector<std::string>& command, const RunOptions& options = {});

// The program with pipes on its standard input and output, for watching
// what it writes while its input is still open.
class LiveProgram {
public:
  explicit LiveProgram(const std::vector<std::string>& arguments);
  LiveProgram(const LiveProgram&) = delete;
  LiveProgram& operator=(const LiveProgram&) = delete;
  ~LiveProgram();

  void send(std::string_view bytes);
  // What the program has written once its output holds `text`, or whatever
  // came when patience ran out.
  std::string readUntil(std::string_view text, std::chrono::milliseconds patience);
  // The same for its standard error.
  std::string readErrorsUntil(std::string_view text, std::chrono::milliseconds patience);
  void signal(int number);
  // Closes the input and waits; the exit status.
  int finish();

private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int errors_ = -1;
  std::string received_;
  std::string errorsReceived_;
};

}  // namespace quorvik1::testing
