/*
 * Callers on any thread queue jobs under the mutex and wake the worker. The worker takes them one
 * at a time and adds each outside the lock through a FrameAdder, opening the archive at its first
 * job. receivedAt_ is touched only by the worker. It lets a text handed over again skip lines
 * already kept, including lines heard live earlier.
 */
#include "archive/background_archiver.h"

#include <algorithm>

#include "archive/archive_error.h"
#include "archive/frame_adder.h"
#include "decoding/beacon_line_reader.h"
#include "decoding/line_splitters.h"

namespace quorvik1::archive {

BackgroundArchiver::BackgroundArchiver(std::filesystem::path path, std::function<void(const std::string&)> onFailure)
    : path_(std::move(path)), onFailure_(std::move(onFailure)), thread_([this] { run(); }) {}

BackgroundArchiver::~BackgroundArchiver() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock so the worker's wait sees it; the worker still empties the queue before
    // it returns.
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BackgroundArchiver::add(std::string text, Source source, UtcSeconds now) {
  {
    const std::lock_guard lock(mutex_);
    // The newer text goes last: after the lines heard before it.
    const auto same =
        std::find_if(waiting_.begin(), waiting_.end(), [&](const Job& w) { return !w.heard && w.source == source; });
    // Heard lines are never replaced. Example: with [File text A, heard L1] waiting, a new File
    // text B leaves [heard L1, File B].
    if (same != waiting_.end()) waiting_.erase(same);
    waiting_.push_back({std::move(text), source, now, std::nullopt});
  }
  changed_.notify_all();
}

void BackgroundArchiver::addHeard(std::string line, UtcSeconds heardAt, double tone, double confidence) {
  {
    const std::lock_guard lock(mutex_);
    waiting_.push_back({std::move(line), Source::Live, heardAt, Heard{tone, confidence}});
  }
  changed_.notify_all();
}

void BackgroundArchiver::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  // busy_ matters because the queue is already empty while the last job is still being added.
  changed_.wait(lock, [this] { return waiting_.empty() && !busy_; });
}

void BackgroundArchiver::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
    if (waiting_.empty()) return;  // stopping, and nothing left to add
    const Job job = std::move(waiting_.front());
    waiting_.pop_front();
    busy_ = true;
    // Unlocked while adding, so callers of add never wait for the disk.
    lock.unlock();
    addNow(job);
    lock.lock();
    busy_ = false;
    // Wakes waitUntilIdle as well as the destructor's final round.
    changed_.notify_all();
  }
}

void BackgroundArchiver::addNow(const Job& job) {
  try {
    if (!archive_) {
      std::error_code ignored;
      std::filesystem::create_directories(path_.parent_path(), ignored);
      // When the constructor throws, archive_ stays empty and the next job tries to open it again.
      archive_ = std::make_unique<Archive>(path_);
    }
    FrameAdder adder(*archive_, job.source, ReceptionClock(std::nullopt, job.now));
    if (job.heard) {
      adder.heardLine(job.text, job.now, job.heard->tone, job.heard->confidence);
      adder.finish();
      // Remembered at the time it was heard, so the text that later holds this line skips it.
      receivedAt_.emplace(job.text, job.now);
    } else {
      addText(adder, job);
    }
  } catch (const ArchiveError& error) {
    // The job is dropped here; a later text of the same source starts over.
    onFailure_(error.what());
  }
}

void BackgroundArchiver::addText(FrameAdder& adder, const Job& job) {
  BeaconLineReader reader;
  ReceptionClock clock(std::nullopt, job.now);
  std::vector<std::pair<std::string_view, UtcSeconds>> added;
  forEachParagraph(job.text, [&](std::string_view line) {
    const std::optional<BeaconLine> beacon = reader.read(line, true);
    if (!beacon) return;
    if (const auto known = receivedAt_.find(line); known != receivedAt_.end()) {
      // Already kept: its remembered time goes to the clock instead of a second row.
      clock.knownLine(known->second);
      return;
    }
    const UtcSeconds received = clock.timeOf(reader.shape());
    adder.beaconLineAt(line, reader.shape(), beacon->verdict, received);
    added.emplace_back(line, received);
  });
  adder.finish();
  // Remembered once kept: a text that failed is tried again whole.
  for (const auto& [line, received] : added) receivedAt_.emplace(line, received);
}

}  // namespace quorvik1::archive
