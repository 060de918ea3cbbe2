/*
 * Runs listening on a thread of its own and gathers what it produces into one LiveNews that a
 * watcher takes. The constructor opens the source on the calling thread, sizes the waterfall and
 * listener to the source's rate, and hooks the listener's line and progress callbacks so they add
 * to news_ under lock_. Only then does it start the thread. run pumps the audio through the
 * listener and, for each block, adds waterfall rows and the loudest level under the same lock.
 * takeNews hands the news over and starts it afresh.
 */
#include "listening/live_session.h"

#include <algorithm>
#include <cmath>

#include "listening/audio_pump.h"

namespace quorvik1::listening {
namespace {

// Rows kept for a watcher that has not looked for a while: a few seconds.
constexpr std::size_t kMostRows = 128;

float levelOf(std::span<const float> block) {
  double sum = 0;
  for (const float sample : block) sum += static_cast<double>(sample) * sample;
  // Doubling the mean square makes a full-scale sine (mean square 0.5) read 0 dB. The 1e-12 floor
  // puts an empty or silent block at -120 dB.
  const double meanSquare = block.empty() ? 0 : sum / static_cast<double>(block.size());
  // A full-scale sine is 0 dB.
  return static_cast<float>(10 * std::log10(std::max(2 * meanSquare, 1e-12)));
}

}  // namespace

LiveSession::LiveSession(const OpenSource& open, const ListenSettings& settings) : source_(open(stop_)) {
  waterfall_ = std::make_unique<WaterfallRows>(source_->rate());
  listener_ = std::make_unique<Listener>(source_->rate(), settings, [this](const HeardLine& line) {
    const std::lock_guard guard(lock_);
    news_.lines.push_back(line);
  });
  listener_->watchProgress([this](const std::vector<LineInProgress>& following) {
    const std::lock_guard guard(lock_);
    news_.following = following;
  });
  // The thread is started last, so the waterfall, listener and callbacks it uses already exist.
  thread_ = std::thread([this] { run(); });
}

LiveSession::~LiveSession() { finish(); }

void LiveSession::stop() { stop_.request(); }

void LiveSession::finish() {
  stop();
  if (thread_.joinable()) thread_.join();
}

LiveNews LiveSession::takeNews() {
  const std::lock_guard guard(lock_);
  LiveNews news = std::move(news_);
  news_ = LiveNews{};
  // ended and failure are carried into the fresh news, so every later take still reports that the
  // session has ended.
  news_.ended = news.ended;
  news_.failure = news.failure;
  return news;
}

void LiveSession::run() {
  std::string failure;
  try {
    pumpAudio(*source_, *listener_, &stop_, [this](std::span<const float> block) {
      std::vector<std::vector<float>> rows;
      // Rows and level are worked out before the lock is taken, so the lock is held only while
      // merging them.
      waterfall_->process(block, [&](std::span<const float> row) { rows.emplace_back(row.begin(), row.end()); });
      const float level = levelOf(block);
      const std::lock_guard guard(lock_);
      news_.level = std::max(news_.level, level);
      for (auto& row : rows) news_.rows.push_back(std::move(row));
      if (news_.rows.size() > kMostRows) news_.rows.erase(news_.rows.begin(), news_.rows.end() - kMostRows);
    });
  } catch (const AudioError& error) {
    failure = error.what();
  } catch (const std::bad_alloc&) {
    failure = "out of memory while listening";
  }
  // Reached whether the pump returned or threw one of the two caught errors, so ended is set
  // either way.
  const std::lock_guard guard(lock_);
  news_.ended = true;
  news_.failure = failure;
}

}  // namespace quorvik1::listening
