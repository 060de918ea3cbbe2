#include "listening/morse_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

#include "listening/line_grammar.h"
#include "listening/morse_code.h"

namespace quorvik1::listening {
namespace {

constexpr float kNoScore = -std::numeric_limits<float>::infinity();

constexpr int kSpeeds = static_cast<int>(std::tuple_size_v<decltype(MorseSearchTuning::speedFactors)>);

enum Kind { Dot, Dash, IntraGap, LetterGap, WordGap, Kinds };

// The nominal length of each kind, in units.
constexpr std::array<int, Kinds> kUnits{1, 3, 1, 3, 7};

std::array<DurationSpread, Kinds> spreads(const MorseSearchTuning& tuning) {
  return {tuning.dot, tuning.dash, tuning.intraGap, tuning.letterGap, tuning.wordGap};
}

struct Duration {
  int steps;
  float prior;
  // What its kind costs at its likeliest length, times the share given
  // back where it went unheard (MorseSearchTuning::unheardGiveBack).
  float unheardGain = 0;
};

// A mark as the evidence weighs it: its length and the coherent chunks it
// is cut into.
struct MarkShape {
  int steps;
  int chunks;
  bool operator==(const MarkShape&) const = default;
};

enum Phase : std::uint32_t { MarkNext = 0, GapNext = 1, Paused = 2 };

// After a character, the gap that follows it: many readings at one time
// step end a character into the same state (the payload's next symbol,
// free text), and only the best of them can lead anywhere, so each such
// gap is laid out once, from the best.
enum GapAfter : std::uint32_t { Letter, Word, WordAtNewSpeed };

// Where a reading stands: its state in the line grammar and node in the
// Morse tree, whether a mark comes next, its speed, whether an earlier line
// of the same transmission held a beacon, and, only while a character's gap
// waits to be laid out, which gap follows. Packed into one word: the key of
// the tables that keep the best reading per state.
struct SearchState {
  int grammar = LineGrammar::kStart;
  int node = kMorseRoot;
  Phase phase = MarkNext;
  int speed = 0;
  bool earlierBeacon = false;
  GapAfter gap = Letter;

  static constexpr int kGrammarBits = 8;
  static constexpr int kNodeBits = 7;
  static constexpr int kPhaseBits = 2;
  static constexpr int kSpeedBits = 3;
  static constexpr int kEarlierBits = 1;
  static constexpr int kGapBits = 2;
  static constexpr int kNodeShift = kGrammarBits;
  static constexpr int kPhaseShift = kNodeShift + kNodeBits;
  static constexpr int kSpeedShift = kPhaseShift + kPhaseBits;
  static constexpr int kEarlierShift = kSpeedShift + kSpeedBits;
  static constexpr int kGapShift = kEarlierShift + kEarlierBits;
  static constexpr int kBits = kGapShift + kGapBits;

  static constexpr std::uint32_t field(std::uint32_t key, int shift, int bits) {
    return (key >> shift) & ((1U << bits) - 1);
  }

  constexpr std::uint32_t key() const {
    return static_cast<std::uint32_t>(grammar) | static_cast<std::uint32_t>(node) << kNodeShift |
           static_cast<std::uint32_t>(phase) << kPhaseShift | static_cast<std::uint32_t>(speed) << kSpeedShift |
           static_cast<std::uint32_t>(earlierBeacon) << kEarlierShift | static_cast<std::uint32_t>(gap) << kGapShift;
  }
  static constexpr SearchState of(std::uint32_t key) {
    return {static_cast<int>(field(key, 0, kGrammarBits)),
            static_cast<int>(field(key, kNodeShift, kNodeBits)),
            static_cast<Phase>(field(key, kPhaseShift, kPhaseBits)),
            static_cast<int>(field(key, kSpeedShift, kSpeedBits)),
            field(key, kEarlierShift, kEarlierBits) != 0,
            static_cast<GapAfter>(field(key, kGapShift, kGapBits))};
  }
};
static_assert(LineGrammar::kStateCount <= 1 << SearchState::kGrammarBits);
static_assert(kMorseNodeCount <= 1 << SearchState::kNodeBits);
static_assert(Paused < 1U << SearchState::kPhaseBits);
static_assert(kSpeeds <= 1 << SearchState::kSpeedBits);
static_assert(WordAtNewSpeed < 1U << SearchState::kGapBits);
// The tables mark an empty place with every bit set, which no state is.
static_assert(SearchState::kBits < 32);

constexpr std::uint32_t searchKey(int grammar, int node, Phase phase, int speed, bool earlierBeacon,
                                  GapAfter gap = Letter) {
  return SearchState{grammar, node, phase, speed, earlierBeacon, gap}.key();
}

struct Candidate {
  std::uint32_t key;
  float score;
  std::int32_t parent;  // arena index of the state it came from, -1 at the start
  char first;           // characters written on the way here
  char second;
};

// The candidates that reach each of a ring of time steps, at most one per
// state (the best), in the order first offered. Each step has an
// open-addressed table of the candidates themselves, all of one size and
// interleaved: a state's place is the same in every step's table and lies
// beside its place in the next step's, so a run of offers of one state to
// the steps ahead (a gap of every length) stays in a few cache lines. The
// tables grow together when a step draws more states than usual.
class SlotRing {
public:
  SlotRing(std::size_t steps, float beamNats)
      : steps_(steps),
        beamNats_(beamNats),
        order_(steps),
        floor_(steps, kNoScore),
        cells_(kFirstSize * steps, Candidate{kEmpty, 0, 0, 0, 0}) {}

  std::size_t size() const { return steps_; }

  // Fibonacci hashing: the high bits of the product mix all of the key.
  // Worked out once for a run of offers of one key to several steps.
  static std::uint32_t hash(std::uint32_t key) { return key * 2654435761U; }

  // An offer to a time step's beam. hashed: hash(candidate.key).
  [[gnu::always_inline]] void offer(std::size_t slot, const Candidate& candidate, std::uint32_t hashed) {
    // Below the best here by more than the beam: pruned anyway.
    if (candidate.score < floor_[slot]) return;
    floor_[slot] = std::max(floor_[slot], candidate.score - beamNats_);
    keep(slot, candidate, hashed);
  }

  // Holds the candidate where it is the first for its key or better than
  // the one held, whatever the beam.
  [[gnu::always_inline]] void keep(std::size_t slot, const Candidate& candidate, std::uint32_t hashed) {
    Candidate* const cells = cells_.data() + slot;
    for (std::size_t h = hashed >> shift_;; h = (h + 1) & mask_) {
      Candidate& held = cells[h * steps_];
      if (held.key == candidate.key) {
        // Written either way: whether an offer beats the one held is a coin
        // toss at a weak signal, and a mispredicted branch costs more.
        held = candidate.score > held.score ? candidate : held;
        return;
      }
      if (held.key == kEmpty) {
        add(slot, candidate, hashed, h);
        return;
      }
    }
  }

  // Appends a step's candidates to out and empties its table.
  void moveTo(std::size_t slot, std::vector<Candidate>& out) {
    for (const std::uint32_t h : order_[slot]) {
      Candidate& cell = cells_[h * steps_ + slot];
      out.push_back(cell);
      cell.key = kEmpty;
    }
    order_[slot].clear();
    floor_[slot] = kNoScore;
  }

private:
  static constexpr std::uint32_t kEmpty = ~0U;
  // Sizes of the tables, not of the beam: a table grows while a step draws
  // more states, and one of kMostKeys is far beyond any beam.
  static constexpr std::size_t kFirstSize = 256;
  static constexpr std::size_t kMostKeys = 2048;

  // A key not held yet, at its empty place h.
  [[gnu::noinline]] void add(std::size_t slot, const Candidate& candidate, std::uint32_t hashed, std::size_t h) {
    std::vector<std::uint32_t>& order = order_[slot];
    // Full (far beyond any beam): further keys are dropped.
    if (order.size() >= kMostKeys) return;
    if (2 * (order.size() + 1) > mask_ + 1) {
      grow();
      keep(slot, candidate, hashed);
      return;
    }
    cells_[h * steps_ + slot] = candidate;
    order.push_back(static_cast<std::uint32_t>(h));
  }

  void grow() {
    std::vector<std::vector<Candidate>> held(steps_);
    for (std::size_t slot = 0; slot < steps_; ++slot) {
      for (const std::uint32_t h : order_[slot]) held[slot].push_back(cells_[h * steps_ + slot]);
      order_[slot].clear();
    }
    cells_.assign(2 * (mask_ + 1) * steps_, Candidate{kEmpty, 0, 0, 0, 0});
    mask_ = 2 * mask_ + 1;
    --shift_;
    for (std::size_t slot = 0; slot < steps_; ++slot) {
      for (const Candidate& c : held[slot]) keep(slot, c, hash(c.key));
    }
  }

  std::size_t steps_;
  float beamNats_;
  std::vector<std::vector<std::uint32_t>> order_;  // per step, where its keys are, in the order first offered
  std::vector<float> floor_;                       // per step, the best there less the beam
  std::vector<Candidate> cells_;                   // place h of step s at h * steps_ + s
  std::size_t mask_ = kFirstSize - 1;
  int shift_ = 32 - std::countr_zero(kFirstSize);
};

struct ArenaEntry {
  std::int32_t parent;
  std::int32_t time;
  char first;
  char second;
  bool markEnded;
};

struct Final {
  float score;
  std::int32_t entry;
  char last;
  bool beacon;
};

std::vector<Duration> durations(int units, const DurationSpread& shape, double unit, float unheardGiveBack) {
  const double nominal = units * unit;
  const int lowest = std::max(1, static_cast<int>(std::floor(nominal * shape.shortest)));
  const int highest = std::max(lowest, static_cast<int>(std::ceil(nominal * shape.longest)));
  std::vector<Duration> durations;
  double total = 0;
  for (int d = lowest; d <= highest; ++d) {
    const double x = std::log(d / nominal);
    const double spread = x < 0 ? shape.spreadBelow : shape.spreadAbove;
    const double p = std::exp(-x * x / (2 * spread * spread));
    durations.push_back({d, static_cast<float>(p)});
    total += p;
  }
  float likeliest = kNoScore;
  for (Duration& d : durations) {
    d.prior = static_cast<float>(std::log(d.prior / total));
    likeliest = std::max(likeliest, d.prior);
  }
  for (Duration& d : durations) d.unheardGain = -likeliest * unheardGiveBack;
  return durations;
}

// What a reading says, for telling readings apart: a word of one or two
// of the shortest characters at either end of a line is what a single
// noise blip makes, and says nothing.
std::string substance(const std::string& text) {
  const auto blip = [](std::string_view word) {
    return !word.empty() && word.size() <= 2 && word.find_first_not_of("ETIANM") == std::string_view::npos;
  };
  std::string substance;
  std::size_t from = 0;
  while (from <= text.size()) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    std::string_view line(text.data() + from, end - from);
    while (!line.empty()) {
      const std::size_t space = line.find(' ');
      if (space == std::string_view::npos || !blip(line.substr(0, space))) break;
      line.remove_prefix(space + 1);
    }
    while (!line.empty()) {
      const std::size_t space = line.rfind(' ');
      const std::string_view last = space == std::string_view::npos ? line : line.substr(space + 1);
      if (!blip(last)) break;
      line.remove_suffix(space == std::string_view::npos ? line.size() : line.size() - space);
    }
    if (!line.empty()) {
      substance += line;
      substance += '\n';
    }
    from = end + 1;
  }
  return substance;
}

class Search final : public LineSearch {
public:
  Search(const MarkEvidence& evidence, double unitSteps, const MorseSearchTuning& tuning)
      : tuning_(tuning), grammar_(tuning.grammar), evidence_(evidence), steps_(evidence.steps()) {
    int longest = 1;
    const std::array<DurationSpread, Kinds> spread = spreads(tuning);
    for (int s = 0; s < kSpeeds; ++s) {
      units_[s] = unitSteps * tuning.speedFactors[s];
      for (int k = 0; k < Kinds; ++k) {
        durations_[s][k] = durations(kUnits[k], spread[k], units_[s], tuning.unheardGiveBack);
        longest = std::max(longest, durations_[s][k].back().steps);
      }
      // A change of speed is taken on word gaps of about the new speed's
      // length only: enough to follow drift, without trying every length.
      const auto& word = durations_[s][WordGap];
      const float likeliest = std::max_element(word.begin(), word.end(), [](const Duration& a, const Duration& b) {
                                return a.prior < b.prior;
                              })->prior;
      for (const Duration& d : word) {
        if (d.prior < likeliest - tuning.changeWindowNats) continue;
        if (changes_[s].empty()) changesFrom_[s] = static_cast<std::size_t>(&d - word.data());
        changes_[s].push_back({d.steps, d.prior + tuning.speedChangeNats, d.unheardGain});
      }
      pauseSteps_[s] = durations_[s][WordGap].back().steps + 1;
      breakSteps_[s] = static_cast<int>(std::ceil(tuning.breakUnits * units_[s]));
      longest = std::max(longest, breakSteps_[s]);
      for (const Kind kind : {Dot, Dash}) {
        for (const Duration& d : durations_[s][kind]) {
          const MarkShape shape{d.steps, evidence_.chunks(d.steps, units_[s] * evidence_.step())};
          const auto known = std::find(markShapes_.begin(), markShapes_.end(), shape);
          shapeOf_[s][kind].push_back(static_cast<int>(known - markShapes_.begin()));
          if (known == markShapes_.end()) markShapes_.push_back(shape);
        }
      }
    }
    shapeLlr_.resize(markShapes_.size());
    shapeLlrAt_.assign(markShapes_.size(), -1);
    for (auto& at : markLlrsAt_) std::fill(std::begin(at), std::end(at), -1);
    slots_ = SlotRing(static_cast<std::size_t>(longest) + 1, tuning.beamNats);
    if (evidence_.anyUnheard()) unheardShare_.resize(slots_.size());
    // At most a beam of states is read per step: room for them all at once,
    // rather than copied over and over as a weak line's arena grows.
    arena_.reserve(static_cast<std::size_t>(steps_ + 1) * tuning.beamStates);
  }

  void readUpTo(int sample) override {
    for (; next_ <= steps_ && evidence_.sampleAt(next_) < sample; ++next_) step(next_);
  }

  float leadingScore() const override { return leading_; }

  SearchResult finish() override {
    for (; next_ <= steps_; ++next_) step(next_);
    return result();
  }

private:
  // The slot of a time step from the one being read to the longest step
  // forward: the ring holds as many.
  void offerAt(int t, const Candidate& candidate, std::uint32_t hashed) { slots_.offer(slotAt(t), candidate, hashed); }
  void offerAt(int t, const Candidate& candidate) { offerAt(t, candidate, SlotRing::hash(candidate.key)); }

  void keepGapAfter(const Candidate& candidate) {
    gapsAfterCharacters_.keep(0, candidate, SlotRing::hash(candidate.key));
  }

  std::size_t slotAt(int t) const {
    const std::size_t i = nowSlot_ + static_cast<std::size_t>(t - now_);
    return i < slots_.size() ? i : i - slots_.size();
  }

  void step(int t) {
    now_ = t;
    nowSlot_ = static_cast<std::size_t>(t) % slots_.size();
    const std::size_t slot = slotAt(t);
    for (std::size_t d = 0; d < unheardShare_.size(); ++d) unheardShare_[d] = evidence_.unheard(t, static_cast<int>(d));
    // A line starts at the expected speed; the search moves off it where
    // the marks say so.
    offerAt(t, {searchKey(LineGrammar::kStart, kMorseRoot, MarkNext, kSpeeds / 2, false), 0.0F, -1, 0, 0});
    std::vector<Candidate>& candidates = beam_;
    candidates.clear();
    slots_.moveTo(slot, candidates);
    const std::size_t beamStates = tuning_.beamStates;
    if (candidates.size() > beamStates) {
      std::nth_element(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(beamStates),
                       candidates.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
      candidates.resize(beamStates);
    }
    float best = kNoScore;
    for (const Candidate& c : candidates) best = std::max(best, c.score);
    leading_ = best;
    const float beamNats = tuning_.beamNats;
    for (const Candidate& c : candidates) {
      if (c.score < best - beamNats) continue;
      const auto id = static_cast<std::int32_t>(arena_.size());
      const Phase phase = SearchState::of(c.key).phase;
      arena_.push_back({c.parent, t, c.first, c.second, phase == GapNext});
      switch (phase) {
        case Paused:
          // The pause goes on, or the next mark starts now.
          if (t < steps_) offerAt(t + 1, {c.key, c.score, id, 0, 0});
          [[fallthrough]];
        case MarkNext:
          expandMark(t, c, id);
          break;
        case GapNext:
          expandGap(t, c, id);
          break;
      }
    }
    candidates.clear();
    gapsAfterCharacters_.moveTo(0, candidates);
    for (const Candidate& after : candidates) {
      if (!outdone(after, candidates)) layOutGap(t, after);
    }
  }

  // An element starting at the step being read, as far as it went unheard.
  float unheardBonus(const Duration& d) const {
    return unheardShare_.empty() ? 0.0F : unheardShare_[static_cast<std::size_t>(d.steps)] * d.unheardGain;
  }

  // The evidence for a mark starting at step t, worked out once per step
  // for all speeds and readings.
  float markLlrAt(int t, int shape) {
    if (shapeLlrAt_[shape] != t) {
      shapeLlrAt_[shape] = t;
      shapeLlr_[shape] = evidence_.markLlr(t, markShapes_[shape].steps, markShapes_[shape].chunks);
    }
    return shapeLlr_[shape];
  }

  // The evidence for each duration of a mark starting at step t at a
  // speed, gathered once per step; only for marks that end within the
  // transmission (the evidence past its end is not there to read), as the
  // durations go from short to long. (The prior is added to a reading's
  // score after it, as it always was: a sum in another order would round
  // otherwise and move close readings.)
  const std::vector<float>& markLlrs(int t, int speed, Kind kind) {
    std::vector<float>& llrs = markLlrs_[speed][kind];
    if (markLlrsAt_[speed][kind] != t) {
      markLlrsAt_[speed][kind] = t;
      const std::vector<int>& shapes = shapeOf_[speed][kind];
      llrs.resize(shapes.size());
      for (std::size_t i = 0; i < shapes.size() && t + markShapes_[shapes[i]].steps <= steps_; ++i)
        llrs[i] = markLlrAt(t, shapes[i]);
    }
    return llrs;
  }

  void expandMark(int t, const Candidate& c, std::int32_t id) {
    const SearchState state = SearchState::of(c.key);
    const int s = state.speed;
    for (const Kind kind : {Dot, Dash}) {
      const int child = kind == Dot ? dotChild(state.node) : dashChild(state.node);
      if (child >= kMorseNodeCount || !morseNodeLeadsSomewhere(child)) continue;
      const std::uint32_t key = searchKey(state.grammar, child, GapNext, s, state.earlierBeacon);
      const std::uint32_t hashed = SlotRing::hash(key);
      const auto& durations = durations_[s][kind];
      const std::vector<float>& llrs = markLlrs(t, s, kind);
      for (std::size_t i = 0; i < durations.size(); ++i) {
        const int d = durations[i].steps;
        if (t + d > steps_) break;
        offerAt(t + d, {key, c.score + llrs[i] + durations[i].prior + unheardBonus(durations[i]), id, 0, 0}, hashed);
      }
    }
  }

  void offerAfter(int t, int steps, const Candidate& candidate) {
    if (t + steps < steps_) offerAt(t + steps, candidate);
  }

  void offerGaps(int t, Kind kind, int speed, std::uint32_t key, float score, std::int32_t id, char first,
                 char second) {
    offerGaps(t, durations_[speed][kind], key, score, id, first, second);
  }

  void offerGaps(int t, const std::vector<Duration>& durations, std::uint32_t key, float score, std::int32_t id,
                 char first, char second) {
    const std::uint32_t hashed = SlotRing::hash(key);
    for (const Duration& d : durations) {
      // A gap is only worth taking when a mark can follow it.
      if (t + d.steps >= steps_) break;
      offerAt(t + d.steps, {key, score + d.prior + unheardBonus(d), id, first, second}, hashed);
    }
  }

  void expandGap(int t, const Candidate& c, std::int32_t id) {
    const SearchState state = SearchState::of(c.key);
    const int s = state.speed;
    const int node = state.node;
    const int grammar = state.grammar;
    const bool more = (dotChild(node) < kMorseNodeCount && morseNodeLeadsSomewhere(dotChild(node))) ||
                      (dashChild(node) < kMorseNodeCount && morseNodeLeadsSomewhere(dashChild(node)));
    const bool earlier = state.earlierBeacon;
    if (more) offerGaps(t, IntraGap, s, searchKey(grammar, node, MarkNext, s, earlier), c.score, id, 0, 0);

    const char character = morseCharacterAt(node);
    if (character == 0) return;
    LineGrammar::Step steps[LineGrammar::kMostSteps];
    const int count = grammar_.character(static_cast<LineGrammar::State>(grammar), character, steps);
    for (int i = 0; i < count; ++i) {
      const float score = c.score + steps[i].cost;
      keepGapAfter({searchKey(steps[i].next, kMorseRoot, MarkNext, s, earlier, Letter), score, id, character, 0});
      LineGrammar::Gap gaps[LineGrammar::kMostGaps];
      const int gapCount = grammar_.space(steps[i].next, gaps);
      for (int g = 0; g < gapCount; ++g) {
        const LineGrammar::State afterSpace = gaps[g].next;
        const float spaced = score + gaps[g].cost;
        const char blank = gaps[g].newLine ? '\n' : ' ';
        keepGapAfter({searchKey(afterSpace, kMorseRoot, MarkNext, s, earlier, Word), spaced, id, character, blank});
        for (const int to : {s - 1, s + 1}) {
          if (to < 0 || to >= kSpeeds) continue;
          keepGapAfter(
              {searchKey(afterSpace, kMorseRoot, MarkNext, to, earlier, WordAtNewSpeed), spaced, id, character, blank});
        }
        offerAfter(
            t, pauseSteps_[s],
            {searchKey(afterSpace, kMorseRoot, Paused, s, earlier), spaced + tuning_.pauseNats, id, character, blank});
      }
      float endCost = 0;
      if (grammar_.end(steps[i].next, endCost)) {
        const bool beacon = earlier || LineGrammar::beaconComplete(steps[i].next);
        finals_.push_back({score + endCost, id, character, beacon});
        offerAfter(t, breakSteps_[s],
                   {searchKey(LineGrammar::kStart, kMorseRoot, Paused, s, beacon), score + endCost + tuning_.pauseNats,
                    id, character, '\n'});
      }
    }
  }

  // A change of speed at a word gap leads where a word gap at the new
  // speed from the same step does, at a cost: where the reading that was
  // at that speed already is better at every length the change may take,
  // the change wins nowhere and need not be laid out.
  bool outdone(const Candidate& after, const std::vector<Candidate>& gaps) const {
    SearchState state = SearchState::of(after.key);
    if (state.gap != WordAtNewSpeed) return false;
    state.gap = Word;
    const auto word =
        std::find_if(gaps.begin(), gaps.end(), [key = state.key()](const Candidate& c) { return c.key == key; });
    if (word == gaps.end()) return false;
    const std::vector<Duration>& changes = changes_[state.speed];
    const Duration* words = durations_[state.speed][WordGap].data() + changesFrom_[state.speed];
    for (std::size_t i = 0; i < changes.size(); ++i) {
      if (!(after.score + changes[i].prior < word->score + words[i].prior)) return false;
    }
    return true;
  }

  void layOutGap(int t, const Candidate& after) {
    SearchState state = SearchState::of(after.key);
    const GapAfter gap = state.gap;
    state.gap = Letter;
    const int s = state.speed;
    const std::vector<Duration>& durations = gap == Letter ? durations_[s][LetterGap]
                                             : gap == Word ? durations_[s][WordGap]
                                                           : changes_[s];
    offerGaps(t, durations, state.key(), after.score, after.parent, after.first, after.second);
  }

  std::string textOf(const Final& f) const {
    std::string text(1, f.last);
    for (std::int32_t e = f.entry; e >= 0; e = arena_[e].parent) {
      if (arena_[e].second) text += arena_[e].second;
      if (arena_[e].first) text += arena_[e].first;
    }
    std::reverse(text.begin(), text.end());
    return text;
  }

  // The marks of a reading, as [first sample, end sample).
  std::vector<Mark> marksOf(const Final& f) const {
    std::vector<Mark> marks;
    for (std::int32_t e = f.entry; e >= 0; e = arena_[e].parent) {
      const ArenaEntry& entry = arena_[e];
      if (entry.markEnded && entry.parent >= 0) {
        marks.push_back({evidence_.sampleAt(arena_[entry.parent].time), evidence_.sampleAt(entry.time)});
      }
    }
    std::reverse(marks.begin(), marks.end());
    return marks;
  }

  SearchResult result() {
    SearchResult result;
    std::vector<std::size_t> order(finals_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Only the likeliest endings can be the best reading or its runner-up.
    const std::size_t kept = std::min(order.size(), tuning_.finalsRead);
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(kept), order.end(),
                      [&](std::size_t a, std::size_t b) { return finals_[a].score > finals_[b].score; });
    order.resize(kept);

    // The empty reading: everything was noise.
    result.best = {"", 0.0F, false};
    result.bestWithoutBeacon = result.best;
    bool haveBest = false;
    bool haveWithout = false;
    std::string bestSubstance;
    result.runnerUp = kNoScore;
    for (const std::size_t i : order) {
      const Final& f = finals_[i];
      if (!haveBest) {
        if (f.score > 0) {
          result.best = {textOf(f), f.score, f.beacon};
          bestSubstance = substance(result.best.text);
          result.marks = marksOf(f);
          result.runnerUp = 0;  // the empty reading
        } else {
          result.runnerUp = f.score;
        }
        haveBest = true;
      } else if (f.score > result.runnerUp && substance(textOf(f)) != bestSubstance) {
        result.runnerUp = f.score;
      }
      if (!haveWithout && !f.beacon) {
        if (f.score > 0) result.bestWithoutBeacon = {textOf(f), f.score, false};
        haveWithout = true;
      }
      if (haveWithout && f.score <= result.runnerUp) break;
    }
    if (result.runnerUp == kNoScore) result.runnerUp = result.best.text.empty() ? kNoScore : 0.0F;
    return result;
  }

  // A copy of its own, read at every step.
  MorseSearchTuning tuning_;
  LineGrammar grammar_;
  const MarkEvidence& evidence_;
  int steps_;
  int next_ = 0;  // the next time step to read
  float leading_ = kNoScore;
  double units_[kSpeeds] = {};
  std::vector<Duration> durations_[kSpeeds][Kinds];
  int pauseSteps_[kSpeeds] = {};
  int breakSteps_[kSpeeds] = {};
  std::vector<Duration> changes_[kSpeeds];
  std::size_t changesFrom_[kSpeeds] = {};  // where the changes' lengths start among the word gaps
  // Marks of every length and chunking the speeds allow, each speed's
  // durations pointing into them.
  std::vector<MarkShape> markShapes_;
  std::vector<int> shapeOf_[kSpeeds][Dash + 1];
  std::vector<float> markLlrs_[kSpeeds][Dash + 1];
  int markLlrsAt_[kSpeeds][Dash + 1];
  std::vector<float> shapeLlr_;
  std::vector<int> shapeLlrAt_;  // the step each was last worked out for
  // Made again once the longest step forward is known.
  SlotRing slots_{1, 0};
  int now_ = 0;  // the time step being read, and its slot
  std::size_t nowSlot_ = 0;
  SlotRing gapsAfterCharacters_{1, 0};  // a ring of one step, only kept in (no beam)
  std::vector<Candidate> beam_;
  // Per duration in steps, how much of an element of that length starting
  // at the step being read went unheard; empty where nothing did.
  std::vector<float> unheardShare_;
  std::vector<ArenaEntry> arena_;
  std::vector<Final> finals_;
};

}  // namespace

std::unique_ptr<LineSearch> startLineSearch(const MarkEvidence& evidence, double unitSteps,
                                            const MorseSearchTuning& tuning) {
  return std::make_unique<Search>(evidence, unitSteps, tuning);
}

SearchResult searchLine(const MarkEvidence& evidence, double unitSteps, const MorseSearchTuning& tuning) {
  return Search(evidence, unitSteps, tuning).finish();
}

}  // namespace quorvik1::listening
