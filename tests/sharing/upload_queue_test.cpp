/*
 * Tests the upload queue kept in the archive database and the Uploader that drains it through
 * HttpPoster. Each fixture archive holds five frames of one pass, one of them suspect. UploadQueue
 * picks what to send; Uploader posts each frame in order and records a state, the server's answer
 * and an attempt count, which kept reads back with SQL. A run stops at the first answer that is
 * neither acceptance nor rejection, leaving the rest pending, and a version 1 archive gains the
 * queue with its old frames pending.
 */
#include "sharing/upload_queue.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

#include "archive/frame_adder.h"
#include "sharing/uploader.h"
#include "tests/support/local_http_server.h"
#include "tests/support/scratch_folder.h"

namespace quorvik1::sharing {
namespace {

using test::HttpReply;
using test::LocalHttpServer;

constexpr std::chrono::milliseconds kShortTimeout{700};

// Suspect frames are left out of a run unless the choice sets includeSuspect.
const std::vector<std::string> kPass = {
    "2026-12-01 12:34:00 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N",
    "2026-12-01 12:34:29 QUORVIK1 BAAAAA 49N ZZZ KKDKDDCBDPPLNMQ DA8P",
    "2026-12-01 12:34:58 QUORVIK1 BAAAAA 49N ZZZ",  // suspect: symbols missing
    "2026-12-01 12:35:27 QUORVIK1 AAAAAA 59N ZZZ GKJCHJCBCMLNOPP DA9O",
    "2026-12-01 12:35:56 QUORVIK1 BAAAAA 48P ZZZ JGHJDFCBAOQNMML DA9O",
};

StationSettings stationSettings(const std::string& url) {
  StationSettings station;
  station.callsign = "VK2ABC/P";
  station.latitude = -33.86785;
  station.longitude = 151.20732;
  station.noradId = 99901;
  station.uploadUrl = url;
  return station;
}

// The fields of a form body, decoded.
std::map<std::string, std::string> formFields(const std::string& body) {
  std::map<std::string, std::string> fields;
  std::size_t start = 0;
  while (start < body.size()) {
    // find gives npos when no '&' is left, and min clamps the end to the body size.
    const std::size_t end = std::min(body.find('&', start), body.size());
    const std::string pair = body.substr(start, end - start);
    std::string value;
    // Starts just after the first '='; with no '=', npos + 1 wraps to 0 and the whole pair becomes
    // the value.
    for (std::size_t i = pair.find('=') + 1; i < pair.size(); ++i) {
      // For %2F, stoi reads 2F in base 16 as 47, a slash, and the next line skips the two hex
      // digits.
      value += pair[i] == '%' ? static_cast<char>(std::stoi(pair.substr(i + 1, 2), nullptr, 16)) : pair[i];
      if (pair[i] == '%') i += 2;
    }
    fields[pair.substr(0, pair.find('='))] = value;
    start = end + 1;
  }
  return fields;
}

// The beacon line a request carries, from its hex.
std::string lineOf(const test::HttpRequest& request) {
  // at throws if the body has no frame field, which fails the test.
  const std::string hex = formFields(request.body).at("frame");
  std::string line;
  // Reads the hex two digits at a time; an odd last digit is dropped.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    line += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return line;
}

class UploadQueueTest : public testing::Test {
protected:
  // folder_ is declared before archive_ and queue_, so the folder exists before the archive opens;
  // the frames are added in the body, after all three members are built.
  UploadQueueTest() : archive_(folder_ / "archive.sqlite") {
    // These lines begin with their own date, and the clock here is given none.
    archive::FrameAdder adder(archive_, archive::Source::File,
                              archive::ReceptionClock(std::nullopt, archive::startOfDay({2026, 12, 13})));
    for (const std::string& line : kPass) adder.line(line);
    adder.finish();
  }

  // A new Uploader per call on the shared queue_, so only state kept in the archive carries from
  // one run to the next.
  UploadTally run(const LocalHttpServer& server, const QueueChoice& choice = {}) {
    Uploader uploader(queue_, stationSettings(server.url()), HttpPoster(kShortTimeout), "0.2.0");
    return uploader.run(choice);
  }

  // The state, answer and attempts the archive keeps for the line.
  std::tuple<int, std::string, int> kept(const std::string& line) {
    // The result stays -1, empty and 0 when the line has no upload row.
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(archive_.database(),
                       "SELECT u.state, u.answer, u.attempts FROM uploads u JOIN frames f ON f.id = u.frame"
                       " WHERE f.line = ?1",
                       -1, &statement, nullptr);
    // The line column holds blobs, and in SQLite a text value never equals a blob, so the line is
    // bound as a blob.
    sqlite3_bind_blob(statement, 1, line.data(), static_cast<int>(line.size()), SQLITE_TRANSIENT);
    std::tuple<int, std::string, int> result{-1, "", 0};
    if (sqlite3_step(statement) == SQLITE_ROW) {
      // sqlite3_column_blob gives null for an empty value, so null is replaced before the byte
      // count is applied.
      const auto* answer = static_cast<const char*>(sqlite3_column_blob(statement, 1));
      result = {
          sqlite3_column_int(statement, 0),
          std::string(answer == nullptr ? "" : answer, static_cast<std::size_t>(sqlite3_column_bytes(statement, 1))),
          sqlite3_column_int(statement, 2)};
    }
    sqlite3_finalize(statement);
    return result;
  }

  test::ScratchFolder folder_;
  archive::Archive archive_;
  UploadQueue queue_{archive_};
};

TEST_F(UploadQueueTest, EachCleanFrameGoesOnceInOrderAndARejectionIsKept) {
  // Index 1 is the second request, which gets the 400; every other request gets the default reply,
  // which the run counts as sent.
  LocalHttpServer server([](std::size_t index) {
    return index == 1 ? HttpReply{HttpReply::Kind::Answer, 400, R"({"frame":["not hex"]})"} : HttpReply{};
  });
  const UploadTally first = run(server);
  // The four clean frames went out: three accepted and the second rejected; a rejection is a
  // verdict, so the run goes on.
  EXPECT_EQ(first.sent, 3u);
  EXPECT_EQ(first.rejected, 1u);
  EXPECT_FALSE(first.stoppedBecause);

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(lineOf(requests[0]), kPass[0]);
  EXPECT_EQ(lineOf(requests[1]), kPass[1]);
  EXPECT_EQ(lineOf(requests[2]), kPass[3]);  // the suspect line stays home
  EXPECT_EQ(lineOf(requests[3]), kPass[4]);
  const auto fields = formFields(requests[2].body);
  EXPECT_EQ(fields.at("timestamp"), "2026-12-01T12:35:27.000Z");
  EXPECT_EQ(fields.at("source"), "VK2ABC/P");
  EXPECT_EQ(fields.at("noradID"), "99901");
  // The sign becomes a hemisphere letter: -33.86785 is sent as 33.86785S and 151.20732 as
  // 151.20732E.
  EXPECT_EQ(fields.at("latitude"), "33.86785S");
  EXPECT_EQ(fields.at("longitude"), "151.20732E");
  EXPECT_EQ(fields.at("locator"), "longLat");
  EXPECT_EQ(fields.at("version"), "quorvik1 0.2.0");

  // The rejected frame holds state 2, the status and body joined by a space, and one attempt; the
  // accepted one holds state 1.
  EXPECT_EQ(kept(kPass[1]), std::make_tuple(2, std::string(R"(400 {"frame":["not hex"]})"), 1));
  EXPECT_EQ(std::get<0>(kept(kPass[0])), 1);
  // With the default choice, the unsent suspect frame does not count as pending.
  EXPECT_EQ(queue_.counts({}).pending, 0u);
  EXPECT_EQ(queue_.counts({}).accepted, 3u);
  EXPECT_EQ(queue_.counts({}).rejected, 1u);

  // Nothing is sent twice; the rejected frame and the suspect one only when asked.
  EXPECT_EQ(run(server).sent, 0u);
  EXPECT_EQ(server.requests().size(), 4u);
  // retryRejected resends only the rejected frame, and its attempt count rises to 2.
  EXPECT_EQ(run(server, {.includeSuspect = false, .retryRejected = true}).sent, 1u);
  EXPECT_EQ(lineOf(server.requests().back()), kPass[1]);
  EXPECT_EQ(std::get<2>(kept(kPass[1])), 2);
  // includeSuspect alone sends just the suspect frame; the once rejected frame, now accepted, is
  // not sent again.
  EXPECT_EQ(run(server, {.includeSuspect = true, .retryRejected = false}).sent, 1u);
  EXPECT_EQ(lineOf(server.requests().back()), kPass[2]);
  EXPECT_EQ(server.requests().size(), 6u);
}

TEST_F(UploadQueueTest, NoVerdictStopsTheRunAndTheFrameWaitsForTheNext) {
  const struct {
    const char* name;
    HttpReply trouble;
    const char* reason;  // what the tally says, in part
  } cases[] = {
      {"server error", {HttpReply::Kind::Answer, 503, "busy"}, "the server answered 503 busy"},
      {"hangs", {HttpReply::Kind::Hang, 0, ""}, "timed out"},
      {"closes mid-answer", {HttpReply::Kind::CloseMidAnswer, 201, R"({"id":)"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchFolder folder;
    archive::Archive archive(folder / "archive.sqlite");
    {
      archive::FrameAdder adder(archive, archive::Source::File,
                                archive::ReceptionClock(std::nullopt, archive::startOfDay({2026, 12, 13})));
      for (const std::string& line : kPass) adder.line(line);
      adder.finish();
    }
    UploadQueue queue(archive);
    {
      // Only the second request meets trouble, so the first frame is accepted and the run stops at
      // the second.
      LocalHttpServer troubled([&c](std::size_t index) { return index == 1 ? c.trouble : HttpReply{}; });
      Uploader uploader(queue, stationSettings(troubled.url()), HttpPoster(kShortTimeout), "0.2.0");
      const UploadTally tally = uploader.run({});
      EXPECT_EQ(tally.sent, 1u);
      ASSERT_TRUE(tally.stoppedBecause);
      // The close mid-answer case gives an empty reason, which find matches at 0, so it only
      // checks that some reason exists.
      EXPECT_NE(tally.stoppedBecause->find(c.reason), std::string::npos) << *tally.stoppedBecause;
      EXPECT_EQ(troubled.requests().size(), 2u);  // nothing after the trouble
      // The troubled frame and the two clean ones after it stay pending; the suspect frame is not
      // among them.
      EXPECT_EQ(queue.counts({}).pending, 3u);
    }
    // A healthy server picks up from the frame that got no verdict.
    LocalHttpServer healthy([](std::size_t) { return HttpReply{}; });
    Uploader uploader(queue, stationSettings(healthy.url()), HttpPoster(kShortTimeout), "0.2.0");
    EXPECT_EQ(uploader.run({}).sent, 3u);
    ASSERT_EQ(healthy.requests().size(), 3u);
    EXPECT_EQ(lineOf(healthy.requests()[0]), kPass[1]);
    EXPECT_EQ(queue.counts({}).pending, 0u);
  }
}

TEST(UploadQueueMigration, AnArchiveFromBeforeSharingGainsTheQueueWithEveryFramePending) {
  test::ScratchFolder folder;
  const std::filesystem::path path = folder / "archive.sqlite";
  {
    // A version 1 archive as the first archiving release wrote it.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // Builds the old layout by hand, a frames table only and user_version 1, so opening it with
    // Archive must add what sharing needs.
    sqlite3_exec(db,
                 "PRAGMA application_id = 1364609841; PRAGMA journal_mode = WAL;"
                 "CREATE TABLE frames (id INTEGER PRIMARY KEY, line BLOB NOT NULL, source INTEGER NOT NULL,"
                 " clean INTEGER NOT NULL, tone REAL, confidence REAL);"
                 "INSERT INTO frames VALUES (1000 << 29, CAST('x' AS BLOB), 1, 1, NULL, NULL);"
                 "PRAGMA user_version = 1;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  archive::Archive archive(path);
  UploadQueue queue(archive);
  // The single old frame comes out pending.
  EXPECT_EQ(queue.counts({}).pending, 1u);
  const std::optional<QueuedFrame> next = queue.next({}, 0);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->frame.line, "x");
  // The test expects the received time to come from the id: an id of 1000 shifted left by 29 reads
  // as 1000 seconds after the epoch.
  EXPECT_EQ(utcTimestamp(next->frame.received), "1970-01-01T00:16:40.000Z");
}

}  // namespace
}  // namespace quorvik1::sharing
