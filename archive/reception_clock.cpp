/*
 * Turns the time label before a beacon line's tag into a reception time, and remembers the last
 * time it gave so that a line without a label joins the pass before it. timeOf tries, in order, a
 * date written on the line, the fixed day, then today as seen from now. Each labelled line updates
 * last_.
 */
#include "archive/reception_clock.h"

namespace quorvik1::archive {
namespace {

UtcSeconds secondOfDay(const WrittenTime& time) { return time.hour * 3600 + time.minute * 60 + time.second; }

// The date written before the label, when the archive can hold its day.
std::optional<CivilDate> dateWritten(const WrittenTime& time) {
  const CivilDate date{time.year, time.month, time.day};
  const UtcSeconds start = startOfDay(date);
  // A day whose last second would reach kLatest is refused, so every time on that day fits the
  // span.
  if (start < kEarliest || start + kSecondsPerDay > kLatest) return std::nullopt;
  return date;
}

}  // namespace

ReceptionClock::ReceptionClock(std::optional<CivilDate> day, UtcSeconds now)
    : day_(day), now_(now), last_(startOfDay(day ? *day : dateOf(now))) {}

UtcSeconds ReceptionClock::timeOf(const LineShape& shape) {
  const std::optional<WrittenTime> written = timeWrittenBeforeTag(shape);
  if (!written) return last_;
  if (written->hasDate) {
    if (const auto date = dateWritten(*written)) return last_ = startOfDay(*date) + secondOfDay(*written);
  }
  // A written date outside the span ends up here, keeping its clock time but taking the given day
  // or today.
  if (day_) return last_ = startOfDay(*day_) + secondOfDay(*written);
  UtcSeconds time = startOfDay(dateOf(now_)) + secondOfDay(*written);
  // Example: now is 01:00 and the label reads 23:30, which is 22.5 hours ahead of now, so the
  // label is taken as yesterday's.
  if (time > now_) time -= kSecondsPerDay;
  return last_ = time;
}

}  // namespace quorvik1::archive
