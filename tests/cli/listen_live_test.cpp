// Listening live: UDP audio as SDR programs send it, and the end of
// listening by SIGINT or SIGTERM, through the built program.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"
#include "tests/support/morse_synth.h"
#include "tests/support/udp_sender.h"

namespace quorvik1::testing {
namespace {

using namespace std::chrono_literals;
using test::freeUdpPort;
using test::sendUdpAudio;

// Five times real time: fast, and no overflow of the socket on a busy machine.
constexpr double kSpeed = 5;

const std::vector<std::string> kPass = {
    "12:34:00 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N",
    "12:34:29 QUORVIK1 BAAAAA 49N ZZZ KKDKDDCBDPPLNMQ DA8P",
};
constexpr double kWpm = 25;
constexpr double kStart = 1.0;
constexpr double kGap = 3.0;

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The pass at 48 kHz, with tail seconds of quiet after it.
std::string passBytes(double tail) {
  Scene scene;
  scene.rate = 48000;
  KeyedSignal signal;
  signal.text = kPass[0] + "\n" + kPass[1];
  signal.wpm = kWpm;
  signal.tone = 650;
  signal.start = kStart;
  signal.lineGap = kGap;
  scene.keyed = {signal};
  scene.snr = 6;
  scene.tail = tail;
  return rawPcmBytes(synthesize(scene));
}

// Bytes of the pass up to the middle of its second line.
std::size_t middleOfSecondLine() {
  const double seconds = kStart + sendingSeconds(kPass[0], kWpm) + kGap + 0.5 * sendingSeconds(kPass[1], kWpm);
  return 2 * static_cast<std::size_t>(seconds * 48000);
}

TEST(ListenLive, UdpAudioFromTheNamedSenderIsHeardLineForLine) {
  const std::uint16_t port = freeUdpPort();
  const std::string where = "127.0.0.1:" + std::to_string(port);
  LiveProgram program({"listen", "--udp", where, "--from", "127.0.0.1"});
  ASSERT_NE(program.readErrorsUntil("\n", 30s).find("listening on UDP " + where), std::string::npos);
  sendUdpAudio(port, passBytes(12), kSpeed, true);
  EXPECT_EQ(program.readUntil(kPass[1] + "\n", 60s), joined(kPass));
  program.signal(SIGINT);
  EXPECT_EQ(program.finish(), 0);
}

// Ended mid-transmission, the line in progress comes out as heard so far
// and a json document is closed, as for audio that ends there.
TEST(ListenLive, SigtermFinishesTheLineInProgressAndClosesTheOutput) {
  const std::string cut = passBytes(0).substr(0, middleOfSecondLine());
  const ProgramResult ended = runProgram({"listen", "--format", "json"}, {.input = cut});
  ASSERT_EQ(ended.exitStatus, 0) << ended.err;
  const std::string firstFrame = ended.out.substr(0, ended.out.find("{\"line\": 2"));
  ASSERT_NE(firstFrame, ended.out) << "the second line, cut short, gives a frame too";

  const std::uint16_t port = freeUdpPort();
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int signal;
  } rows[] = {
      {"standard input", {"listen", "--format", "json"}, SIGTERM},
      {"udp", {"listen", "--format", "json", "--udp", std::to_string(port), "--from", "127.0.0.1"}, SIGINT},
  };
  for (const auto& row : rows) {
    LiveProgram program(row.arguments);
    if (row.arguments.size() > 3) {
      ASSERT_NE(program.readErrorsUntil("\n", 30s).find("listening on UDP"), std::string::npos);
      sendUdpAudio(port, cut, kSpeed, true);
    } else {
      program.send(cut);
    }
    // Heard at hundreds of times real time: a second is plenty for the
    // audio sent to be in; what a signal cuts off must not be lost anyway.
    std::this_thread::sleep_for(1s);
    program.signal(row.signal);
    EXPECT_EQ(program.finish(), 0) << row.name;
    const std::string out = program.readUntil("\"frame_count\": 2}\n", 10s);
    EXPECT_TRUE(out.starts_with(firstFrame)) << row.name << ": " << out;
    EXPECT_TRUE(out.ends_with("\"frame_count\": 2}\n")) << row.name << ": " << out;
  }
}

}  // namespace
}  // namespace quorvik1::testing
