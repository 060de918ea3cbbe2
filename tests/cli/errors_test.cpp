/*
 * Checks the program's command-line contract by running it with many invalid argument lists. Each
 * must give one line on standard error starting "quorvik1: ", nothing on standard output, and the
 * expected exit status. Help and version must go to standard output with status 0. A "--" must
 * make the next word a file name even when it looks like an option.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"

namespace quorvik1::testing {
namespace {

TEST(CommandLine, EveryErrorIsOneLineOnStandardErrorAndAFailingStatus) {
  const ScratchFolder folder;
  const std::string missing = (folder / "missing.txt").string();
  const std::string dir = folder.path().string();
  // Status 2 marks a command line that is wrong as written. Status 1 marks a failure while
  // running: a missing file, a directory, an address that cannot be bound, or a sender that is no
  // IP address. The newline in "two\nlines" is printed as '?', so the message stays on one line.
  const struct {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string message;
  } cases[] = {
      {{}, 2, "no command given; try 'quorvik1 --help'"},
      {{"frobnicate"}, 2, "unknown command 'frobnicate': choose decode, listen, archive, matrix, convert or upload"},
      {{"archive"}, 2, "archive needs a command: add, export or stats"},
      {{"archive", "list"}, 2, "unknown archive command 'list': choose add, export or stats"},
      {{"archive", "add", "--date", "2026-02-29"}, 2, "--date needs a day written YYYY-MM-DD, not '2026-02-29'"},
      {{"archive", "add", "--from", "2026-02-01"}, 2, "unknown option '--from' for archive add"},
      {{"archive", "export", "--to", "2026-02-01T10:00"},
       2,
       "--to needs a time, YYYY-MM-DD or YYYY-MM-DDThh:mm[:ss]Z (UTC), not '2026-02-01T10:00'"},
      {{"archive", "export", "--format", "table"}, 2, "unknown format 'table': choose csv or jsonl"},
      {{"archive", "stats", "extra"}, 2, "too many arguments for archive stats: 'extra'"},
      {{"decode", "--archive", "a.sqlite"}, 2, "--archive is for decode --store"},
      {{"--frobnicate"}, 2, "unknown option '--frobnicate'; try 'quorvik1 --help'"},
      {{"decode", "--format", "xml"}, 2, "unknown format 'xml': choose table, csv, json or jsonl"},
      {{"decode", "--format=JSON"}, 2, "unknown format 'JSON': choose table, csv, json or jsonl"},
      {{"decode", "--format"}, 2, "--format needs a value: table, csv, json or jsonl"},
      {{"decode", "--csv"}, 2, "unknown option '--csv' for decode"},
      {{"decode", "a.txt", "b.txt"}, 2, "too many arguments for decode: 'b.txt'"},
      {{"listen", "--format", "xml"}, 2, "unknown format 'xml': choose text, table, csv, json or jsonl"},
      {{"listen", "--rate"}, 2, "--rate needs a value: the sample rate in Hz"},
      {{"listen", "--rate", "fast"}, 2, "--rate needs the sample rate in Hz, not 'fast'"},
      {{"listen", "--tone=50"}, 2, "--tone needs a tone from 100 to 3500 Hz, not '50'"},
      {{"listen", "--wpm", "100"}, 2, "--wpm needs a speed from 5 to 60 words per minute, not '100'"},
      {{"listen", "pass.wav", "--rate", "8000"},
       2,
       "--rate is for raw audio on standard input; a sound file gives its own rate"},
      {{"listen", "a.wav", "b.wav"}, 2, "too many arguments for listen: 'b.wav'"},
      {{"listen", "--csv"}, 2, "unknown option '--csv' for listen"},
      {{"listen", "--udp", "70000"}, 2, "--udp needs [HOST:]PORT with a port from 1 to 65535, not '70000'"},
      {{"listen", "--udp", ":7355"}, 2, "--udp needs [HOST:]PORT with a port from 1 to 65535, not ':7355'"},
      {{"listen", "--udp", "7355", "pass.wav"}, 2, "--udp listens instead of reading 'pass.wav'"},
      {{"listen", "--udp", "7355", "--rate", "8000"},
       2,
       "--rate is for raw audio on standard input; --udp sets its own"},
      {{"listen", "--udp", "7355", "--device", "default"}, 2, "--udp and --device are two sources: choose one"},
      {{"listen", "--from", "127.0.0.1"}, 2, "--from is for --udp"},
      {{"listen", "--udp", "192.0.2.1:7355"},
       1,
       "cannot listen on UDP 192.0.2.1:7355: Cannot assign requested address"},
      {{"listen", "--udp", "7355", "--from", "sender.example"}, 1, "the sender 'sender.example' is not an IP address"},
      {{"matrix", "--format", "json"}, 2, "unknown option '--format' for matrix"},
      {{"matrix", "--clean-only"}, 2, "unknown option '--clean-only' for matrix"},
      {{"matrix", "extra"}, 2, "too many arguments for matrix: 'extra'"},
      {{"convert", "a", "b", "c"}, 2, "too many arguments for convert: 'c'"},
      {{"decode", missing}, 1, "cannot open '" + missing + "': No such file or directory"},
      {{"decode", dir}, 1, "cannot read '" + dir + "': Is a directory"},
      {{"decode", "two\nlines"}, 1, "cannot open 'two?lines': No such file or directory"},
      {{"archive", "stats", "--archive", dir}, 1, "cannot open archive '" + dir + "': Is a directory"},
      {{"convert", missing, (folder / "out.txt").string()},
       1,
       missing + ": cannot open the spreadsheet (No such file or directory); " + (folder / "out.txt").string() +
           " was not touched"},
  };
  // SCOPED_TRACE names the argument list of any failing case.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const ProgramResult result = runProgram(c.arguments);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    // Exactly one line: the prefix, the message and a single line end.
    EXPECT_EQ(result.err, "quorvik1: " + c.message + "\n");
    EXPECT_EQ(result.out, "");
  }
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  // "--help", "-h" and "decode --help" must all start the same usage text.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"}, {"-h"}, {"decode", "--help"}}) {
    SCOPED_TRACE(arguments.back());
    const ProgramResult result = runProgram(arguments);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(
        result.out.starts_with("Usage:\n  quorvik1 decode [FILE|-] [--format table|csv|json|jsonl] [--clean-only] "
                               "[--store] [--archive PATH]\n"));
  }
  const ProgramResult version = runProgram({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  // QUORVIK1_VERSION is a string literal joined to the rest at compile time, so the program must
  // print the version it was built with.
  EXPECT_EQ(version.out, "quorvik1 " QUORVIK1_VERSION "\n");
}

TEST(CommandLine, ADoubleDashEndsTheOptions) {
  const ScratchFolder folder;
  // A file named "--format" in the working folder; the run finds it only if "--" turns the word
  // into a path.
  writeBytes(folder / "--format", "12:34 QUORVIK1 A\n");
  const ProgramResult result =
      runProgram({"decode", "--format", "jsonl", "--", "--format"}, {.workingFolder = folder.path()});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.out.starts_with("{\"line\": 1, \"time\": \"12:34\""));
}

}  // namespace
}  // namespace quorvik1::testing
