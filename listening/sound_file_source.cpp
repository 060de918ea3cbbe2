/*
 * Opens sound files through libsndfile, from a path, a descriptor or bytes in memory, and reads
 * them as mono floats. Each path builds a State, opens it and passes it through accept, which
 * rejects a file with no channels or an unusable rate before a source is made. For bytes in
 * memory, plain functions serve libsndfile's virtual I/O from State's string and position. read
 * mixes each frame's channels to their mean, clamped to -1..1.
 */
#include "listening/sound_file_source.h"

#include <sndfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorvik1::listening {

// Owns the libsndfile handle and the descriptor, and either may be absent; the destructor closes
// the file before the descriptor.
struct SoundFileSource::State {
  SNDFILE* file = nullptr;
  SF_INFO info{};
  std::string name;
  std::vector<float> frames;  // interleaved channels of one read
  // Bytes read through libsndfile's virtual I/O, and how it reads them.
  std::string memory;
  // The offset of the next byte memoryRead hands out, moved by memorySeek.
  sf_count_t position = 0;
  SF_VIRTUAL_IO io{};
  int fd = -1;

  ~State() {
    if (file) sf_close(file);
    if (fd >= 0) ::close(fd);
  }
};

namespace {

using State = SoundFileSource::State;

sf_count_t memoryLength(void* user) { return static_cast<sf_count_t>(static_cast<State*>(user)->memory.size()); }

sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
  auto* state = static_cast<State*>(user);
  const sf_count_t size = static_cast<sf_count_t>(state->memory.size());
  sf_count_t target = offset;
  if (whence == SEEK_CUR) target = state->position + offset;
  if (whence == SEEK_END) target = size + offset;
  // A target past the end is refused: with a size of 100, SEEK_END with an offset of 1 returns -1
  // and leaves position as it was.
  if (target < 0 || target > size) return -1;
  state->position = target;
  return target;
}

sf_count_t memoryRead(void* destination, sf_count_t count, void* user) {
  auto* state = static_cast<State*>(user);
  const sf_count_t left = static_cast<sf_count_t>(state->memory.size()) - state->position;
  // Near the end, fewer bytes than asked for are returned, down to 0 at the end itself.
  const sf_count_t taken = std::clamp<sf_count_t>(count, 0, left);
  if (taken > 0) std::memcpy(destination, state->memory.data() + state->position, static_cast<std::size_t>(taken));
  state->position += taken;
  return taken;
}

// The file is opened for reading only, so a write reports nothing written.
sf_count_t memoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t memoryTell(void* user) { return static_cast<State*>(user)->position; }

// This caps the frames per read, which bounds the interleaved buffer at 4096 times the channel
// count.
constexpr std::size_t kFramesPerRead = 4096;

// Checks what libsndfile opened; closes it and throws when it is unusable.
void accept(State& state) {
  if (state.file == nullptr) {
    // With a null handle, sf_strerror reports the error of the last failed open.
    throw AudioError("cannot read " + state.name + ": " + sf_strerror(nullptr));
  }
  // fail closes the handle and nulls it, so State's destructor does not close it a second time.
  const auto fail = [&](const std::string& reason) {
    sf_close(state.file);
    state.file = nullptr;
    throw AudioError("cannot read " + state.name + ": " + reason);
  };
  if (state.info.channels < 1) fail("it has no channels");
  try {
    checkSampleRate(state.info.samplerate);
  } catch (const AudioError& error) {
    fail(error.what());
  }
  // Without it, samples of integer files beyond full scale would wrap.
  sf_command(state.file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

}  // namespace

SoundFileSource::SoundFileSource(std::unique_ptr<State> state) : state_(std::move(state)) {}

SoundFileSource::~SoundFileSource() = default;

std::unique_ptr<SoundFileSource> SoundFileSource::open(const std::string& path, std::string name) {
  if (name.empty()) name = "\"" + path + "\"";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw AudioError("cannot open " + name + ": " + std::strerror(errno));
  // A directory can be opened read-only, so it is refused here with the directory error.
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fd);
    throw AudioError("cannot read " + name + ": " + std::strerror(EISDIR));
  }
  return fromDescriptor(fd, std::move(name));
}

std::unique_ptr<SoundFileSource> SoundFileSource::fromDescriptor(int fd, std::string name) {
  auto state = std::make_unique<State>();
  state->name = std::move(name);
  // The descriptor stays ours to close, whatever libsndfile makes of it.
  state->fd = fd;
  // SF_FALSE keeps sf_close from closing the descriptor, so State closes it exactly once.
  state->file = sf_open_fd(fd, SFM_READ, &state->info, SF_FALSE);
  accept(*state);
  return std::unique_ptr<SoundFileSource>(new SoundFileSource(std::move(state)));
}

std::unique_ptr<SoundFileSource> SoundFileSource::fromMemory(std::string bytes, std::string_view name) {
  auto state = std::make_unique<State>();
  state->name = std::string(name);
  state->memory = std::move(bytes);
  state->io = {memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
  // state.get() becomes the user pointer the memory functions receive; the State keeps its heap
  // address when it moves into the source.
  state->file = sf_open_virtual(&state->io, SFM_READ, &state->info, state.get());
  accept(*state);
  return std::unique_ptr<SoundFileSource>(new SoundFileSource(std::move(state)));
}

double SoundFileSource::rate() const { return state_->info.samplerate; }

std::optional<std::int64_t> SoundFileSource::length() const {
  // A frame count that is zero, negative or SF_COUNT_MAX is taken as unknown, as it would be for a
  // stream.
  if (state_->info.frames <= 0 || state_->info.frames == SF_COUNT_MAX) return std::nullopt;
  return state_->info.frames;
}

std::size_t SoundFileSource::read(std::span<float> out) {
  State& state = *state_;
  const auto channels = static_cast<std::size_t>(state.info.channels);
  const std::size_t wanted = std::min(out.size(), kFramesPerRead);
  if (wanted == 0) return 0;
  state.frames.resize(wanted * channels);
  const sf_count_t got = sf_readf_float(state.file, state.frames.data(), static_cast<sf_count_t>(wanted));
  if (got <= 0) {
    // libsndfile ends a damaged file's data early and says so here.
    if (sf_error(state.file) != SF_ERR_NO_ERROR) {
      throw AudioError("cannot read " + state.name + ": " + sf_strerror(state.file));
    }
    return 0;
  }
  const auto frames = static_cast<std::size_t>(got);
  // For example, a stereo frame of 0.8 and 0.6 gives 0.7, while a float file's 1.5 in mono is
  // clamped to 1.
  const float scale = 1.0F / static_cast<float>(channels);
  for (std::size_t i = 0; i < frames; ++i) {
    float sum = 0;
    for (std::size_t c = 0; c < channels; ++c) sum += state.frames[i * channels + c];
    // A NaN or infinity in a float file would poison every filter after it.
    out[i] = std::isfinite(sum) ? std::clamp(sum * scale, -1.0F, 1.0F) : 0.0F;
  }
  return frames;
}

}  // namespace quorvik1::listening
