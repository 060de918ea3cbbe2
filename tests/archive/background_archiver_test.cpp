/*
 * GoogleTest check of BackgroundArchiver, which is handed a window's whole text again after each
 * change, together with lines heard live. Each frame must be stored once, with the reception time
 * and source from when it was first handed over. keptFrames reopens the file only after the
 * archiver has been destroyed and turns each stored frame into a comparable Kept record.
 */
#include "archive/background_archiver.h"

#include <gtest/gtest.h>

#include "tests/support/scratch_folder.h"

namespace quorvik1::archive {
namespace {

struct Kept {
  std::string received;
  std::string line;
  Source source;
  std::optional<double> tone;
  bool operator==(const Kept&) const = default;
  // Lets GoogleTest print a Kept when a comparison fails.
  friend void printTo(const Kept& kept, std::ostream* out) {
    *out << kept.received << " " << kept.line << " from " << static_cast<int>(kept.source) << " at "
         << kept.tone.value_or(0) << " Hz";
  }
};

std::vector<Kept> keptFrames(const std::filesystem::path& path) {
  Archive archive(path);
  std::vector<Kept> kept;
  archive.forEachFrame({}, false, [&](const StoredFrame& frame) {
    kept.push_back({utcTimeText(frame.received), std::string(frame.line), frame.source, frame.tone});
  });
  return kept;
}

constexpr std::string_view kFirst = "23:58:10 QUORVIK1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P";
// Has no time label; it is expected to be kept at 23:58:10, the time of the labelled line before
// it.
constexpr std::string_view kUnlabelled = "QUORVIK1 BAAAAA 4AO ZZZ AAAAAAAAAAAAAAA BA9P";
// Arrives live first and is in the window's text only later, so it must stay a Live frame with its
// tone.
constexpr std::string_view kHeard = "QUORVIK1 BAAAAA 4BO ZZZ AAAAAAAAAAAAAAA BA9P";
constexpr std::string_view kNextDay = "00:04:00 QUORVIK1 BAAAAA 4CO ZZZ AAAAAAAAAAAAAAA BA9P";

// A window's text, handed over whole on every change, left open over
// midnight, with a line heard live going into it.
TEST(BackgroundArchiver, ALineIsKeptAsFirstHandedOverHoweverOftenItsTextComesAgain) {
  test::ScratchFolder folder;
  const auto path = folder / "archive.sqlite";
  const UtcSeconds evening = *parseUtcTime("2026-12-01T23:59:00Z");
  const UtcSeconds nextEvening = *parseUtcTime("2026-12-02T23:59:00Z");
  std::string text = std::string(kFirst) + "\r\n" + std::string(kUnlabelled);
  {
    // Any error the archiver reports fails the test.
    BackgroundArchiver archiver(path, [](const std::string& message) { ADD_FAILURE() << message; });
    archiver.add(text, Source::Text, evening);
    archiver.addHeard(std::string(kHeard), evening + 30, 712.5, 9.25);
    text += "\r\n" + std::string(kHeard);
    archiver.add(text, Source::Text, evening + 31);
    // Waits until the earlier text has been handled before the same text arrives again a day
    // later.
    archiver.waitUntilIdle();
    // A day later the same text, and a line more.
    text += "\r\n" + std::string(kNextDay);
    // The repeated lines must not become new frames on the 2nd, and 00:04:00 must fall just after
    // the midnight that follows 23:58:10.
    archiver.add(text, Source::Text, nextEvening);
  }
  EXPECT_EQ(keptFrames(path), (std::vector<Kept>{
                                  {"2026-12-01T23:58:10Z", std::string(kUnlabelled), Source::Text, std::nullopt},
                                  {"2026-12-01T23:58:10Z", std::string(kFirst), Source::Text, std::nullopt},
                                  {"2026-12-01T23:59:30Z", std::string(kHeard), Source::Live, 712.5},
                                  {"2026-12-02T00:04:00Z", std::string(kNextDay), Source::Text, std::nullopt},
                              }));
}

}  // namespace
}  // namespace quorvik1::archive
