// Adding a log to a new archive, as `quorvik1 archive add` does: the first
// byte picks the batch size, the rest is the log. Every beacon line must be
// counted once (new or already there), stored byte for byte, judged as the
// decoder judges it, and adding the log again must add nothing.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "archive/archive.h"
#include "archive/archived_frames.h"
#include "archive/channel_series.h"
#include "archive/frame_adder.h"
#include "archive/frame_blocks.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/reference_decoder.h"

namespace quorvik1::fuzz {
namespace {

using namespace archive;

const CivilDate kDay{2026, 12, 1};
const UtcSeconds kNow = startOfDay({2026, 12, 13}) + 8 * 3600;

AddTotals add(Archive& archive, std::string_view log, std::size_t batch) {
  FrameAdder adder(archive, Source::File, ReceptionClock(kDay, kNow), batch);
  for (const std::string_view line : crLfLines(log)) adder.line(line);
  return adder.finish();
}

// A fresh folder for the archive of one input, removed after it.
class Folder {
public:
  Folder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp ? tmp : "/tmp") + "/quorvik1-fuzz-archive-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a folder for the archive");
    path_ = pattern;
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  std::filesystem::path file() const { return path_ / "archive.sqlite"; }

private:
  std::filesystem::path path_;
};

// The summaries the archive keeps beside its frames say what the frames
// say: the stats count them, and over the log's day a series read from
// summaries (one bucket) equals one read from the frames alone (buckets a
// block wide whose edges cut every block in half).
void requireSummariesAgree(Archive& archive, std::uint64_t frames, std::uint64_t suspect) {
  const ArchiveStats stats = archive.stats();
  require(stats.frames == frames && stats.suspect == suspect, "the stats count other frames than the archive holds");
  const std::vector<int> channels = {7, 9, 31};
  constexpr int kBlocks = kSecondsPerDay / kBlockSeconds + 2;
  const TimeRange day{blockStartOf(startOfDay(kDay)) - kBlockSeconds / 2,
                      blockStartOf(startOfDay(kDay)) + kBlocks * kBlockSeconds + kBlockSeconds / 2};
  const auto summed = readChannelSeries(archive, {day, channels, 1, false});
  const auto read = readChannelSeries(archive, {day, channels, kBlocks + 1, false});
  for (std::size_t one = 0; one < channels.size(); ++one) {
    Bucket fromFrames;
    for (const Bucket& bucket : read[one].buckets) {
      if (bucket.count == 0) continue;
      fromFrames.min = std::min(fromFrames.min, bucket.min);
      fromFrames.max = std::max(fromFrames.max, bucket.max);
      fromFrames.mean += bucket.mean * bucket.count;
      fromFrames.count += bucket.count;
      fromFrames.suspect += bucket.suspect;
    }
    const Bucket& fromSummaries = summed[one].buckets[0];
    require(fromSummaries.count == fromFrames.count && fromSummaries.suspect == fromFrames.suspect,
            "the summaries count other values than the frames");
    if (fromFrames.count == 0) continue;
    const double mean = fromFrames.mean / fromFrames.count;
    require(fromSummaries.min == fromFrames.min && fromSummaries.max == fromFrames.max &&
                std::abs(fromSummaries.mean - mean) <= 1e-9 * std::max(1.0, std::abs(mean)),
            "the summaries' least, greatest or mean value is not the frames'");
  }
}

}  // namespace
}  // namespace quorvik1::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvik1::fuzz;
  if (size == 0) return 0;
  const std::size_t batch = 1 + data[0] % 4;
  const std::string_view log(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::map<std::string_view, std::uint64_t> beaconLines;  // line: how often it stands in the log
  std::uint64_t beaconCount = 0;
  for (const std::string_view line : crLfLines(log)) {
    if (!holdsBeaconTag(line)) continue;
    ++beaconLines[line];
    ++beaconCount;
  }

  const Folder folder;
  Archive archive(folder.file());
  const AddTotals first = add(archive, log, batch);
  require(first.added + first.alreadyThere == beaconCount, "a beacon line was neither added nor found there");

  std::uint64_t exported = 0;
  std::uint64_t suspect = 0;
  std::set<std::string, std::less<>> storedLines;
  forEachArchivedBeacon(archive, {}, [&](const quorvik1::BeaconLine& beacon, const StoredFrame& stored) {
    ++exported;
    suspect += stored.clean ? 0 : 1;
    storedLines.emplace(stored.line);
    require(beaconLines.count(stored.line) == 1, "a stored line is none of the log's beacon lines");
    require(stored.clean == referenceFindings(stored.line).empty(), "the stored verdict is not the line's");
    require(stored.clean == beacon.verdict.clean(), "the export judges the line otherwise");
  });
  require(exported == first.added, "the export holds another number of frames than were added");
  require(storedLines.size() == beaconLines.size(), "a beacon line of the log is not in the archive");
  requireSummariesAgree(archive, exported, suspect);

  const AddTotals again = add(archive, log, batch);
  require(again.added == 0 && again.alreadyThere == beaconCount, "adding the log again changed the archive");
  requireSummariesAgree(archive, exported, suspect);
  return 0;
}
