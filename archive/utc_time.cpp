/*
 * Converts between civil dates, Unix seconds and the fixed date and time texts the archive reads
 * and writes, using std::chrono's calendar for day arithmetic. Parsing checks positions and digits
 * by hand, then lets chrono confirm that the day exists, and keeps only days whose midnight lies
 * in [kEarliest, kLatest). Formatting writes digits into a fixed template.
 */
#include "archive/utc_time.h"

#include <chrono>

namespace quorvik1::archive {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number written by the digits text[at, at + count), -1 when one is no
// digit.
int number(std::string_view text, std::size_t at, std::size_t count) {
  int number = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    // Callers check the text's length first, so every index is in range, and four digits at most
    // cannot overflow.
    if (!isDigit(text[i])) return -1;
    number = number * 10 + (text[i] - '0');
  }
  return number;
}

bool inSpan(UtcSeconds time) { return time >= kEarliest && time < kLatest; }

}  // namespace

UtcSeconds startOfDay(const CivilDate& date) {
  const sys_days days{year{date.year} / month{static_cast<unsigned>(date.month)} /
                      day{static_cast<unsigned>(date.day)}};
  return static_cast<UtcSeconds>(days.time_since_epoch().count()) * kSecondsPerDay;
}

CivilDate dateOf(UtcSeconds time) {
  // This is floor division, so a negative time falls on the day before. For example, -1 gives (-1
  // - 86399) / 86400 = -1, which is 1969-12-31, where plain division would give 0.
  const UtcSeconds days = time >= 0 ? time / kSecondsPerDay : (time - kSecondsPerDay + 1) / kSecondsPerDay;
  const year_month_day date{sys_days{std::chrono::days{days}}};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

std::optional<CivilDate> parseDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const int y = number(text, 0, 4);
  const int m = number(text, 5, 2);
  const int d = number(text, 8, 2);
  if (y < 0 || m < 0 || d < 0) return std::nullopt;
  // ok() rejects days that do not exist, such as a 29th of February in a common year, or month 13.
  const year_month_day date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  if (!date.ok()) return std::nullopt;
  const CivilDate civil{y, m, d};
  if (!inSpan(startOfDay(civil))) return std::nullopt;
  return civil;
}

std::optional<UtcSeconds> parseUtcTime(std::string_view text) {
  // A text shorter than ten characters gives a short substring, which parseDate rejects by its
  // length.
  const std::optional<CivilDate> date = parseDate(text.substr(0, 10));
  if (!date) return std::nullopt;
  if (text.size() == 10) return startOfDay(*date);
  // "Thh:mmZ" or "Thh:mm:ssZ"
  if ((text.size() != 17 && text.size() != 20) || text[10] != 'T' || text[13] != ':' || text.back() != 'Z') {
    return std::nullopt;
  }
  const int h = number(text, 11, 2);
  const int m = number(text, 14, 2);
  int s = 0;
  // With seconds the text is 20 characters long and position 16 must be ':'. Otherwise -1 makes
  // the range check refuse it.
  if (text.size() == 20) s = text[16] == ':' ? number(text, 17, 2) : -1;
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return std::nullopt;
  return startOfDay(*date) + h * 3600 + m * 60 + s;
}

// Digit by digit: an export writes this for every frame, and a formatted
// print was a fifth of its time.
void appendUtcTime(std::string& out, UtcSeconds time) {
  const CivilDate date = dateOf(time);
  // Seconds since midnight, 0 to 86399, from which the hour, minute and second are cut.
  const auto ofDay = static_cast<int>(time - startOfDay(date));
  char text[] = "0000-00-00T00:00:00Z";
  const auto put = [&text](std::size_t at, int number, int digits) {
    // Fills digits from the right. For example, put(11, 7, 2) writes '7' at 12, then '0' at 11,
    // giving "07".
    for (std::size_t i = at + static_cast<std::size_t>(digits); i > at; number /= 10)
      text[--i] = static_cast<char>('0' + number % 10);
  };
  put(0, date.year, 4);
  put(5, date.month, 2);
  put(8, date.day, 2);
  put(11, ofDay / 3600, 2);
  put(14, ofDay / 60 % 60, 2);
  put(17, ofDay % 60, 2);
  // sizeof also counts the template's terminating null, which is left out.
  out.append(text, sizeof text - 1);
}

std::string utcTimeText(UtcSeconds time) {
  std::string text;
  appendUtcTime(text, time);
  return text;
}

UtcSeconds utcNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace quorvik1::archive
