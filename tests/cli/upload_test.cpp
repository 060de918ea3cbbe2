/*
 * Runs the upload command against local HTTP servers. The UploadCommand fixture writes a station
 * file found through XDG_CONFIG_HOME and fills its own archive with kPass through FrameAdder, so
 * each test starts with the same pending frames. upload() adds the archive, the server's address
 * and a timeout to the arguments. Tests script the server's reply by request index to cover a dry
 * run, rejected and failed requests, an uploader killed while waiting, and arguments or station
 * settings that stop it before anything is sent.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/frame_adder.h"
#include "program_runner.h"
#include "tests/support/local_http_server.h"

namespace quorvik1::testing {
namespace {

using test::HttpReply;
using test::LocalHttpServer;

// One pass as the listener heard it on 2026-12-01: eight beacon lines among
// the chatter, the third one suspect.
const std::vector<std::string> kPass = {
    "CQ CQ DE N0CALL N0CALL K",
    "12:34:00 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N",
    "12:34:29 QUORVIK1 BAAAAA 49N ZZZ KKDKDDCBDPPLNMQ DA8P",
    "12:34:58 QUORVIK1 BAAAAA 49N ZZZ JDCHDCBDAOLOMPM",
    "12:35:27 QUORVIK1 AAAAAA 59N ZZZ GKJCHJCBCMLNOPP DA9O",
    "QRM QRM ?? 5 5 E",
    "12:35:56 QUORVIK1 BAAAAA 48P ZZZ JGHJDFCBAOQNMML DA9O",
    "12:36:25 QUORVIK1 BAAAAA 39O ZZZ HGGGJDACDLMNPQO CA9Q",
    "12:36:54 QUORVIK1 AAAAAA 29N ZZZ CCCFCKCCCMMQQPM CA7P",
    "12:37:23 QUORVIK1 BAAAAA 38O ZZZ HFCHGDCAAPMOQQM BA7O",
};
// Ten lines minus two of chatter leave eight beacon lines; without the suspect one, seven are
// sent, and --include-suspect makes it eight.
constexpr std::size_t kCleanFrames = 7;

constexpr const char* kStation = "CALLSIGN = VK2ABC/P\nLATITUDE = -33.86785\nLONGITUDE = 151.20732\nNORAD_ID = 99901\n";

// A station and an archive of its own, for the program to find through
// XDG_CONFIG_HOME and --archive.
class UploadCommand : public ::testing::Test {
protected:
  // Lines are added in order, and finish is called after the last one, before any test runs upload
  // on the archive.
  UploadCommand() {
    std::filesystem::create_directories(folder_ / "config" / "quorvik1");
    writeBytes(folder_ / "config" / "quorvik1" / "station.ini", kStation);
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    archive::Archive archive(archivePath());
    archive::FrameAdder adder(
        archive, archive::Source::File,
        archive::ReceptionClock(archive::CivilDate{2026, 12, 1}, archive::startOfDay({2026, 12, 13})));
    for (const std::string& line : kPass) adder.line(line);
    adder.finish();
  }
  // The environment variable is process-wide, so it is removed when each test ends.
  ~UploadCommand() override { unsetenv("XDG_CONFIG_HOME"); }

  std::string archivePath() const { return (folder_ / "archive.sqlite").string(); }

  ProgramResult upload(const LocalHttpServer& server, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments{"upload", "--archive", archivePath(), "--url", server.url(), "--timeout", "0.7"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return runProgram(arguments);
  }

  ScratchFolder folder_;
};

// The value after "frame=" up to the next '&'; with no '&' after it, find gives npos and the
// substring runs to the end of the body.
std::string frame(const test::HttpRequest& request) {
  const auto start = request.body.find("frame=") + 6;
  return request.body.substr(start, request.body.find('&', start) - start);
}

TEST_F(UploadCommand, DryRunPrintsTheRequestsAndSendsNothing) {
  LocalHttpServer server([](std::size_t) { return HttpReply{}; });
  const ProgramResult result = upload(server, {"--dry-run"});
  // A dry run exits 1 though nothing failed, and the server must record no request.
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "quorvik1: dry run: 7 frames would be sent to " + server.url() + "; nothing sent\n");
  const std::string first =
      "POST " + server.url() +
      "\nContent-Type: application/x-www-form-urlencoded\n\n"
      "noradID=99901&source=VK2ABC%2FP&timestamp=2026-12-01T12%3A34%3A00.000Z"
      "&frame="
      "31323A33343A30302051554F5256494B31204141414141412033384F205A5A5A20464B4648444A4144414D504F515051204241374E"
      "&locator=longLat&longitude=151.20732E&latitude=33.86785S&version=quorvik1%20" QUORVIK1_VERSION "\n\n";
  // Only the first request is compared in full: the callsign's slash is sent as %2F, and the
  // station's -33.86785 goes out as 33.86785S.
  EXPECT_EQ(result.out.substr(0, first.size()), first);
  std::size_t requests = 0;
  // Counts each "POST " from one past the previous hit; one for each clean frame.
  for (std::size_t at = result.out.find("POST "); at != std::string::npos; at = result.out.find("POST ", at + 1))
    ++requests;
  EXPECT_EQ(requests, kCleanFrames);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(upload(server, {"--dry-run", "--include-suspect"}).err,
            "quorvik1: dry run: 8 frames would be sent to " + server.url() + "; nothing sent\n");
}

TEST_F(UploadCommand, CountsWhatWasSentRejectedAndLeftAndExitsOneWhileSomethingIsLeft) {
  {
    // Requests count from 0: 0, 2 and 3 succeed, 1 is rejected with 400, and 4 gets 500, which
    // stops the run, so frame 4 and the two after it, 3 of the 7, stay pending.
    LocalHttpServer failing([](std::size_t index) {
      if (index == 1) return HttpReply{HttpReply::Kind::Answer, 400, R"({"detail":"frame too short"})"};
      if (index == 4) return HttpReply{HttpReply::Kind::Answer, 500, "Server Error"};
      return HttpReply{};
    });
    const ProgramResult result = upload(failing);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err,
              "quorvik1: stopped: the server answered 500 Server Error; the rest waits for the next run\n"
              "quorvik1: 3 sent, 1 rejected, 3 left pending\n");
    EXPECT_EQ(result.out, "");
  }
  // The next run sends just those three and a third finds none, so the healthy server sees 3
  // requests in all.
  LocalHttpServer healthy([](std::size_t) { return HttpReply{}; });
  const ProgramResult second = upload(healthy);
  EXPECT_EQ(second.exitStatus, 0);
  EXPECT_EQ(second.err, "quorvik1: 3 sent, 0 rejected, 0 left pending\n");
  const ProgramResult third = upload(healthy);
  EXPECT_EQ(third.exitStatus, 0);
  EXPECT_EQ(third.err, "quorvik1: 0 sent, 0 rejected, 0 left pending\n");
  EXPECT_EQ(healthy.requests().size(), 3u);
}

TEST_F(UploadCommand, AnUploaderKilledMidQueueLeavesTheRestForTheNextRun) {
  std::vector<std::string> first;
  {
    // The fourth request is never answered; the uploader dies waiting.
    LocalHttpServer hanging([](std::size_t index) {
      // Request index 3 is never answered, and with a 60-second timeout the uploader is still
      // waiting when the scope ends.
      return index == 3 ? HttpReply{HttpReply::Kind::Hang, 0, ""} : HttpReply{};
    });
    LiveProgram uploader({"upload", "--archive", archivePath(), "--url", hanging.url(), "--timeout", "60"});
    // Four requests mean frames 0 to 2 were answered and frame 3 is in flight.
    ASSERT_TRUE(hanging.waitForRequests(4, std::chrono::seconds(20)));
    for (const auto& request : hanging.requests()) first.push_back(frame(request));
  }  // SIGKILL
  LocalHttpServer healthy([](std::size_t) { return HttpReply{}; });
  // 7 frames minus the 3 answered leave 4, and the one in flight comes first in the next run.
  const ProgramResult rest = upload(healthy);
  EXPECT_EQ(rest.exitStatus, 0);
  EXPECT_EQ(rest.err, "quorvik1: 4 sent, 0 rejected, 0 left pending\n");
  const auto requests = healthy.requests();
  ASSERT_EQ(requests.size(), 4u);
  // Only the frame in flight when the uploader died goes twice.
  EXPECT_EQ(frame(requests[0]), first[3]);
  for (std::size_t i = 0; i < 3; ++i) {
    for (const auto& request : requests) EXPECT_NE(frame(request), first[i]);
  }
}

TEST_F(UploadCommand, WhatCannotBeDoneIsSaidAndNothingIsSent) {
  LocalHttpServer server([](std::size_t) { return HttpReply{}; });
  const std::string missing = (folder_ / "none.sqlite").string();
  // Bad options exit with 2 and a missing archive with 1; each message follows the program name.
  const struct {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string message;
  } cases[] = {
      {{"upload", "--url", "http://db.example.org/api/"},
       2,
       "--url: 'http://db.example.org/api/' is plain http: frames go out over https only (http only to this machine)"},
      {{"upload", "--timeout", "0"}, 2, "--timeout needs seconds above 0 and up to 600, not '0'"},
      {{"upload", "--url"}, 2, "--url needs a value: the server's address"},
      {{"upload", "archive.sqlite"}, 2, "too many arguments for upload: 'archive.sqlite'"},
      {{"upload", "--csv"}, 2, "unknown option '--csv' for upload"},
      {{"upload", "--archive", missing}, 1, "no archive at '" + missing + "': nothing to share"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const ProgramResult result = runProgram(c.arguments);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.err, "quorvik1: " + c.message + "\n");
  }

  const std::string station = (folder_ / "config" / "quorvik1" / "station.ini").string();
  // A latitude written as '33.9S' is refused, so the station counts as not set up and no request
  // reaches the server.
  writeBytes(station, "CALLSIGN = VK2ABC\nLATITUDE = 33.9S\nLONGITUDE = 151.2\nNORAD_ID = 99901\n");
  const ProgramResult unset = upload(server);
  EXPECT_EQ(unset.exitStatus, 1);
  EXPECT_EQ(unset.err,
            "quorvik1: " + station +
                ": line 2: LATITUDE needs decimal degrees from -90 to 90 (north positive), not '33.9S'\n"
                "quorvik1: the station is not set up: set LATITUDE and LONGITUDE (0, 0 counts as unset) in '" +
                station + "'\n");
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace quorvik1::testing
