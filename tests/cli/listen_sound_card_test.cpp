// Listening to a sound card, through a PulseAudio server of the test's own
// whose capture source "beacon" plays the synthesized pass.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "program_runner.h"
#include "tests/support/morse_synth.h"
#include "tests/support/private_sound_server.h"

namespace quorvik1::testing {
namespace {

using namespace std::chrono_literals;

const std::vector<std::string> kPass = {
    "CQ CQ DE N0CALL K",
    "12:34:00 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N",
};

// The lines at 48 kHz, with enough quiet after them for each to be out.
std::string passBytes(const std::vector<std::string>& lines) {
  // Lines are joined with newlines and the last one popped, so breaks fall between lines but none
  // after the last.
  Scene scene;
  scene.rate = 48000;
  KeyedSignal signal;
  for (const std::string& line : lines) signal.text += line + "\n";
  signal.text.pop_back();
  signal.wpm = 25;
  signal.tone = 700;
  scene.keyed = {signal};
  scene.snr = 6;
  scene.tail = 12;
  return rawPcmBytes(synthesize(scene));
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// SetUp stops the test when the private server did not start, and calls useInThisProcess before
// any program is started from the test.
class ListenSoundCard : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server_.ready()) << "pulseaudio did not start";
    server_.useInThisProcess();
  }
  test::PrivateSoundServer server_;
};

TEST_F(ListenSoundCard, ThePassPlayedIntoASoundCardIsHeardLineForLine) {
  const ProgramResult cards = runProgram({"listen", "--list-devices"});
  EXPECT_EQ(cards.exitStatus, 0) << cards.err;
  EXPECT_NE(cards.out.find("beacon\t"), std::string::npos) << cards.out;

  LiveProgram program({"listen", "--device", "beacon"});
  server_.play(passBytes(kPass), 5);
  EXPECT_EQ(program.readUntil(kPass.back() + "\n", 60s), joined(kPass));
  program.signal(SIGTERM);
  const int status = program.finish();
  // Waiting for "\x01", a byte the program is not expected to write, collects whatever standard
  // error holds within three seconds to explain a bad status.
  EXPECT_EQ(status, 0) << program.readErrorsUntil("\x01", 3s);
}

// The server stops mid-pass: a message, what was heard kept, status 1.
TEST_F(ListenSoundCard, AServerThatStopsEndsListeningWithAMessage) {
  LiveProgram program({"listen", "--device", "beacon"});
  server_.play(passBytes({kPass[0]}), 5);
  ASSERT_EQ(program.readUntil("\n", 60s), kPass[0] + "\n");
  server_.kill();
  EXPECT_EQ(program.finish(), 1);
  EXPECT_NE(program.readErrorsUntil("sound card", 10s).find("quorvik1: sound card"), std::string::npos);
  // With a patience of 0 ms the read loop stops at once, so this returns what was already received
  // without reading more.
  EXPECT_EQ(program.readUntil("never", 0ms), kPass[0] + "\n");
}

// Builds its own server rather than using the fixture, and expects status 1 with the card's name
// echoed back.
TEST(ListenSoundCardErrors, AnUnknownCardIsNamed) {
  test::PrivateSoundServer server;
  ASSERT_TRUE(server.ready());
  server.useInThisProcess();
  const ProgramResult result = runProgram({"listen", "--device", "no-such-card"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "quorvik1: there is no sound card 'no-such-card' (see --list-devices)\n");
}

}  // namespace
}  // namespace quorvik1::testing
