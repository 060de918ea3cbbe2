/*
 * Builds the urlencoded form that shares one frame. uploadFormBody fills eight fixed fields from
 * the station and the frame: it hexes the frame's bytes with upperHex, formats the reception time
 * with utcTimestamp and the position with hemispheric, then percent-encodes every value and joins
 * the name=value pairs with "&".
 */
#include "sharing/upload_request.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace quorvik1::sharing {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Two uppercase digits per byte, high nibble first: the bytes 0x0A 0xFF give "0AFF".
std::string upperHex(std::string_view bytes) {
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex += kHexDigits[byte >> 4];
    hex += kHexDigits[byte & 0xf];
  }
  return hex;
}

bool isUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Five decimals (about a metre) and the hemisphere, as 33.86785S; to_chars
// keeps the point whatever the locale.
std::string hemispheric(double degrees, char positive, char negative) {
  std::array<char, 32> buffer{};
  // The sign is dropped and shown as the letter: -33.867851 with 'N' and 'S' gives "33.86785S"; 0
  // and -0.0 take the positive letter, as neither is below zero.
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(degrees), std::chars_format::fixed, 5);
  return std::string(buffer.data(), result.ptr) + (degrees < 0 ? negative : positive);
}

}  // namespace

// For example, "a b/+" becomes "a%20b%2F%2B". The reserve is only a lower bound, since each
// encoded byte grows to three.
std::string percentEncoded(std::string_view text) {
  std::string encoded;
  encoded.reserve(text.size());
  for (const char c : text) {
    if (isUnreserved(c)) {
      encoded += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      encoded += '%';
      encoded += kHexDigits[byte >> 4];
      encoded += kHexDigits[byte & 0xf];
    }
  }
  return encoded;
}

std::string utcTimestamp(ReceptionTime time) {
  using namespace std::chrono;
  // floor rather than truncation keeps times before the epoch on the right day; time - day is the
  // millisecond offset within it, so 1500 ms after midnight gives ...T00:00:01.500Z.
  const auto day = floor<days>(time);
  const year_month_day date(day);
  const hh_mm_ss clock(time - day);
  std::array<char, 40> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return buffer.data();
}

std::string uploadFormBody(const StationSettings& station, const FrameToShare& frame, std::string_view version) {
  // value_or(0) only supplies text; a complete station has all three values set.
  const std::array<std::pair<std::string_view, std::string>, 8> fields{{
      {"noradID", std::to_string(station.noradId.value_or(0))},
      {"source", station.callsign},
      {"timestamp", utcTimestamp(frame.received)},
      {"frame", upperHex(frame.line)},
      {"locator", "longLat"},
      {"longitude", hemispheric(station.longitude.value_or(0), 'E', 'W')},
      {"latitude", hemispheric(station.latitude.value_or(0), 'N', 'S')},
      {"version", "quorvik1 " + std::string(version)},
  }};
  std::string body;
  for (const auto& [name, value] : fields) {
    // "&" goes only between pairs; the literal names need no encoding, and the hex frame passes
    // percentEncoded unchanged.
    if (!body.empty()) body += '&';
    body += name;
    body += '=';
    body += percentEncoded(value);
  }
  return body;
}

}  // namespace quorvik1::sharing
