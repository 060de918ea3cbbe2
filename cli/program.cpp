/*
 * Turns the command line into one request, runs the matching command and maps each outcome to an
 * exit status: 0 on success, 1 for a failed command or write, 2 for a usage error.
 */
#include "cli/program.h"

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_error.h"
#include "cli/commands.h"

namespace quorvik1::cli {
namespace {

constexpr int kFailure = 1;
constexpr int kUsageFailure = 2;

// One line on standard error, whatever the file names in it hold.
void printError(std::string_view message) {
  std::string line = "quorvik1: ";
  // Control bytes and DEL become '?', so a newline or escape sequence in a file name cannot split
  // the line or steer the terminal; bytes from 0x80 up pass unchanged.
  for (const char c : message) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

// Gathers the lambdas' call operators into one object, so std::visit picks the handler by the
// request's type.
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// clang before 17 deduces no aggregate's template arguments by itself.
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

int runProgram(int argc, char** argv, ListenCommand listen) {
  // Drops argv[0], the program's own name; with argc 0 the list is empty.
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    return std::visit(
        Overloaded{
            [](const HelpRequest&) { return std::fputs(usage().c_str(), stdout) < 0 ? kFailure : 0; },
            [](const VersionRequest&) { return std::puts("quorvik1 " QUORVIK1_VERSION) < 0 ? kFailure : 0; },
            [](const DecodeRequest& request) { return runDecode(request); },
            [&](const ListenRequest& request) { return listen(request, argv); },
            [](const MatrixRequest& request) { return runMatrix(request); },
            [](const ConvertRequest& request) { return runConvert(request); },
            [](const ArchiveAddRequest& request) { return runArchiveAdd(request); },
            [](const ArchiveExportRequest& request) { return runArchiveExport(request); },
            [](const ArchiveStatsRequest& request) { return runArchiveStats(request); },
            [](const UploadRequest& request) { return runUpload(request); },
            [](const UsageError& error) {
              printError(error.message);
              return kUsageFailure;
            },
        },
        parseCommandLine(arguments));
  } catch (const CommandError& error) {
    // A failed command and exhausted memory both end with one line on standard error and status 1.
    printError(error.what());
    return kFailure;
  } catch (const std::bad_alloc&) {
    printError("out of memory");
    return kFailure;
  }
}

}  // namespace quorvik1::cli
