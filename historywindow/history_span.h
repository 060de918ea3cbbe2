#pragma once

#include <optional>

#include "archive/archive.h"

namespace quorvik1 {

// The stretches of time the History window offers.
enum class HistorySpan { ThisPass, LastDay, LastWeek, LastMonth, All, FromTo };

// What the archive says about its own span, asked once per change.
struct ArchiveSpan {
  std::optional<archive::UtcSeconds> first;
  std::optional<archive::UtcSeconds> last;
  // Where the newest pass began: after the last gap longer than a pass.
  std::optional<archive::UtcSeconds> lastPassStart;
};

// The UTC range a span means now; fromTo is the operator's own for FromTo.
// Ranges end at now, or with the newest frame where that is later; This
// pass and All end just after the newest frame. An archive without frames
// gives the range up to now.
archive::TimeRange rangeOf(HistorySpan span, archive::UtcSeconds now, const ArchiveSpan& archiveSpan,
                           const archive::TimeRange& fromTo);

// The range cut into buckets of whole seconds, at most columns of them and
// at least one second wide: the range's end moves out to the last bucket's
// end, so that bucket k begins at from + k * width exactly, and the series
// of a later part of the range lines up with the series of the whole.
struct BucketGrid {
  archive::TimeRange range{0, 0};
  int buckets = 0;
  archive::UtcSeconds width = 1;

  archive::UtcSeconds bucketStart(int bucket) const { return range.from + bucket * width; }
  int bucketOf(archive::UtcSeconds t) const { return static_cast<int>((t - range.from) / width); }
};
BucketGrid gridFor(const archive::TimeRange& range, int columns);

}  // namespace quorvik1
