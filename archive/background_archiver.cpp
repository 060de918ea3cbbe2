#include "archive/background_archiver.h"

#include <algorithm>

#include "archive/archive_error.h"
#include "archive/frame_adder.h"
#include "decoding/line_splitters.h"

namespace quorvik1::archive {

BackgroundArchiver::BackgroundArchiver(std::filesystem::path path, std::function<void(const std::string&)> onFailure)
    : path_(std::move(path)), onFailure_(std::move(onFailure)), thread_([this] { run(); }) {}

BackgroundArchiver::~BackgroundArchiver() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BackgroundArchiver::add(std::string text, Source source, UtcSeconds now) {
  {
    const std::lock_guard lock(mutex_);
    Job job{std::move(text), source, now};
    const auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const Job& w) { return w.source == source; });
    if (same != waiting_.end()) {
      *same = std::move(job);
    } else {
      waiting_.push_back(std::move(job));
    }
  }
  changed_.notify_all();
}

void BackgroundArchiver::waitUntilIdle() {
  std::unique_lock lock(mutex_);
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
    lock.unlock();
    addNow(job);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

void BackgroundArchiver::addNow(const Job& job) {
  try {
    if (!archive_) {
      std::error_code ignored;
      std::filesystem::create_directories(path_.parent_path(), ignored);
      archive_ = std::make_unique<Archive>(path_);
    }
    FrameAdder adder(*archive_, job.source, ReceptionClock(std::nullopt, job.now));
    forEachParagraph(job.text, [&](std::string_view line) { adder.line(line); });
    adder.finish();
  } catch (const ArchiveError& error) {
    onFailure_(error.what());
  }
}

}  // namespace quorvik1::archive
