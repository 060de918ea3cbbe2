#include "listening/listener.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "listening/audio_source.h"
#include "listening/impulse_blanker.h"
#include "listening/listening_tuning.h"
#include "listening/resampler.h"
#include "listening/signal_chain.h"

namespace quorvik1::listening {
namespace {

double checkedRate(double rate) {
  checkSampleRate(rate);
  return rate;
}

}  // namespace

struct Listener::Parts {
  Parts(double rate, const ListenSettings& settings, OnLine heard, const ListeningTuning& tuning)
      : settings(settings),
        tuning(tuning),
        heard(std::move(heard)),
        resampler(checkedRate(rate), kWorkingRate, tuning.resampler),
        blanker(kWorkingRate, tuning.blanker) {
    chains.push_back(makeChain(settings, 0));
  }

  std::unique_ptr<SignalChain> makeChain(const ListenSettings& chainSettings, double startSeconds) {
    auto chain = std::make_unique<SignalChain>(
        chainSettings, startSeconds, [this](std::vector<HeardLine>&& lines) { handOut(std::move(lines)); },
        [this] { tellProgress(); }, tuning.chain);
    chain->watchProgress(progress != nullptr);
    return chain;
  }

  void feed(std::span<const float> samples) {
    work.clear();
    resampler.process(samples, work);
    blanker.process(work);
    // In pieces, so that each demodulator, which runs behind its tone
    // finder, always finds the tone of the moment it is at, whatever the
    // size of the blocks fed.
    const auto piece = static_cast<std::size_t>(tuning.listener.pieceSeconds * kWorkingRate);
    const auto recentLength = static_cast<std::size_t>(tuning.listener.recentSeconds * kWorkingRate);
    for (std::size_t at = 0; at < work.size(); at += piece) {
      const std::span<const float> part(work.data() + at, std::min(piece, work.size() - at));
      tellEachWhereOthersAre();
      for (const auto& chain : chains) chain->feed(part);
      recent.insert(recent.end(), part.begin(), part.end());
      if (recent.size() > recentLength)
        recent.erase(recent.begin(), recent.end() - static_cast<std::ptrdiff_t>(recentLength));
      taken += static_cast<std::int64_t>(part.size());
      if (!settings.tone) followOtherSignals();
    }
  }

  void tellEachWhereOthersAre() {
    for (const auto& chain : chains) {
      std::vector<double> others;
      for (const auto& other : chains) {
        const std::optional<double> tone = other->tone();
        if (other != chain && tone) others.push_back(*tone);
      }
      chain->followedElsewhere(std::move(others));
    }
  }

  bool followed(double hz) const {
    return std::any_of(chains.begin(), chains.end(), [&](const auto& chain) {
      const std::optional<double> tone = chain->tone();
      const std::optional<double> madeFor = chain->madeFor();
      return (tone && std::abs(*tone - hz) < tuning.listener.sameSignalHz) ||
             (madeFor && std::abs(*madeFor - hz) < tuning.listener.sameSignalHz) ||
             chain->finder().heardNear(hz, tuning.listener.sameSignalHz);
    });
  }

  // Every keyed signal the first chain's finder hears beside its own gets a
  // chain of its own, fed the recent audio first; one that has long heard
  // nothing, or has come onto another's signal, is let go.
  void followOtherSignals() {
    for (std::size_t i = 1; i < chains.size();) {
      SignalChain& chain = *chains[i];
      const std::optional<double> tone = chain.tone();
      bool onAnother = false;
      for (std::size_t j = 0; j < i && tone; ++j) {
        const std::optional<double> other = chains[j]->tone();
        onAnother = onAnother || (other && std::abs(*other - *tone) < tuning.listener.sameSignalHz);
      }
      if (chain.idleSeconds() > tuning.listener.idleChainSeconds || (onAnother && chain.idleSeconds() > 0)) {
        chain.finish();
        if (tone) letGo.push_back({*tone, taken});
        chains.erase(chains.begin() + static_cast<std::ptrdiff_t>(i));
        tellProgress();
      } else {
        ++i;
      }
    }
    const ToneFinder& finder = chains.front()->finder();
    if (finder.judgements() == judgementsSeen) return;
    judgementsSeen = finder.judgements();
    for (const double hz : finder.keyedTones()) {
      if (chains.size() >= tuning.listener.mostSignals) break;
      if (followed(hz) || letGoRecently(hz)) continue;
      auto chain =
          makeChain(settings, static_cast<double>(taken - static_cast<std::int64_t>(recent.size())) / kWorkingRate);
      chain->followFrom(hz);
      const auto piece = static_cast<std::size_t>(tuning.listener.pieceSeconds * kWorkingRate);
      for (std::size_t at = 0; at < recent.size(); at += piece) {
        const std::size_t length = std::min(piece, recent.size() - at);
        pieceCopy.assign(recent.begin() + static_cast<std::ptrdiff_t>(at),
                         recent.begin() + static_cast<std::ptrdiff_t>(at + length));
        chain->feed(pieceCopy);
      }
      chain->caughtUp();
      chains.push_back(std::move(chain));
    }
  }

  // Where a chain was let go, none is made again for a while: a keyed
  // signal the finder names there is one already followed, or too weak to
  // be heard.
  bool letGoRecently(double hz) {
    const auto recentEnough = static_cast<std::int64_t>(tuning.listener.idleChainSeconds * kWorkingRate);
    std::erase_if(letGo, [&](const auto& gone) { return taken - gone.second > recentEnough; });
    return std::any_of(letGo.begin(), letGo.end(),
                       [&](const auto& gone) { return std::abs(gone.first - hz) < tuning.listener.sameSignalHz; });
  }

  void finish() {
    for (const auto& chain : chains) chain->finish();
  }

  // Lines in the order their transmissions end; a line another chain has
  // handed out already (two chains came onto one signal) is left out.
  void handOut(std::vector<HeardLine>&& lines) {
    for (HeardLine& line : lines) {
      if (heardAlready(line)) continue;
      handedOut.push_back(line);
      heard(line);
    }
    while (!handedOut.empty() && handedOut.front().end < handedOut.back().end - tuning.listener.rememberedLineSeconds)
      handedOut.pop_front();
  }

  bool heardAlready(const HeardLine& line) const {
    return std::any_of(handedOut.begin(), handedOut.end(), [&](const HeardLine& before) {
      const double overlap = std::min(before.end, line.end) - std::max(before.start, line.start);
      const double shorter = std::min(before.end - before.start, line.end - line.start);
      return std::abs(before.tone - line.tone) < tuning.listener.sameSignalHz &&
             overlap > tuning.listener.sameLineOverlap * shorter;
    });
  }

  void tellProgress() {
    if (!progress) return;
    std::vector<LineInProgress> following;
    for (const auto& chain : chains) {
      if (chain->inProgress()) following.push_back(*chain->inProgress());
    }
    if (following.empty() && toldNone) return;
    toldNone = following.empty();
    progress(following);
  }

  ListenSettings settings;
  ListeningTuning tuning;
  OnLine heard;
  OnProgress progress;
  Resampler resampler;
  ImpulseBlanker blanker;
  std::vector<std::unique_ptr<SignalChain>> chains;  // the first hears the whole band
  std::vector<float> work;
  std::deque<float> recent;  // the latest audio at the working rate
  std::vector<float> pieceCopy;
  std::int64_t taken = 0;  // samples at the working rate
  std::deque<HeardLine> handedOut;
  std::vector<std::pair<double, std::int64_t>> letGo;  // tone and when
  bool toldNone = true;
  int judgementsSeen = 0;  // of the first chain's finder
};

Listener::Listener(double rate, const ListenSettings& settings, OnLine heard)
    : Listener(rate, settings, std::move(heard), ListeningTuning{}) {}

Listener::Listener(double rate, const ListenSettings& settings, OnLine heard, const ListeningTuning& tuning)
    : parts_(std::make_unique<Parts>(rate, settings, std::move(heard), tuning)) {}

Listener::~Listener() = default;

void Listener::watchProgress(OnProgress progress) {
  parts_->progress = std::move(progress);
  for (const auto& chain : parts_->chains) chain->watchProgress(parts_->progress != nullptr);
}

void Listener::feed(std::span<const float> samples) {
  consumed_ += static_cast<std::int64_t>(samples.size());
  parts_->feed(samples);
}

void Listener::finish() { parts_->finish(); }

}  // namespace quorvik1::listening
