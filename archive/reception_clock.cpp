#include "archive/reception_clock.h"

namespace quorvik1::archive {
namespace {

UtcSeconds SecondOfDay(const WrittenTime& time) { return time.hour * 3600 + time.minute * 60 + time.second; }

// The date written before the label, when the archive can hold its day.
std::optional<CivilDate> DateWritten(const WrittenTime& time) {
  const CivilDate date{time.year, time.month, time.day};
  const UtcSeconds start = StartOfDay(date);
  if (start < kEarliest || start + kSecondsPerDay > kLatest) return std::nullopt;
  return date;
}

}  // namespace

ReceptionClock::ReceptionClock(std::optional<CivilDate> day, UtcSeconds now)
    : day_(day), now_(now), last_(StartOfDay(day ? *day : DateOf(now))) {}

UtcSeconds ReceptionClock::timeOf(const LineShape& shape) {
  const std::optional<WrittenTime> written = TimeWrittenBeforeTag(shape);
  if (!written) return last_;
  if (written->hasDate) {
    if (const auto date = DateWritten(*written)) return last_ = StartOfDay(*date) + SecondOfDay(*written);
  }
  if (day_) return last_ = StartOfDay(*day_) + SecondOfDay(*written);
  UtcSeconds time = StartOfDay(DateOf(now_)) + SecondOfDay(*written);
  if (time > now_) time -= kSecondsPerDay;
  return last_ = time;
}

}  // namespace quorvik1::archive
