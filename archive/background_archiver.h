#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "archive/archive.h"
#include "archive/frame_adder.h"

namespace quorvik1::archive {

// Adds texts to the archive on a thread of its own, so that a window never
// waits for the disk. Of the texts of one source waiting, only the latest
// counts: a window's whole text handed over again replaces the one still
// waiting, which it holds. A line is received when it is first handed over:
// the archiver remembers when, and a text handed over again (the next day
// too) adds only the lines it did not hold before.
class BackgroundArchiver {
public:
  // onFailure is called on the archiver's thread with the message when the
  // archive cannot be opened or written; the text is dropped then.
  BackgroundArchiver(std::filesystem::path path, std::function<void(const std::string&)> onFailure);
  // Finishes the text being added and the one waiting, then ends its thread.
  ~BackgroundArchiver();
  BackgroundArchiver(const BackgroundArchiver&) = delete;
  BackgroundArchiver& operator=(const BackgroundArchiver&) = delete;

  // The beacon lines of the input box's text (its paragraphs), received
  // as their labels say, as of now.
  void add(std::string text, Source source, UtcSeconds now);
  // A line heard live at heardAt, with the tone and how sure the listener
  // was; handed over before the text that holds it, so that it is kept as
  // heard. Every one is added, in order.
  void addHeard(std::string line, UtcSeconds heardAt, double tone, double confidence);

  // Returns once everything handed over has been added (or has failed).
  void waitUntilIdle();

private:
  struct Heard {
    double tone;
    double confidence;
  };
  struct Job {
    std::string text;
    Source source;
    UtcSeconds now;
    std::optional<Heard> heard;
  };
  void run();
  void addNow(const Job& job);
  void addText(FrameAdder& adder, const Job& job);

  std::filesystem::path path_;
  std::function<void(const std::string&)> onFailure_;
  std::unique_ptr<Archive> archive_;  // opened on the thread, at the first text
  // When each line handed over was received, by its text; the thread's own.
  std::map<std::string, UtcSeconds, std::less<>> receivedAt_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> waiting_;  // at most one whole text per source
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: started once everything it uses is there
};

}  // namespace quorvik1::archive
