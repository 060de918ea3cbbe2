#pragma once

#include <optional>

#include "archive/utc_time.h"
#include "decoding/line_verdict.h"

namespace quorvik1::archive {

// When each beacon line of one input was received. A line says it itself
// with "YYYY-MM-DD hh:mm[:ss]" before the tag; a bare label is of the day
// given, or else of today (UTC), and then a label later than now is of
// yesterday. A line without a valid label is put at the time of the beacon
// line before it, so it stays with its pass; before any, at midnight of the
// day.
class ReceptionClock {
public:
  ReceptionClock(std::optional<CivilDate> day, UtcSeconds now);

  // The reception time of the input's next beacon line.
  UtcSeconds timeOf(const LineShape& shape);
  // The input's next beacon line was received at a time known otherwise:
  // a line after it without a label stays with it.
  void knownLine(UtcSeconds received) { last_ = received; }

private:
  std::optional<CivilDate> day_;
  UtcSeconds now_;
  UtcSeconds last_;
};

}  // namespace quorvik1::archive
