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
void PrintError(std::string_view message) {
  std::string line = "quorvik1: ";
  for (const char c : message) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// clang before 17 deduces no aggregate's template arguments by itself.
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

int RunProgram(int argc, char** argv, ListenCommand listen) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    return std::visit(
        Overloaded{
            [](const HelpRequest&) { return std::fputs(kUsage.data(), stdout) < 0 ? kFailure : 0; },
            [](const VersionRequest&) { return std::puts("quorvik1 " QUORVIK1_VERSION) < 0 ? kFailure : 0; },
            [](const DecodeRequest& request) { return RunDecode(request); },
            [&](const ListenRequest& request) { return listen(request, argv); },
            [](const MatrixRequest& request) { return RunMatrix(request); },
            [](const ConvertRequest& request) { return RunConvert(request); },
            [](const ArchiveAddRequest& request) { return RunArchiveAdd(request); },
            [](const ArchiveExportRequest& request) { return RunArchiveExport(request); },
            [](const ArchiveStatsRequest& request) { return RunArchiveStats(request); },
            [](const UsageError& error) {
              PrintError(error.message);
              return kUsageFailure;
            },
        },
        ParseCommandLine(arguments));
  } catch (const CommandError& error) {
    PrintError(error.what());
    return kFailure;
  } catch (const std::bad_alloc&) {
    PrintError("out of memory");
    return kFailure;
  }
}

}  // namespace quorvik1::cli
