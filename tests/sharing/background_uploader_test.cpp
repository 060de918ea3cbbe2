/*
 * Tests the background uploader and the Backoff that spaces out its retries. The uploader reads
 * unsent frames from an archive file and posts them to a local HTTP server on its own thread.
 * Frames are written with a FrameAdder before or while it runs; framesArrived prompts it to look
 * again, and finish or destruction ends its thread. Reports gathers its status lines under a lock
 * because they come from that thread.
 */
#include "sharing/background_uploader.h"

#include <gtest/gtest.h>

#include <mutex>

#include "archive/frame_adder.h"
#include "sharing/backoff.h"
#include "tests/support/local_http_server.h"
#include "tests/support/scratch_folder.h"

namespace quorvik1::sharing {
namespace {

using namespace std::chrono_literals;
using test::HttpReply;
using test::LocalHttpServer;

// Opens the archive file anew on each call and adds the lines as live frames under a fixed
// reception clock, so a later call appends to what an earlier one wrote.
void add(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  archive::Archive archive(path);
  archive::FrameAdder adder(
      archive, archive::Source::Live,
      archive::ReceptionClock(archive::CivilDate{2026, 12, 1}, archive::startOfDay({2026, 12, 13})));
  for (const std::string& line : lines) adder.line(line);
  adder.finish();
}

const std::vector<std::string> kFirst = {
    "12:34:00 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N",
    "12:34:29 QUORVIK1 BAAAAA 49N ZZZ KKDKDDCBDPPLNMQ DA8P",
};
const std::vector<std::string> kLater = {"12:35:27 QUORVIK1 AAAAAA 59N ZZZ GKJCHJCBCMLNOPP DA9O"};

// Fills in a complete station so upload is not held back by a missing setting, and points it at
// the given local server.
BackgroundUploader::Setup setupFor(const std::filesystem::path& path, const LocalHttpServer& server) {
  BackgroundUploader::Setup setup;
  setup.archivePath = path;
  setup.station.callsign = "VK2ABC";
  setup.station.latitude = -33.9;
  setup.station.longitude = 151.2;
  setup.station.noradId = 99901;
  setup.station.uploadUrl = server.url();
  setup.version = "0.2.0";
  return setup;
}

// What the uploader told, gathered from its thread.
class Reports {
public:
  // The callback captures this, so the Reports object must outlive the uploader that calls it.
  std::function<void(const std::string&)> sink() {
    return [this](const std::string& line) {
      const std::lock_guard lock(mutex_);
      lines_.push_back(line);
    };
  }
  // Returns a copy taken under the lock, so the caller can read it while the uploader thread keeps
  // appending.
  std::vector<std::string> lines() {
    const std::lock_guard lock(mutex_);
    return lines_;
  }

private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

TEST(BackgroundUploader, SendsWhatWaitsAtOnceAndWhatArrivesLater) {
  test::ScratchFolder folder;
  add(folder / "archive.sqlite", kFirst);
  LocalHttpServer server([](std::size_t) { return HttpReply{}; });
  Reports reports;
  BackgroundUploader uploader(setupFor(folder / "archive.sqlite", server), reports.sink());
  // Two requests, one per frame of kFirst, show that frames already waiting go out without any
  // prompt.
  ASSERT_TRUE(server.waitForRequests(2, 10s));
  add(folder / "archive.sqlite", kLater);
  uploader.framesArrived();
  ASSERT_TRUE(server.waitForRequests(3, 10s));
  // Told again with nothing new: nothing goes twice.
  uploader.framesArrived();
  // finish comes before the requests are read, so the uploader thread has stopped and the count of
  // three is final.
  uploader.finish();
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[0].body, requests[1].body);
  EXPECT_NE(requests[1].body, requests[2].body);
  EXPECT_NE(requests[0].body, requests[2].body);
  // The later frame may have joined the first run or made a second one.
  const std::vector<std::string> told = reports.lines();
  // Two frames may be posted before the third is added, giving two report lines, or all three in
  // one pass, giving one.
  EXPECT_TRUE(told == std::vector<std::string>{"shared with the network: 3 sent, 0 rejected"} ||
              told == (std::vector<std::string>{"shared with the network: 2 sent, 0 rejected",
                                                "shared with the network: 1 sent, 0 rejected"}))
      << ::testing::PrintToString(told);
}

TEST(BackgroundUploader, AFailureIsWaitedOutAndAHangDoesNotHoldUpTheEnd) {
  test::ScratchFolder folder;
  add(folder / "archive.sqlite", kFirst);
  Reports reports;
  {
    LocalHttpServer failing([](std::size_t) { return HttpReply{HttpReply::Kind::Answer, 502, "Bad Gateway"}; });
    BackgroundUploader uploader(setupFor(folder / "archive.sqlite", failing), reports.sink());
    // A 502 is no verdict, so the frame stays pending and the uploader waits before trying again.
    ASSERT_TRUE(failing.waitForRequests(1, 10s));
    add(folder / "archive.sqlite", kLater);
    uploader.framesArrived();
    // 300 ms is far below the 30 s wait, so a single request shows that framesArrived did not cut
    // the wait short.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(failing.requests().size(), 1u);  // waiting out the failure
  }
  // The uploader was destroyed at the end of the block, so its first report is already in place.
  ASSERT_FALSE(reports.lines().empty());
  EXPECT_EQ(reports.lines().front(),
            "shared with the network: 0 sent, 0 rejected; the rest left pending (the server answered 502 Bad Gateway),"
            " next try in 30 s");

  // This server never answers, so a post can end only by its own time-out or by the uploader being
  // torn down.
  LocalHttpServer hanging([](std::size_t) { return HttpReply{HttpReply::Kind::Hang, 0, ""}; });
  const auto start = std::chrono::steady_clock::now();
  {
    BackgroundUploader uploader(setupFor(folder / "archive.sqlite", hanging), reports.sink());
    ASSERT_TRUE(hanging.waitForRequests(1, 10s));
  }
  // The 30 s time-out is not waited out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST(Backoff, DoublesUpToAnHourAndStartsAgainAfterASuccess) {
  Backoff backoff;
  std::vector<long> waits;
  // Nine failures in a row: the wait doubles from 30 s, and since 1920 doubled would be 3840 it is
  // held at 3600, where it stays.
  for (int i = 0; i < 9; ++i) waits.push_back(static_cast<long>(backoff.afterFailure().count()));
  EXPECT_EQ(waits, (std::vector<long>{30, 60, 120, 240, 480, 960, 1920, 3600, 3600}));
  // A reset after a success drops the wait back to the first step.
  backoff.reset();
  EXPECT_EQ(backoff.afterFailure().count(), 30);
}

}  // namespace
}  // namespace quorvik1::sharing
