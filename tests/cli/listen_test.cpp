/*
 * Runs the built program's listen command on synthesized Morse audio and checks what it writes,
 * stores and uploads. The audio helper turns kPass lines into one keyed signal, and tests feed it
 * as raw samples on standard input, as a FLAC file, or live through LiveProgram. Output is
 * compared with the text sent, or with what decode prints for the same text. Store tests read the
 * archive back through archive::Archive, and the upload test points the program at a local HTTP
 * server through a station file found via XDG_CONFIG_HOME. Bad-input cases check the exact
 * message, status 1 and the text already written.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "archive/archive.h"
#include "program_runner.h"
#include "tests/support/local_http_server.h"
#include "tests/support/morse_synth.h"

namespace quorvik1::testing {
namespace {

using namespace std::chrono_literals;

const std::vector<std::string> kPass = {
    "CQ CQ DE N0CALL K",
    "12:34:00 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N",
    "12:34:29 QUORVIK1 BAAAAA 49N ZZZ KKDKDDCBDPPLNMQ DA8P",
};

std::string joined(const std::vector<std::string>& lines, const char* end = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// The keyed text has no newline after its last line: joined adds one after every line and pop_back
// drops the final one, so three lines give two breaks inside the text. snr defaults to 0; the file
// tests pass 3.
std::vector<float> audio(const std::vector<std::string>& lines, double rate, double snr = 0) {
  Scene scene;
  scene.rate = rate;
  KeyedSignal signal;
  signal.text = joined(lines);
  signal.text.pop_back();
  signal.wpm = 25;
  signal.tone = 650;
  scene.keyed = {signal};
  scene.snr = snr;
  return synthesize(scene);
}

TEST(Listen, RawAudioOnStandardInputGivesTheTextHeard) {
  const ProgramResult result = runProgram({"listen"}, {.input = rawPcmBytes(audio(kPass, 48000))});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, joined(kPass));
  EXPECT_EQ(result.err, "");
}

// One json "audio" member read back into numbers, in the order its fields appear.
struct AudioMember {
  double toneHz, startSeconds, endSeconds, confidence;
};

// Takes every "audio" member out of json text, so that what is left
// compares with what decode writes.
std::vector<AudioMember> takeAudioMembers(std::string& json) {
  // Static, so the pattern is compiled once for all calls. Each number group accepts digits, sign,
  // point and exponent for std::stod. Removing the whole match, leading comma included, leaves the
  // json as decode writes it.
  static const std::regex kMember(
      R"(, "audio": \{"tone_hz": ([-0-9.e]+), "start_s": ([-0-9.e]+), "end_s": ([-0-9.e]+), "confidence": ([-0-9.e]+)\})");
  std::vector<AudioMember> members;
  for (auto it = std::sregex_iterator(json.begin(), json.end(), kMember); it != std::sregex_iterator(); ++it) {
    members.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  }
  json = std::regex_replace(json, kMember, "");
  return members;
}

// Every frame format prints what decode prints for the text that was sent;
// json frames add where in the audio each line was heard.
TEST(Listen, ASoundFileGivesTheFramesDecodeGives) {
  const ScratchFolder folder;
  const auto flac = folder / "pass.flac";
  ASSERT_TRUE(writeSound(flac, audio(kPass, 22050, 3), 22050, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
  const auto text = folder / "pass.txt";
  writeBytes(text, joined(kPass, "\r\n"));
  // decode reads the same lines from a text file with CR LF endings, so each listen format is
  // compared with decode's output for identical text.
  for (const std::string format : {"table", "csv", "json", "jsonl"}) {
    ProgramResult heard = runProgram({"listen", flac.string(), "--format", format});
    const ProgramResult decoded = runProgram({"decode", text.string(), "--format", format});
    EXPECT_EQ(heard.exitStatus, 0) << format << ": " << heard.err;
    if (format.starts_with("json")) {
      const std::vector<AudioMember> audio = takeAudioMembers(heard.out);
      // The test expects one member for each timestamped line, kPass[1] and kPass[2], which is why
      // member i is measured against kPass[i + 1].
      ASSERT_EQ(audio.size(), 2U) << format;
      double before = 0;
      for (std::size_t i = 0; i < audio.size(); ++i) {
        EXPECT_NEAR(audio[i].toneHz, 650, 2) << format;
        // Each line must start after the previous one ended; before begins at 0, so the first
        // start must be positive.
        EXPECT_GT(audio[i].startSeconds, before) << format;
        EXPECT_NEAR(audio[i].endSeconds - audio[i].startSeconds, sendingSeconds(kPass[i + 1], 25), 0.5) << format;
        EXPECT_GE(audio[i].confidence, 7) << format;
        before = audio[i].endSeconds;
      }
    }
    EXPECT_EQ(heard.out, decoded.out) << format;
  }
  // The option and its value in one word, --format=text, give the plain lines.
  EXPECT_EQ(runProgram({"listen", flac.string(), "--format=text"}).out, joined(kPass));
}

// What is heard and stored goes to the network as it comes, from the same
// queue as upload's: a later upload finds nothing left.
TEST(Listen, StoreAndUploadShareTheFramesHeard) {
  const ScratchFolder folder;
  const auto flac = folder / "pass.flac";
  ASSERT_TRUE(writeSound(flac, audio(kPass, 22050, 3), 22050, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
  // Every request gets a default HttpReply; only the requests the server records are checked.
  test::LocalHttpServer server([](std::size_t) { return test::HttpReply{}; });
  std::filesystem::create_directories(folder / "config" / "quorvik1");
  writeBytes(
      folder / "config" / "quorvik1" / "station.ini",
      "CALLSIGN = VK2ABC\nLATITUDE = -33.9\nLONGITUDE = 151.2\nNORAD_ID = 99901\nUPLOAD_URL = " + server.url() + "\n");
  // The program looks for station.ini under XDG_CONFIG_HOME; it is unset after both runs so later
  // tests do not see this station.
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  const std::string archive = (folder / "archive.sqlite").string();
  const ProgramResult heard = runProgram({"listen", flac.string(), "--store", "--upload", "--archive", archive});
  const ProgramResult after = runProgram({"upload", "--archive", archive});
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(heard.exitStatus, 0) << heard.err;
  EXPECT_EQ(heard.out, joined(kPass));
  EXPECT_NE(heard.err.find("shared with the network: "), std::string::npos) << heard.err;
  // Two requests for the three lines heard, and the first body must carry the expected frame
  // parameter.
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_NE(server.requests()[0].body.find("&frame=31323A33343A3030"), std::string::npos);
  EXPECT_EQ(after.exitStatus, 0);
  // An upload run afterwards on the same archive finds nothing left to send.
  EXPECT_EQ(after.err, "quorvik1: 0 sent, 0 rejected, 0 left pending\n");

  EXPECT_EQ(runProgram({"listen", flac.string(), "--upload"}).err, "quorvik1: --upload is for listen --store\n");
}

// Written as frames or as text, a heard beacon line goes into the archive
// the same, with its tone and confidence.
TEST(Listen, StoringKeepsTheSameFramesWhateverIsWritten) {
  const ScratchFolder folder;
  const auto flac = folder / "pass.flac";
  ASSERT_TRUE(writeSound(flac, audio(kPass, 22050, 3), 22050, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
  using Kept = std::tuple<archive::FrameId, std::string, bool, std::optional<double>, std::optional<double>>;
  // Runs listen with --store into a separate archive for each format and returns each stored
  // frame's id, line, clean flag, tone and confidence in forEachFrame's order, so archives compare
  // whole.
  const auto stored = [&](const std::string& format) {
    const std::string path = (folder / (format + ".sqlite")).string();
    const ProgramResult heard = runProgram({"listen", flac.string(), "--format", format, "--store", "--archive", path});
    EXPECT_EQ(heard.exitStatus, 0) << format << ": " << heard.err;
    std::vector<Kept> kept;
    archive::Archive(path).forEachFrame({}, false, [&](const archive::StoredFrame& frame) {
      kept.emplace_back(frame.id, frame.line, frame.clean, frame.tone, frame.confidence);
    });
    return kept;
  };
  const std::vector<Kept> fromText = stored("text");
  // Two frames from three lines heard, with tone near the 650 Hz keyed and confidence of at least
  // 7; a missing value reads as 0 and fails.
  ASSERT_EQ(fromText.size(), 2U);
  for (const Kept& frame : fromText) {
    EXPECT_NEAR(std::get<3>(frame).value_or(0), 650, 2);
    EXPECT_GE(std::get<4>(frame).value_or(0), 7);
  }
  // table and jsonl must store exactly what text stores, ids included.
  for (const std::string format : {"table", "jsonl"}) EXPECT_EQ(stored(format), fromText) << format;
}

// Bad audio: one line on standard error, status 1, and whatever was heard
// before the fault already written.
TEST(Listen, BadAudioIsOneMessageAfterWhatWasHeard) {
  const ScratchFolder folder;
  const std::string missing = (folder / "missing.wav").string();
  const std::string text = (folder / "pass.txt").string();
  writeBytes(text, joined(kPass));
  // Samples take two bytes here, as the error speaks of an odd number of bytes; one extra byte
  // breaks the last sample, after the first line has been heard and written.
  const std::string heardBeforeTheEnd = rawPcmBytes(audio({kPass[0]}, 8000)) + "\x01";
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::string out;
    std::string err;
  } rows[] = {
      {"missing file",
       {"listen", missing},
       "",
       "",
       "quorvik1: cannot open '" + missing + "': No such file or directory\n"},
      {"a folder",
       {"listen", folder.path().string()},
       "",
       "",
       "quorvik1: cannot read '" + folder.path().string() + "': Is a directory\n"},
      {"text, not sound", {"listen", text}, "", "", "quorvik1: cannot read '" + text + "': Format not recognised.\n"},
      {"rate 0",
       {"listen", "--rate", "0"},
       "",
       "",
       "quorvik1: sample rate 0 Hz is not supported (4000 to 768000 Hz)\n"},
      {"input ends within a sample",
       {"listen", "--rate=8000"},
       heardBeforeTheEnd,
       kPass[0] + "\n",
       "quorvik1: standard input ends in the middle of a sample (an odd number of bytes)\n"},
  };
  // Each row must exit with 1 and write exactly the expected standard output and error, nothing
  // more.
  for (const auto& row : rows) {
    const ProgramResult result = runProgram(row.arguments, {.input = row.input});
    EXPECT_EQ(result.exitStatus, 1) << row.name;
    EXPECT_EQ(result.out, row.out) << row.name;
    EXPECT_EQ(result.err, row.err) << row.name;
  }
}

// Live from a receiver: each line is written while the audio still comes.
TEST(Listen, WritesEachLineWhileTheAudioGoesOn) {
  // --rate 8000 matches the scene's rate. readUntil returns as soon as the line appears, while the
  // input is still open, and only finish closes it.
  LiveProgram program({"listen", "--rate", "8000"});
  Scene scene;
  scene.rate = 8000;
  KeyedSignal signal;
  signal.text = "CQ TEST K";
  signal.start = 0.5;
  scene.keyed = {signal};
  scene.snr = 5;
  scene.tail = 12;  // the silence that ends the line, and the look-ahead
  program.send(rawPcmBytes(synthesize(scene)));
  EXPECT_EQ(program.readUntil("CQ TEST K\n", 60s), "CQ TEST K\n");
  EXPECT_EQ(program.finish(), 0);
}

}  // namespace
}  // namespace quorvik1::testing
