#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "archive/archive.h"

namespace quorvik1::archive {

// Adds texts to the archive on a thread of its own, so that a window never
// waits for the disk. Of the texts of one source waiting, only the latest
// counts: a window's whole text handed over again replaces the one still
// waiting, which it holds. Once-only adding makes handing over the same
// text again cheap and harmless.
class BackgroundArchiver {
public:
  // onFailure is called on the archiver's thread with the message when the
  // archive cannot be opened or written; the text is dropped then.
  BackgroundArchiver(std::filesystem::path path, std::function<void(const std::string&)> onFailure);
  // Finishes the text being added and the one waiting, then ends its thread.
  ~BackgroundArchiver();
  BackgroundArchiver(const BackgroundArchiver&) = delete;
  BackgroundArchiver& operator=(const BackgroundArchiver&) = delete;

  // The beacon lines of text (lines split at CR LF), received today as
  // their labels say, as of now.
  void add(std::string text, Source source, UtcSeconds now);

  // Returns once everything handed over has been added (or has failed).
  void waitUntilIdle();

private:
  struct Job {
    std::string text;
    Source source;
    UtcSeconds now;
  };
  void run();
  void addNow(const Job& job);

  std::filesystem::path path_;
  std::function<void(const std::string&)> onFailure_;
  std::unique_ptr<Archive> archive_;  // opened on the thread, at the first text

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> waiting_;  // at most one per source
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: started once everything it uses is there
};

}  // namespace quorvik1::archive
