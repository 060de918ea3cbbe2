/*
 * Tests the two audio sources. SoundFileSource decodes WAV, FLAC and Ogg Vorbis from memory or
 * from a path, mixes channels down to one, and turns any unusable input into an AudioError that
 * names the sound. RawPcmSource reads signed 16-bit little-endian samples from a file descriptor,
 * joins a sample split across reads, fails on a trailing odd byte and refuses unsupported rates.
 * readAll and Pipe let every test drain a source to its end the same way.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "listening/raw_pcm_source.h"
#include "listening/sound_file_source.h"
#include "tests/support/morse_synth.h"
#include "tests/support/scratch_folder.h"

namespace quorvik1::listening {
namespace {

// Reads until read returns zero, which counts as the end of the stream. Blocks of 1000 make a
// 20000-sample sound take many reads, so joins between blocks are tested too.
std::vector<float> readAll(AudioSource& source) {
  std::vector<float> all;
  std::vector<float> block(1000);
  while (const std::size_t n = source.read(block)) all.insert(all.end(), block.begin(), block.begin() + n);
  return all;
}

// A slow sine at half scale, kept well inside full scale. The 16-bit quantisation step, 1/32768
// (about 3e-5), stays under the 1e-4 tolerance below.
std::vector<float> rampSamples(std::size_t n) {
  std::vector<float> samples(n);
  for (std::size_t i = 0; i < n; ++i) samples[i] = 0.5F * std::sin(0.01F * static_cast<float>(i));
  return samples;
}

// A pipe that holds bytes and then ends; the test reads its other end.
class Pipe {
public:
  // The bytes are written from another thread so a write cannot hold up the test before anyone
  // reads. The writer closes its end when it is done, so the reader then sees end of file. If pipe
  // fails, reader_ stays -1 and no thread starts.
  explicit Pipe(const std::string& bytes) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    reader_ = fds[0];
    writer_ = std::thread([fd = fds[1], bytes] {
      std::size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(fd);
    });
  }
  // The writer is joined first, then the read end is closed only if it was opened.
  ~Pipe() {
    if (writer_.joinable()) writer_.join();
    if (reader_ >= 0) ::close(reader_);
  }
  int fd() const { return reader_; }

private:
  int reader_ = -1;
  std::thread writer_;
};

TEST(SoundFileSource, ReadsFormatsFromMemoryAndFiles) {
  const std::vector<float> samples = rampSamples(20000);
  const struct {
    const char* name;
    int format;
    float tolerance;
  } rows[] = {
      {"WAV 16-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1e-4F},
      {"WAV float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1e-7F},
      {"FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1e-4F},
      {"Ogg Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.05F},
  };
  for (const auto& row : rows) {
    const std::string bytes = testing::soundBytes(samples, 11025, row.format);
    auto source = SoundFileSource::fromMemory(bytes);
    EXPECT_EQ(source->rate(), 11025) << row.name;
    const std::vector<float> read = readAll(*source);
    EXPECT_EQ(read.size(), samples.size()) << row.name;
    float worst = 0;
    for (std::size_t i = 0; i < std::min(read.size(), samples.size()); ++i)
      worst = std::max(worst, std::abs(read[i] - samples[i]));
    EXPECT_LE(worst, row.tolerance) << row.name;
  }

  const test::ScratchFolder folder;
  const auto path = folder / "pass.flac";
  // A different rate from the memory cases; length must report the sample count before any read.
  ASSERT_TRUE(testing::writeSound(path, samples, 48000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
  auto file = SoundFileSource::open(path);
  EXPECT_EQ(file->length(), static_cast<std::int64_t>(samples.size()));
  EXPECT_EQ(readAll(*file).size(), samples.size());
}

TEST(SoundFileSource, MixesChannelsToOne) {
  // Left a ramp, right half of it: the mix is three quarters of the ramp.
  const std::vector<float> ramp = rampSamples(4000);
  std::vector<float> stereo;
  for (const float x : ramp) {
    stereo.push_back(x);
    stereo.push_back(x / 2);
  }
  // Two channels, interleaved left then right. The mix is their mean: with x = 0.4, left 0.4 and
  // right 0.2 give 0.3.
  auto source = SoundFileSource::fromMemory(testing::soundBytes(stereo, 8000, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2));
  const std::vector<float> mixed = readAll(*source);
  ASSERT_EQ(mixed.size(), ramp.size());
  for (std::size_t i = 0; i < ramp.size(); i += 97) EXPECT_NEAR(mixed[i], 0.75F * ramp[i], 1e-6F) << "sample " << i;
}

// Every kind of unusable input is one AudioError that names the sound and
// says why; nothing is half-opened.
TEST(SoundFileSource, RefusesWhatIsNoUsableSound) {
  const std::string wav = testing::soundBytes(rampSamples(1000), 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  std::string slowWav = wav;
  slowWav[24] = 100;  // sample rate 100 Hz, little-endian at byte 24
  slowWav[25] = slowWav[26] = slowWav[27] = 0;
  const struct {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"empty", ""},
      {"text", "12:34:00 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N\n"},
      {"a WAV header cut short", wav.substr(0, 20)},
      {"a rate too low to hold a tone", slowWav},
  };
  for (const auto& row : rows) {
    try {
      // The second argument is the name put in the message. rfind at position 0 passes only if the
      // message starts with that prefix.
      SoundFileSource::fromMemory(row.bytes, "\"x.wav\"");
      ADD_FAILURE() << row.name << ": accepted";
    } catch (const AudioError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("cannot read \"x.wav\": ", 0), 0u) << row.name << ": " << error.what();
    }
  }
  // "/" exists but is a directory, so opening a real path can fail too; the message must still
  // contain the path.
  for (const std::string path : {"/nonexistent/pass.wav", "/"}) {
    try {
      SoundFileSource::open(path);
      ADD_FAILURE() << path << ": accepted";
    } catch (const AudioError& error) {
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
  }
}

TEST(RawPcmSource, ReadsSigned16BitLittleEndian) {
  // Little-endian pairs scaled by 1/32768: 00 00 gives 0, FF 7F is 32767, 00 80 is -32768 (so -1),
  // 00 40 is 16384 (so 0.5), and FF FF is -1 (so -1/32768).
  const std::string bytes = std::string("\x00\x00\xFF\x7F\x00\x80\x00\x40\xFF\xFF", 10);
  Pipe pipe(bytes);
  RawPcmSource source(pipe.fd(), 48000);
  const std::vector<float> samples = readAll(source);
  const std::vector<float> expected{0.0F, 32767 / 32768.0F, -1.0F, 0.5F, -1 / 32768.0F};
  EXPECT_EQ(samples, expected);
}

// A sample split across reads is put together; a stream that ends inside
// one is an error after every whole sample has been handed out.
TEST(RawPcmSource, ASampleSplitOrCutShort) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  RawPcmSource source(fds[0], 8000);
  std::vector<float> block(16);
  // Three bytes give one whole sample, 0x4000 = 0.5. The spare 00 is held until C0 arrives and
  // completes 0xC000 = -16384, which is -0.5.
  ASSERT_EQ(::write(fds[1], "\x00\x40\x00", 3), 3);
  EXPECT_EQ(source.read(block), 1u);
  EXPECT_EQ(block[0], 0.5F);
  ASSERT_EQ(::write(fds[1], "\xC0", 1), 1);
  EXPECT_EQ(source.read(block), 1u);
  EXPECT_EQ(block[0], -0.5F);
  // A lone byte and then end of stream leaves half a sample, so the next read must throw.
  ASSERT_EQ(::write(fds[1], "\x01", 1), 1);
  ::close(fds[1]);
  try {
    source.read(block);
    ADD_FAILURE() << "an odd byte at the end went unnoticed";
  } catch (const AudioError& error) {
    EXPECT_STREQ(error.what(), "standard input ends in the middle of a sample (an odd number of bytes)");
  }
  ::close(fds[0]);
}

TEST(RawPcmSource, RefusesRatesNoToneFitsIn) {
  // 3999 is just below the lowest rate, 4000, and 1e9 is above 768000. Zero, negative and NaN must
  // also be refused, and the constructor itself must throw.
  for (const double rate : {0.0, -8000.0, 3999.0, 1e9, std::nan("")}) {
    try {
      RawPcmSource source(0, rate);
      ADD_FAILURE() << rate << " accepted";
    } catch (const AudioError& error) {
      EXPECT_NE(std::string(error.what()).find("is not supported (4000 to 768000 Hz)"), std::string::npos)
          << error.what();
    }
  }
}

}  // namespace
}  // namespace quorvik1::listening
