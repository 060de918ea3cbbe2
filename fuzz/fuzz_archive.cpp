// Adding a log to a new archive, as `quorvik1 archive add` does: the first
// byte picks the batch size, the rest is the log. Every beacon line must be
// counted once (new or already there), stored byte for byte, judged as the
// decoder judges it, and adding the log again must add nothing.

#include <unistd.h>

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
#include "archive/frame_adder.h"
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
  std::set<std::string, std::less<>> storedLines;
  forEachArchivedBeacon(archive, {}, [&](const quorvik1::BeaconLine& beacon, const StoredFrame& stored) {
    ++exported;
    storedLines.emplace(stored.line);
    require(beaconLines.count(stored.line) == 1, "a stored line is none of the log's beacon lines");
    require(stored.clean == referenceFindings(stored.line).empty(), "the stored verdict is not the line's");
    require(stored.clean == beacon.verdict.clean(), "the export judges the line otherwise");
  });
  require(exported == first.added, "the export holds another number of frames than were added");
  require(storedLines.size() == beaconLines.size(), "a beacon line of the log is not in the archive");

  const AddTotals again = add(archive, log, batch);
  require(again.added == 0 && again.alreadyThere == beaconCount, "adding the log again changed the archive");
  return 0;
}
