#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvik1::archive {

// Seconds since 1970-01-01T00:00:00Z, leap seconds left out as everywhere.
using UtcSeconds = std::int64_t;

// The span of reception times the archive holds: a frame's id keeps its
// time in 34 bits, which reach into the 26th century.
inline constexpr UtcSeconds kEarliest = 0;
inline constexpr UtcSeconds kLatest = UtcSeconds{1} << 34;  // the first time past it

inline constexpr UtcSeconds kSecondsPerDay = 86400;

struct CivilDate {
  int year = 1970;
  int month = 1;
  int day = 1;
  bool operator==(const CivilDate&) const = default;
};

// Midnight of date, UTC.
UtcSeconds startOfDay(const CivilDate& date);
CivilDate dateOf(UtcSeconds time);

// "YYYY-MM-DD" for a real day within the archive's span.
std::optional<CivilDate> parseDate(std::string_view text);

// "YYYY-MM-DD" (its midnight) or "YYYY-MM-DDThh:mm[:ss]Z".
std::optional<UtcSeconds> parseUtcTime(std::string_view text);

// "YYYY-MM-DDThh:mm:ssZ".
void appendUtcTime(std::string& out, UtcSeconds time);
std::string utcTimeText(UtcSeconds time);

// Now, from the system clock.
UtcSeconds utcNow();

}  // namespace quorvik1::archive
