#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "sharing/http_poster.h"
#include "sharing/station_settings.h"
#include "sharing/upload_queue.h"

namespace quorvik1::sharing {

// Sends the archive's queue from a thread of its own while a listener or
// the window goes on with its work, so a slow or absent server never holds
// them up. It runs when told that frames have arrived; after a run that
// left frames pending it waits (Backoff) before the next, whatever arrives
// meanwhile. It keeps a connection of its own to the archive.
class BackgroundUploader {
public:
  struct Setup {
    std::filesystem::path archivePath;
    StationSettings station;  // complete
    std::string version;
    QueueChoice choice;
    std::chrono::milliseconds timeout = kUploadTimeout;
  };
  // report gets one line for every run that sent or left something, from
  // the uploader's thread.
  BackgroundUploader(Setup setup, std::function<void(const std::string&)> report);
  // Stops at once: the request in flight, if any, is let finish or time out.
  ~BackgroundUploader();
  BackgroundUploader(const BackgroundUploader&) = delete;
  BackgroundUploader& operator=(const BackgroundUploader&) = delete;

  void framesArrived();
  // One last run for what has arrived (unless it is waiting out a failure),
  // then the thread ends; for the end of a recording.
  void finish();

private:
  void work();

  Setup setup_;
  std::function<void(const std::string&)> report_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool arrived_ = true;  // what earlier runs left goes first
  bool finishing_ = false;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace quorvik1::sharing
