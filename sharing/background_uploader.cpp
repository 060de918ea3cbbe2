/*
 * The constructor starts a thread running work, which opens its own archive connection and waits
 * on wake_ for framesArrived, finish or the destructor. Each wake runs the uploader unless the
 * archive's data version is unchanged since the last run that emptied the queue. A run that stops
 * early starts a Backoff wait, which ignores arrivals. finish allows one last run and then joins;
 * the destructor sets stopping_, which also cancels the request in flight.
 */
#include "sharing/background_uploader.h"

#include <optional>

#include "archive/archive_error.h"
#include "sharing/backoff.h"
#include "sharing/uploader.h"

namespace quorvik1::sharing {
namespace {

using Clock = std::chrono::steady_clock;

std::string tallyText(const UploadTally& tally) {
  // For example "shared with the network: 3 sent, 1 rejected".
  return "shared with the network: " + std::to_string(tally.sent) + " sent, " + std::to_string(tally.rejected) +
         " rejected";
}

}  // namespace

BackgroundUploader::BackgroundUploader(Setup setup, std::function<void(const std::string&)> report)
    : setup_(std::move(setup)), report_(std::move(report)), thread_([this] { work(); }) {}

BackgroundUploader::~BackgroundUploader() {
  {
    const std::lock_guard lock(mutex_);
    // It is set under the mutex so a waiter cannot test its predicate and then miss the notify. It
    // is atomic because the poster and the uploader's go-on test read it without the lock.
    stopping_ = true;
  }
  wake_.notify_all();
  // Once finish has joined, the thread is no longer joinable and is not joined a second time.
  if (thread_.joinable()) thread_.join();
}

void BackgroundUploader::framesArrived() {
  {
    const std::lock_guard lock(mutex_);
    arrived_ = true;
  }
  wake_.notify_all();
}

void BackgroundUploader::finish() {
  {
    const std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundUploader::work() {
  try {
    archive::Archive archive(setup_.archivePath);
    UploadQueue queue(archive);
    Uploader uploader(queue, setup_.station, HttpPoster(setup_.timeout, &stopping_), setup_.version);
    // The archive's data version after the last run that emptied the queue:
    // while no other connection has written since, there is nothing new to
    // look for.
    std::optional<std::int64_t> versionWhenEmpty;
    Backoff backoff;
    bool backingOff = false;
    Clock::time_point retryAt;
    for (;;) {
      std::unique_lock lock(mutex_);
      if (backingOff) {
        // Waiting out a failure: only the end of the wait, or of the
        // program, ends it; a finish gives up rather than wait.
        if (wake_.wait_until(lock, retryAt, [this] { return stopping_ || finishing_; })) return;
      } else {
        wake_.wait(lock, [this] { return stopping_ || finishing_ || arrived_; });
        if (stopping_) return;
        if (!arrived_ && finishing_) return;
      }
      arrived_ = false;
      // It is read under the lock, so a finish that comes during the run is seen on the next pass.
      const bool last = finishing_;
      lock.unlock();
      const std::int64_t version = archive.dataVersion();
      // versionWhenEmpty starts empty, so the first pass always runs, and a backoff retry runs
      // whatever the version is.
      if (!backingOff && versionWhenEmpty == version) {
        if (last) return;
        continue;
      }

      const UploadTally tally = uploader.run(setup_.choice, [this] { return !stopping_; });
      if (tally.stoppedBecause) {
        const std::chrono::seconds wait = backoff.afterFailure();
        backingOff = true;
        retryAt = Clock::now() + wait;
        report_(tallyText(tally) + "; the rest left pending (" + *tally.stoppedBecause + ")" +
                (last ? "" : ", next try in " + std::to_string(wait.count()) + " s"));
      } else {
        backoff.reset();
        backingOff = false;
        versionWhenEmpty = version;
        if (tally.sent > 0 || tally.rejected > 0) report_(tallyText(tally));
      }
      if (last) return;
    }
  } catch (const archive::ArchiveError& error) {
    // The thread ends after this one report; later framesArrived calls only set arrived_.
    report_(std::string("frames are not shared: ") + error.what());
  }
}

}  // namespace quorvik1::sharing
