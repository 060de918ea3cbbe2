#include "listening/listener.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "decoding/frame_decoder.h"
#include "listening/listening_tuning.h"
#include "listening/sound_file_source.h"
#include "tests/support/morse_synth.h"

namespace quorvik1::listening {
namespace {

const std::string kBeacon = "12:34:29 QUORVIK1 BAAAAA 49N ZZZ KKDKDDCBDPPLNMQ DA8P";
const std::string kShortBeacon = "QUORVIK1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P";

struct Heard {
  std::vector<HeardLine> lines;
  std::vector<std::int64_t> handedOutAt;  // samples consumed when each line came
};

Heard listen(const std::vector<float>& audio, double rate, const ListenSettings& settings = {},
             std::size_t block = 4096, const ListeningTuning& tuning = {}) {
  Heard heard;
  Listener listener(
      rate, settings,
      [&](const HeardLine& line) {
        heard.lines.push_back(line);
        heard.handedOutAt.push_back(-1);
      },
      tuning);
  for (std::size_t i = 0; i < audio.size(); i += block) {
    listener.feed(std::span<const float>(audio.data() + i, std::min(block, audio.size() - i)));
    for (auto& at : heard.handedOutAt) {
      if (at < 0) at = listener.samplesConsumed();
    }
  }
  listener.finish();
  for (auto& at : heard.handedOutAt) {
    if (at < 0) at = listener.samplesConsumed();
  }
  EXPECT_EQ(listener.samplesConsumed(), static_cast<std::int64_t>(audio.size()));
  return heard;
}

std::vector<std::string> texts(const Heard& heard) {
  std::vector<std::string> texts;
  for (const HeardLine& line : heard.lines) texts.push_back(line.text);
  return texts;
}

testing::KeyedSignal keyedSignal(const std::string& text, double wpm = 20, double tone = 700) {
  testing::KeyedSignal signal;
  signal.text = text;
  signal.wpm = wpm;
  signal.tone = tone;
  return signal;
}

struct Case {
  const char* name;
  testing::Scene scene;
  ListenSettings settings;
  std::vector<std::string> expected;
};

testing::Scene sceneOf(std::vector<testing::KeyedSignal> signals, std::optional<double> snr, double rate = 8000) {
  testing::Scene scene;
  scene.rate = rate;
  scene.keyed = std::move(signals);
  scene.snr = snr;
  return scene;
}

std::vector<Case> cases() {
  std::vector<Case> cases;
  cases.push_back({"clean, two lines",
                   sceneOf({keyedSignal("CQ CQ DE N0CALL K\n" + kShortBeacon)}, std::nullopt),
                   {},
                   {"CQ CQ DE N0CALL K", kShortBeacon}});
  cases.push_back({"12 WPM at 450 Hz, 0 dB", sceneOf({keyedSignal(kBeacon, 12, 450)}, 0), {}, {kBeacon}});
  cases.push_back({"35 WPM at 2200 Hz, 5 dB", sceneOf({keyedSignal(kBeacon, 35, 2200)}, 5), {}, {kBeacon}});
  cases.push_back({"48 kHz, 20 WPM, -5 dB", sceneOf({keyedSignal(kBeacon, 20, 1100)}, -5, 48000), {}, {kBeacon}});
  // Spin and multipath: the level at the top of the fades.
  for (const auto& [name, depth, period, snr] :
       {std::tuple{"fading 10 dB every 7 s, 5 dB at the top", 10.0, 7.0, 5.0},
        std::tuple{"fading 15 dB at 0.5 Hz, 20 dB at the top", 15.0, 2.0, 20.0},
        std::tuple{"fading 15 dB at 2 Hz, 20 dB at the top", 15.0, 0.5, 20.0}}) {
    testing::KeyedSignal fading = keyedSignal(kBeacon, 25, 800);
    fading.fadeDepth = depth;
    fading.fadePeriod = period;
    cases.push_back({name, sceneOf({fading}, snr), {}, {kBeacon}});
  }
  // Doppler, uncorrected: the line centred on 1500 Hz.
  for (const auto& [name, drift] :
       {std::pair{"drifting 1 Hz a second", 1.0}, std::pair{"drifting 10 Hz a second", 10.0},
        std::pair{"drifting 30 Hz a second", 30.0}, std::pair{"drifting -60 Hz a second", -60.0}}) {
    testing::KeyedSignal drifting = keyedSignal(kBeacon, 20);
    drifting.drift = drift;
    drifting.tone = 1500 - drift * (drifting.start + testing::sendingSeconds(kBeacon, 20) / 2);
    cases.push_back({name, sceneOf({drifting}, 0), {}, {kBeacon}});
  }
  // Rig control retunes between characters.
  for (const auto& [name, step] :
       {std::pair{"a step of +100 Hz mid-line", 100.0}, std::pair{"a step of -100 Hz mid-line", -100.0}}) {
    testing::KeyedSignal stepping = keyedSignal(kBeacon, 20, 1200);
    stepping.step = step;
    stepping.stepAfter = stepping.start + testing::sendingSeconds(kBeacon, 20) / 2;
    cases.push_back({name, sceneOf({stepping}, 0), {}, {kBeacon}});
  }
  {
    testing::Scene scene = sceneOf({keyedSignal(kBeacon, 22, 700)}, 0);
    scene.carriers = {{950, 10}};
    cases.push_back({"a carrier 10 dB louder 250 Hz away", scene, {}, {kBeacon}});
  }
  {
    testing::KeyedSignal weaker = keyedSignal("VVV DE N0CALL TEST TEST TEST TEST TEST", 16, 1100);
    weaker.level = -6;
    cases.push_back({"a second signal 6 dB weaker",
                     sceneOf({keyedSignal(kBeacon, 22, 700), weaker}, 0),
                     {},
                     {"VVV DE N0CALL TEST TEST TEST TEST TEST", kBeacon}});
  }
  // Several signals at once, each heard on its own; lines in the order
  // their transmissions end.
  {
    testing::KeyedSignal second = keyedSignal(kShortBeacon, 22, 1400);
    second.start = 15;
    cases.push_back({"two beacons on different tones, overlapping",
                     sceneOf({keyedSignal(kBeacon, 20, 700), second}, 3),
                     {},
                     {kBeacon, kShortBeacon}});
  }
  {
    testing::KeyedSignal caller = keyedSignal("CQ CQ CQ DE N0CALL N0CALL K", 18, 850);
    caller.start = 3;
    cases.push_back({"a station calling CQ as loud, 150 Hz away",
                     sceneOf({keyedSignal(kBeacon, 20, 700), caller}, 3),
                     {},
                     {"CQ CQ CQ DE N0CALL N0CALL K", kBeacon}});
  }
  {
    // Keyed first, the caller is where the beacon's lock and the track
    // running back from it must not wander before the beacon begins.
    testing::KeyedSignal caller = keyedSignal("CQ CQ CQ DE N0CALL N0CALL K", 17, 850);
    caller.start = 0.2;
    testing::KeyedSignal beacon = keyedSignal(kBeacon, 24, 700);
    beacon.start = 1.5;
    cases.push_back({"a station as loud 150 Hz away keying first, +20 dB",
                     sceneOf({beacon, caller}, 20),
                     {},
                     {"CQ CQ CQ DE N0CALL N0CALL K", kBeacon}});
  }
  {
    testing::Scene scene = sceneOf({keyedSignal(kBeacon, 20, 600)}, 0);
    for (double t = 0.3; t < 40; t += 0.37) scene.clicks.push_back(t);
    cases.push_back({"a click every 0.37 s", scene, {}, {kBeacon}});
  }
  {
    testing::KeyedSignal late = keyedSignal("CQ TEST K\n" + kBeacon, 20, 700);
    late.start = 25;
    cases.push_back({"25 s of noise before the first mark", sceneOf({late}, 0), {}, {"CQ TEST K", kBeacon}});
  }
  // A receiver's CW filter leaves noise only near the tone; the line starts
  // after a second and a half of that noise and is heard from its first mark.
  for (const auto& [name, low, high, seed] : {std::tuple{"a 250 Hz CW filter", 575.0, 825.0, 1U},
                                              std::tuple{"a 500 Hz CW filter, off centre", 620.0, 1120.0, 2U}}) {
    testing::KeyedSignal line = keyedSignal(kBeacon, 22, 700);
    line.start = 1.5;
    testing::Scene scene = sceneOf({line}, 0);
    scene.filterLow = low;
    scene.filterHigh = high;
    scene.seed = seed;
    cases.push_back({name, scene, {}, {kBeacon}});
  }
  // A beacon after other text on the same tone, a word gap or two later,
  // is a line of its own, whole and clean.
  cases.push_back({"an ident, two word gaps, the beacon",
                   sceneOf({keyedSignal("DE QUORVIK1 DE QUORVIK1  " + kBeacon, 20, 700)}, 3),
                   {},
                   {"DE QUORVIK1 DE QUORVIK1", kBeacon}});
  cases.push_back({"an ident, a word gap, a beacon without time label",
                   sceneOf({keyedSignal("DE QUORVIK1 DE QUORVIK1 " + kShortBeacon, 22, 700)}, 3),
                   {},
                   {"DE QUORVIK1 DE QUORVIK1", kShortBeacon}});
  cases.push_back({"a call, a word gap, the beacon",
                   sceneOf({keyedSignal("CQ SAT DE N0CALL K " + kBeacon, 20, 700)}, 3),
                   {},
                   {"CQ SAT DE N0CALL K", kBeacon}});
  cases.push_back({"tone and speed given", sceneOf({keyedSignal(kBeacon, 18, 1500)}, -3), {1500.0, 18.0}, {kBeacon}});
  return cases;
}

TEST(Listener, HearsWhatWasSent) {
  for (const Case& c : cases()) {
    const Heard heard = listen(testing::synthesize(c.scene), c.scene.rate, c.settings);
    EXPECT_EQ(texts(heard), c.expected) << c.name;
    for (const HeardLine& line : heard.lines) {
      EXPECT_GE(line.confidence, kLowConfidence) << c.name << ": " << line.text;
      EXPECT_EQ(line.beacon, line.text == kBeacon || line.text == kShortBeacon) << c.name << ": " << line.text;
    }
  }
}

// The tuning handed to the listener reaches the stage it is for (a stage
// left on its defaults would hear the line where it must not), and the
// sizes that follow from it (samples, frames, bins) still fit together
// away from the defaults.
TEST(Listener, EachStageTakesItsTuning) {
  testing::KeyedSignal second = keyedSignal(kShortBeacon, 22, 1400);
  second.start = 15;
  const std::vector<float> twoBeacons = testing::synthesize(sceneOf({keyedSignal(kBeacon, 20, 700), second}, 3));
  const std::vector<float> oneBeacon = testing::synthesize(sceneOf({keyedSignal(kBeacon, 20, 700)}, 3));
  struct TuningCase {
    const char* name;
    std::function<void(ListeningTuning&)> change;
    const std::vector<float>& audio;
    std::vector<std::string> expected;
  };
  const std::vector<TuningCase> cases = {
      {"one signal at most", [](ListeningTuning& t) { t.listener.mostSignals = 1; }, twoBeacons, {kBeacon}},
      {"a blanker that holds for longer than the audio",
       [](ListeningTuning& t) { t.blanker.holdSeconds = 1000; },
       oneBeacon,
       {}},
      {"a squelch that never opens", [](ListeningTuning& t) { t.chain.detector.onMean = 1e9; }, oneBeacon, {}},
      {"no signal keyed enough to lock on",
       [](ListeningTuning& t) { t.chain.toneFinder.lockScore = 1e9; },
       oneBeacon,
       {}},
      {"short spectra of 32 ms every 8 ms",
       [](ListeningTuning& t) {
         t.chain.toneFinder.shortSeconds = 0.032;
         t.chain.toneFinder.shortHopSeconds = 0.008;
       },
       oneBeacon,
       {kBeacon}},
      {"a baseband of 500 samples a second",
       [](ListeningTuning& t) { t.chain.baseband.outputRate = 500; },
       oneBeacon,
       {kBeacon}},
      {"a line decoder that wants more evidence than a line gives",
       [](ListeningTuning& t) { t.chain.decoder.lineEvidence = 1e9; },
       oneBeacon,
       {}},
      {"a search that keeps no reading",
       [](ListeningTuning& t) { t.chain.decoder.search.beamStates = 0; },
       oneBeacon,
       {}},
  };
  for (const TuningCase& c : cases) {
    ListeningTuning tuning;
    c.change(tuning);
    const Heard heard = listen(c.audio, kWorkingRate, {}, 4096, tuning);
    EXPECT_EQ(texts(heard), c.expected) << c.name;
  }
}

// Beacon lines keyed by another keyer (ebook2cw, Ogg/Vorbis at 8 kHz) under
// the field bench's conditions, +20 dB: each was heard wrong once, where our
// own synthesizer's audio was not. Drifting, the first judgement placed
// the lock outside the track's reach, and the tone of the first marks came
// from where the lock was; after a step the long spectrum, which still
// held the old place, moved the lock back and lost what the track had
// heard. Drifting fast, a place the signal had left seconds before scored
// higher than where it was, took the lock as a rival and cut the line.
// One recording after another, on a tone of its own, as a pass with
// rig control can give them: the first chain's lock moved onto the new
// line late, losing its time label, while a chain of its own heard it
// whole; and that chain, made for one signal, took no step. Fading and
// not sure of its first reading, a line was read again along the tone's
// phase, which this keyer starts afresh for every character: the marks
// then counted against themselves. Drifting slowly at the start of a
// Doppler S-curve, the first marks were demodulated at the tone of seconds
// later, when the demodulator caught up with the finder before the track
// had run back. Under mains hum, a track that had lost its signal walked
// down the hum's harmonics to 50 Hz, outside the band searched, and the
// rest of the line was demodulated there. Fading 10 dB at 0 dB, the level
// followed each mark's own noise (its smoothing was chosen by how well the
// windows of the same mark foretold each other). A static crash gave the
// frequency track peaks of its own, and the drift it learnt from them took
// the next marks off their tone.
TEST(Listener, HearsRecordingsKeyedByAnotherKeyer) {
  const std::string drift10 = "drift-10-hz-per-second.ogg";
  const std::string drift60 = "drift-minus-60-hz-per-second.ogg";
  const std::string step100 = "step-100-hz-24-wpm.ogg";
  const std::string drift10Sent = "12:36:25 QUORVIK1 BAAAAA 39O ZZZ HGGGJDACDLMNPQO CA9Q";
  const std::string drift60Sent = "12:35:27 QUORVIK1 AAAAAA 59N ZZZ GKJCHJCBCMLNOPP DA9O";
  const std::string step100Sent = "12:34:29 QUORVIK1 BAAAAA 49N ZZZ KKDKDDCBDPPLNMQ DA8P";
  const std::string fading = "fading-10-db-at-0.3-hz.ogg";
  const std::string fadingSent = "12:34:00 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N";
  const std::string doppler = "doppler-s-curve-minus-150-hz-per-second.ogg";
  const std::string hum = "mains-hum-and-static-crashes-0-db.ogg";
  const std::string& humSent = drift60Sent;  // the same line
  const std::string crashes = "mains-hum-and-static-crashes-20-db.ogg";
  const std::string& crashesSent = step100Sent;  // the same line
  const std::string deepFading = "fading-10-db-at-0.3-hz-0-db.ogg";
  const std::string deepFadingSent = "12:37:23 QUORVIK1 BAAAAA 38O ZZZ HFCHGDCAAPMOQQM BA7O";
  const std::string crashNearTag = "static-crash-pulling-the-track-0-db.ogg";
  const struct {
    std::vector<std::string> files;  // one after another
    std::vector<std::string> expected;
  } rows[] = {
      {{drift10}, {drift10Sent}}, {{step100}, {step100Sent}},
      {{drift60}, {drift60Sent}}, {{drift10, step100}, {drift10Sent, step100Sent}},
      {{fading}, {fadingSent}},   {{doppler}, {fadingSent}},
      {{hum}, {humSent}},         {{deepFading}, {deepFadingSent}},
      {{crashes}, {crashesSent}}, {{crashNearTag}, {step100Sent}},
  };
  for (const auto& row : rows) {
    std::vector<float> audio;
    double rate = 0;
    for (const std::string& file : row.files) {
      const auto source = SoundFileSource::open(std::string(QUORVIK1_TEST_DATA) + "/" + file);
      rate = source->rate();
      std::vector<float> block(4096);
      while (const std::size_t got = source->read(block)) audio.insert(audio.end(), block.begin(), block.begin() + got);
    }
    EXPECT_EQ(texts(listen(audio, rate)), row.expected) << ::testing::PrintToString(row.files);
  }
}

// Text to audio to text gives the frames the text gives.
TEST(Listener, RoundTripGivesTheSameFrames) {
  const std::vector<std::string> pass = {
      "CQ CQ DE N0CALL N0CALL K",
      "12:34:00 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N",
      "E E T 5NN TU",
      "12:34:29 QUORVIK1 BAAAAA 49N ZZZ KKDKDDCBDPPLNMQ DA8P",
      "12:34:58 QUORVIK1 BAAAAA 49N ZZZ JDCHDCBDAOLOMPM CA8P",
  };
  std::string text;
  for (const std::string& line : pass) text += (text.empty() ? "" : "\n") + line;
  const testing::Scene scene = sceneOf({keyedSignal(text, 25, 750)}, -2);
  const Heard heard = listen(testing::synthesize(scene), scene.rate);
  const auto frames = [](const std::vector<std::string>& lines) {
    std::vector<TelemetryFrame> frames;
    for (const std::string& line : lines) {
      TelemetryFrame frame;
      if (decodeBeaconLine(line, frame)) frames.push_back(frame);
    }
    return frames;
  };
  const std::vector<TelemetryFrame> sent = frames(pass);
  const std::vector<TelemetryFrame> got = frames(texts(heard));
  ASSERT_EQ(got.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(got[i].TimeLabel, sent[i].TimeLabel) << "frame " << i + 1;
    EXPECT_EQ(got[i].Status, sent[i].Status) << "frame " << i + 1;
    EXPECT_EQ(got[i].Value, sent[i].Value) << "frame " << i + 1;
  }
}

TEST(Listener, PureNoiseSaysNothing) {
  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    testing::KeyedSignal nothing = keyedSignal("");
    nothing.start = 90;
    testing::Scene scene = sceneOf({nothing}, 0);
    scene.seed = seed;
    EXPECT_EQ(texts(listen(testing::synthesize(scene), scene.rate)), std::vector<std::string>{}) << "seed " << seed;
  }
}

// Each line comes out soon after its transmission, long before the audio
// ends: a whole beacon line once a word gap's quiet follows it, other text
// once the squelch's silence has passed.
TEST(Listener, HandsOutEachLineAsSoonAsItEnds) {
  const std::vector<std::string> sent = {"CQ TEST K", kBeacon, "QRZ DE N0CALL K", kShortBeacon, "TEST TEST"};
  testing::KeyedSignal signal =
      keyedSignal(sent[0] + "\n" + sent[1] + "\n" + sent[2] + "\n" + sent[3] + "\n" + sent[4], 20, 700);
  signal.lineGap = 6;
  const testing::Scene scene = sceneOf({signal}, 3);
  const Heard heard = listen(testing::synthesize(scene), scene.rate, {}, 800);
  ASSERT_EQ(texts(heard), sent);
  for (std::size_t i = 0; i + 1 < heard.lines.size(); ++i) {
    const double wait = heard.handedOutAt[i] / scene.rate - heard.lines[i].end;
    EXPECT_LT(wait, heard.lines[i].beacon ? 1.0 : 3.0) << heard.lines[i].text;
  }
}

}  // namespace
}  // namespace quorvik1::listening
