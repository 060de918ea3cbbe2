/*
 * Turns a chosen History span into a UTC range, then cuts that range into equal buckets, one per
 * plot column.
 */
#include "historywindow/history_span.h"

#include <algorithm>

namespace quorvik1 {
namespace {

using archive::TimeRange;
using archive::UtcSeconds;

constexpr UtcSeconds kDay = 24 * 60 * 60;

}  // namespace

TimeRange rangeOf(HistorySpan span, UtcSeconds now, const ArchiveSpan& archiveSpan, const TimeRange& fromTo) {
  // This is one second past the newest frame, or now when the archive has none. For example, with
  // the newest frame at 1000 and now at 900, end is 1001 and Last day runs from 1001−86400 to
  // 1001.
  const UtcSeconds afterNewest = archiveSpan.last.value_or(now - 1) + 1;
  const UtcSeconds end = std::max(now, afterNewest);
  switch (span) {
    case HistorySpan::ThisPass:
      return {archiveSpan.lastPassStart.value_or(afterNewest - 1), afterNewest};
    case HistorySpan::LastDay:
      return {end - kDay, end};
    case HistorySpan::LastWeek:
      return {end - 7 * kDay, end};
    case HistorySpan::LastMonth:
      return {end - 30 * kDay, end};
    case HistorySpan::All:
      return {archiveSpan.first.value_or(afterNewest - 1), afterNewest};
    case HistorySpan::FromTo:
      break;
  }
  return fromTo;
}

BucketGrid gridFor(const TimeRange& range, int columns) {
  const UtcSeconds span = std::max<UtcSeconds>(range.to - range.from, 1);
  // Width is the span over columns, rounded up. A span of 101 seconds over 30 columns gives width
  // 4 and 26 buckets, and the end moves 3 seconds out to from+104.
  const UtcSeconds width = std::max<UtcSeconds>((span + columns - 1) / std::max(columns, 1), 1);
  const auto buckets = static_cast<int>((span + width - 1) / width);
  return {{range.from, range.from + buckets * width}, buckets, width};
}

}  // namespace quorvik1
