/*
 * Checks the upload form body for one received frame by splitting it back into fields, as a
 * form-reading server would, and comparing each decoded value. Every case must yield exactly eight
 * fields. Three of them (noradID, locator and version) are the same in every case, and the rest
 * come from the case table. Two more tests fix the set of bytes left unencoded, and show that
 * coordinates keep a point as the decimal mark under a locale that uses a comma.
 */
#include "sharing/upload_request.h"

#include <gtest/gtest.h>

#include <clocale>
#include <map>

namespace quorvik1::sharing {
namespace {

using std::chrono::milliseconds;

// The body split back into its fields, each decoded, as a server reads it.
std::map<std::string, std::string> formFields(const std::string& body) {
  std::map<std::string, std::string> fields;
  std::size_t start = 0;
  // The loop runs one step past the last '&'. When end reaches body.size(), start becomes size()+1
  // and the loop stops, so the final pair is read too.
  while (start <= body.size()) {
    const std::size_t end = std::min(body.find('&', start), body.size());
    const std::string pair = body.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    std::string value;
    for (std::size_t i = equals + 1; i < pair.size(); ++i) {
      if (pair[i] == '%') {
        // %XX becomes one byte from its two hex digits, and i += 2 together with the loop's ++i
        // steps past them.
        value += static_cast<char>(std::stoi(pair.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        EXPECT_NE(pair[i], '+') << "a plus would read as a space";
        value += pair[i];
      }
    }
    fields[pair.substr(0, equals)] = value;
    start = end + 1;
  }
  return fields;
}

StationSettings stationSettings(std::string callsign, double latitude, double longitude) {
  StationSettings station;
  station.callsign = std::move(callsign);
  station.latitude = latitude;
  station.longitude = longitude;
  station.noradId = 99901;
  return station;
}

// Coordinates are the absolute value with five decimals and a hemisphere letter: -33.86785 gives
// 33.86785S, 41.714776 rounds to 41.71478N, and a longitude of 0 counts as east. Each frame byte
// becomes two upper-case hex digits, so "a\xff" gives 61FF.
TEST(UploadRequest, BodiesCarryEveryFieldAsTheServerReadsIt) {
  const struct {
    const char* name;
    StationSettings station;
    FrameToShare frame;
    std::map<std::string, std::string> expected;  // the fields that differ from case to case
  } cases[] = {
      {"southern and eastern",
       stationSettings("VK2ABC", -33.86785, 151.20732),
       {ReceptionTime(milliseconds(1496666096789)), "12:34 QUORVIK1 AB"},
       {{"source", "VK2ABC"},
        {"timestamp", "2017-06-05T12:34:56.789Z"},
        {"frame", "31323A33342051554F5256494B31204142"},
        {"latitude", "33.86785S"},
        {"longitude", "151.20732E"}}},
      {"northern and western, rounded to five places",
       stationSettings("W1AW", 41.714776, -72.727260),
       {ReceptionTime(milliseconds(0)), "x"},
       {{"timestamp", "1970-01-01T00:00:00.000Z"}, {"latitude", "41.71478N"}, {"longitude", "72.72726W"}}},
      {"a slash, a plus, a space and an ampersand arrive intact",
       stationSettings("DL/VK2ABC+1 a&b=c", 0.5, 0),
       {ReceptionTime(milliseconds(1)), "a\xff"},
       {{"source", "DL/VK2ABC+1 a&b=c"},
        {"timestamp", "1970-01-01T00:00:00.001Z"},
        {"frame", "61FF"},
        {"latitude", "0.50000N"},
        {"longitude", "0.00000E"}}},
      {"non-ASCII callsign",
       stationSettings("ÖE1XYZ", 48.2, 16.37),
       {ReceptionTime(milliseconds(4102444799999)), ""},
       {{"source", "ÖE1XYZ"}, {"timestamp", "2099-12-31T23:59:59.999Z"}, {"frame", ""}}},
  };
  for (const auto& c : cases) {
    const std::map<std::string, std::string> fields = formFields(uploadFormBody(c.station, c.frame, "0.2.0"));
    // The eight are source, timestamp, frame, latitude, longitude and the three fixed fields
    // below; an unescaped '&' in the third case's callsign would add a field.
    EXPECT_EQ(fields.size(), 8u) << c.name;
    EXPECT_EQ(fields.at("noradID"), "99901") << c.name;
    EXPECT_EQ(fields.at("locator"), "longLat") << c.name;
    EXPECT_EQ(fields.at("version"), "quorvik1 0.2.0") << c.name;
    for (const auto& [name, value] : c.expected) EXPECT_EQ(fields.at(name), value) << c.name << ": " << name;
  }
}

TEST(UploadRequest, EncodingKeepsOnlyUnreservedBytes) {
  EXPECT_EQ(percentEncoded("Az09-._~"), "Az09-._~");
  // Every byte outside letters, digits and -._~ becomes %XX with upper-case hex, bytes from 0x80
  // up included.
  EXPECT_EQ(percentEncoded("/+ &=%\n\x80"), "%2F%2B%20%26%3D%25%0A%80");
}

TEST(UploadRequest, NumbersIgnoreTheLocale) {
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  const auto fields =
      formFields(uploadFormBody(stationSettings("X", -1.5, 2.25), {ReceptionTime(milliseconds(0)), ""}, "1"));
  // The C locale is put back as soon as the body is built, so later tests do not run under the
  // German locale.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(fields.at("latitude"), "1.50000S");
  EXPECT_EQ(fields.at("longitude"), "2.25000E");
}

}  // namespace
}  // namespace quorvik1::sharing
