// The audio path: bytes as raw 16-bit PCM (through a file descriptor, at a
// rate the input chooses) or as a sound file (through libsndfile's virtual
// I/O), on into the listener. Whatever the bytes, unusable audio is an
// AudioError, never a crash, and every heard line is well formed: Morse
// characters and blanks, a confidence in range, its time inside the audio,
// and a beacon only where the text holds the tag.

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "decoding/frame_decoder.h"
#include "fuzz/fuzz_check.h"
#include "listening/listener.h"
#include "listening/morse_code.h"
#include "listening/raw_pcm_source.h"
#include "listening/sound_file_source.h"

namespace {

using quorvik1::fuzz::require;
using namespace quorvik1::listening;

void checkLine(const HeardLine& line, double seconds) {
  require(!line.text.empty(), "an empty line was handed out");
  for (const char c : line.text) {
    require(c == ' ' || !morseCode(c).empty(), "a heard line holds a character Morse has no code for");
  }
  require(line.text.front() != ' ' && line.text.back() != ' ', "a heard line starts or ends with a blank");
  require(line.confidence >= 0 && line.confidence <= 99, "confidence out of range");
  require(line.start >= 0 && line.start <= line.end && line.end <= seconds + 1, "a line outside the audio");
  require(!line.beacon || quorvik1::isBeaconLine(line.text), "a beacon without the tag");
  require(std::isfinite(line.wpm) && std::isfinite(line.tone), "speed or tone not a number");
}

void listen(AudioSource& source) {
  double seconds = 0;
  std::unique_ptr<Listener> listener;
  try {
    listener = std::make_unique<Listener>(source.rate(), ListenSettings{},
                                          [&](const HeardLine& line) { checkLine(line, seconds); });
  } catch (const AudioError&) {
    return;
  }
  std::vector<float> block(1000);
  std::int64_t fed = 0;
  try {
    while (const std::size_t n = source.read(block)) {
      for (std::size_t i = 0; i < n; ++i)
        require(std::isfinite(block[i]) && std::abs(block[i]) <= 1, "a sample out of range");
      listener->feed(std::span<const float>(block.data(), n));
      fed += static_cast<std::int64_t>(n);
      seconds = static_cast<double>(fed) / source.rate();
    }
  } catch (const AudioError&) {
  }
  listener->finish();
  require(listener->samplesConsumed() == fed, "samples consumed differ from samples fed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
  if (data[0] % 2 == 0) {
    // Raw PCM at any rate the two next bytes say, in range or not.
    const double rate = 250.0 * (data[1] | data[2] << 8) / 16;
    const int fd = ::memfd_create("fuzz_listen", 0);
    if (fd < 0) return 0;
    if (::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        ::lseek(fd, 0, SEEK_SET) == 0) {
      try {
        RawPcmSource source(fd, rate, "the bytes");
        listen(source);
      } catch (const AudioError&) {
      }
    }
    ::close(fd);
  } else {
    try {
      auto source = SoundFileSource::fromMemory(std::string(bytes));
      listen(*source);
    } catch (const AudioError&) {
    }
  }
  return 0;
}
