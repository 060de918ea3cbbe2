#include "archive/frame_adder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <unordered_map>

#include "archive/archive_error.h"
#include "tests/archive/archive_lines.h"
#include "tests/support/scratch_folder.h"

namespace quorvik1::archive {
namespace {

using test::numberedBeacon;
using test::storedLines;

const CivilDate kDay{2026, 12, 1};
const UtcSeconds kNow = startOfDay({2026, 12, 13});

AddTotals addLines(Archive& archive, const std::vector<std::string>& lines, std::size_t batch = 100) {
  FrameAdder adder(archive, Source::File, ReceptionClock(kDay, kNow), batch);
  for (const std::string& line : lines) adder.line(line);
  return adder.finish();
}

TEST(FrameAdder, AddsEachBeaconLineOnceOnly) {
  test::ScratchFolder folder;
  Archive archive(folder / "archive.sqlite");
  const std::vector<std::string> log = {
      "cw decoder: signal 12 dB", "12:00:00 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N",
      "12:00:30 QUORVIK1 AAAAAA 38O ZZZ", "12:00:00 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N",
      "12:00:00 QUORVIK1 BAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N"};
  // The repeated line in the same input is the same frame heard twice.
  EXPECT_EQ(addLines(archive, log), (AddTotals{3, 1}));
  EXPECT_EQ(addLines(archive, log), (AddTotals{0, 4}));
  // The same line on another day is another frame.
  FrameAdder nextDay(archive, Source::File, ReceptionClock(CivilDate{2026, 12, 2}, kNow));
  nextDay.line(log[1]);
  EXPECT_EQ(nextDay.finish(), (AddTotals{1, 0}));

  std::vector<StoredFrame> frames;
  archive.forEachFrame({}, false, [&](const StoredFrame& frame) {
    frames.push_back(frame);
    frames.back().line = {};
  });
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(utcTimeText(frames[0].received), "2026-12-01T12:00:00Z");
  EXPECT_EQ(utcTimeText(frames[2].received), "2026-12-01T12:00:30Z");
  EXPECT_FALSE(frames[2].clean);
  EXPECT_TRUE(frames[0].clean);
  EXPECT_EQ(frames[0].source, Source::File);
  EXPECT_EQ(frames[0].tone, std::nullopt);
}

TEST(FrameAdder, KeepsLinesExactlyAsHeardWithWhatTheListenerKnew) {
  test::ScratchFolder folder;
  Archive archive(folder / "archive.sqlite");
  // Not UTF-8, a NUL, a tab: the bytes go in and come out as they are.
  constexpr char kOdd[] = "12:00 quorvik1 aaaaaa\xff\x00 \t";
  const std::string odd = std::string(kOdd, sizeof kOdd - 1) + "zz";
  FrameAdder adder(archive, Source::Live, ReceptionClock(kDay, kNow));
  adder.heardLine(odd, startOfDay(kDay) + 99, 742.5, 0.875);
  adder.heardLine("CQ CQ DE DL1ABC", startOfDay(kDay) + 100, 742.5, 0.9);
  EXPECT_EQ(adder.finish(), (AddTotals{1, 0}));
  archive.forEachFrame({}, false, [&](const StoredFrame& frame) {
    EXPECT_EQ(frame.line, odd);
    EXPECT_EQ(frame.received, startOfDay(kDay) + 99);
    EXPECT_EQ(frame.source, Source::Live);
    EXPECT_EQ(frame.tone, 742.5);
    EXPECT_EQ(frame.confidence, 0.875);
    EXPECT_FALSE(frame.clean);
  });
}

// Two lines whose hashes share a frame's key in the same second: found by
// trying lines until two meet, as the birthday bound says they soon do.
std::pair<std::string, std::string> linesSharingAKey() {
  std::unordered_map<FrameId, std::string> seen;
  for (int n = 0;; ++n) {
    std::string line = numberedBeacon(n);
    const auto [at, fresh] = seen.emplace(preferredId(0, line), line);
    if (!fresh) return {at->second, line};
  }
}

TEST(FrameAdder, LinesWhoseHashesMeetAreBothKept) {
  test::ScratchFolder folder;
  Archive archive(folder / "archive.sqlite");
  const auto [first, second] = linesSharingAKey();
  ASSERT_EQ(preferredId(startOfDay(kDay) + 12 * 3600 + 34 * 60 + 56, first),
            preferredId(startOfDay(kDay) + 12 * 3600 + 34 * 60 + 56, second));
  EXPECT_EQ(addLines(archive, {first, second}), (AddTotals{2, 0}));
  EXPECT_EQ(addLines(archive, {second, first}), (AddTotals{0, 2}));
  const std::vector<std::string> stored = storedLines(archive);
  EXPECT_EQ(stored.size(), 2u);
  EXPECT_NE(std::find(stored.begin(), stored.end(), second), stored.end());
}

std::vector<std::string> largeInput(int count) {
  std::vector<std::string> lines;
  for (int n = 0; n < count; ++n) {
    char label[16];
    std::snprintf(label, sizeof label, "%02d:%02d:%02d", n / 3600 % 24, n / 60 % 60, n % 60);
    lines.push_back(numberedBeacon(n, label));
  }
  return lines;
}

TEST(FrameAdder, KilledMidwayLeavesWholeBatchesAndAddingAgainCompletesThem) {
  test::ScratchFolder folder;
  const auto path = folder / "archive.sqlite";
  const std::vector<std::string> input = largeInput(80000);
  constexpr std::size_t kBatch = 1000;
  { Archive created(path); }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Archive archive(path);
    // Over and over, so the child is still adding whenever it is killed.
    for (;;) addLines(archive, input, kBatch);
  }
  // Killed once a few batches are in, in the middle of whatever it does.
  {
    Archive watcher(path);
    for (int waited = 0; waited < 4000 && storedLines(watcher).size() < 5 * kBatch; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(37));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  Archive archive(path);
  const std::size_t kept = storedLines(archive).size();
  EXPECT_GT(kept, 0u);
  EXPECT_EQ(kept % kBatch, 0u) << kept << " frames: a batch was cut";
  const AddTotals again = addLines(archive, input, kBatch);
  EXPECT_EQ(again.added + again.alreadyThere, input.size());
  EXPECT_EQ(again.added, input.size() - kept);
  EXPECT_EQ(storedLines(archive).size(), input.size());
}

// A file size limit stands in for a full disk: the kernel stops writes at
// it as a full file system does.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    ::signal(SIGXFSZ, previousHandler_);
  }

private:
  rlimit before_{};
  sighandler_t previousHandler_;
};

TEST(FrameAdder, FullDiskGivesAMessageAndKeepsOnlyWholeBatches) {
  test::ScratchFolder folder;
  const auto path = folder / "archive.sqlite";
  const std::vector<std::string> input = largeInput(20000);
  { Archive created(path); }
  AddTotals committed;
  std::string message;
  {
    Archive archive(path);
    FrameAdder adder(archive, Source::File, ReceptionClock(kDay, kNow), 1000);
    const FileSizeLimit limit(256 * 1024);
    try {
      for (const std::string& line : input) adder.line(line);
      adder.finish();
    } catch (const ArchiveError& error) {
      message = error.what();
    }
    committed = adder.committed();
  }
  EXPECT_NE(message.find("cannot add to archive '" + path.string() + "'"), std::string::npos) << message;
  // SQLite says "disk I/O error" for the limit, "database or disk is full"
  // for a full file system.
  EXPECT_NE(message.find("disk"), std::string::npos) << message;
  Archive archive(path);
  EXPECT_EQ(storedLines(archive).size(), committed.added);
  EXPECT_EQ(committed.added % 1000, 0u);
  EXPECT_EQ(addLines(archive, input).added, input.size() - committed.added);
}

}  // namespace
}  // namespace quorvik1::archive
