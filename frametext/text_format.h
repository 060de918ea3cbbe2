#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvik1 {

// Appenders that write straight into an output buffer, allocating nothing
// once the buffer has room.

// The shortest text that reads back to the same double, with a point
// whatever the locale.
void appendShortest(std::string& out, double value);

// Fifteen significant digits: the decimal the calibration meant, without the
// binary noise of the product ("15.35" where shortest gives
// "15.350000000000001"), still with a point whatever the locale.
void appendSignificant(std::string& out, double value);

void appendInteger(std::string& out, std::uint64_t value);

// The finite decimal number that is the whole of text, read with a point
// whatever the locale; none for anything else (blanks, "inf", "1e999").
std::optional<double> readDecimal(std::string_view text);

// Whether text reads the same in every format, with no escape or quotes:
// printable ASCII other than blanks, quotes, backslashes and commas, as a
// time label usually is.
bool isPlainText(std::string_view text);

// A JSON string: quotes, backslashes and control characters escaped, other
// text (valid UTF-8) copied.
void appendJsonString(std::string& out, std::string_view text);

// An RFC 4180 field: quoted, with inner quotes doubled, when it holds a
// comma, a quote, CR or LF, or begins or ends with a blank.
void appendCsvField(std::string& out, std::string_view text);

// Text for a terminal: control characters (C0, DEL and C1) are written as
// backslash escapes, so that a received line cannot steer the terminal.
void appendPrintable(std::string& out, std::string_view text);

}  // namespace quorvik1
