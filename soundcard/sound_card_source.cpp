#include "soundcard/sound_card_source.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

#include "listening/raw_pcm_source.h"

namespace quorvik1 {
namespace {

constexpr int kRate = 48000;
// A sound server sends audio, silence included, every few milliseconds; this
// long without any means the card or the server has gone.
constexpr int kSilentServerMilliseconds = 5000;

QAudioFormat captureFormat() {
  QAudioFormat format;
  format.setSampleRate(kRate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  return format;
}

std::optional<QAudioDevice> cardWithId(const std::string& id) {
  if (id == "default") {
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) return std::nullopt;
    return device;
  }
  for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
    if (device.id().toStdString() == id) return device;
  }
  return std::nullopt;
}

const char* reason(QAudio::Error error) {
  switch (error) {
    case QAudio::OpenError:
      return "it cannot be opened";
    case QAudio::IOError:
      return "it stopped delivering audio";
    case QAudio::UnderrunError:
      return "audio was lost";
    case QAudio::FatalError:
      return "the sound server failed";
    case QAudio::NoError:
      break;
  }
  return "it stopped";
}

// What Qt Multimedia pushes goes into a stream socket, whose other end the
// pump reads like raw PCM from a pipe; a socket, so that a write after the
// reader has gone fails instead of raising SIGPIPE.
class SocketWriter : public QIODevice {
public:
  explicit SocketWriter(int fd) : fd_(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    qint64 done = 0;
    while (done < size) {
      const ssize_t count = ::send(fd_, data + done, static_cast<std::size_t>(size - done), MSG_NOSIGNAL);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return -1;
      done += count;
    }
    return size;
  }

private:
  int fd_;
};

}  // namespace

std::vector<SoundCard> soundCards() {
  std::vector<SoundCard> cards;
  for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
    cards.push_back({device.id().toStdString(), device.description().toStdString()});
  }
  return cards;
}

// The capture thread with its event loop, which Qt Multimedia's source
// needs, and the two ends of the socket between it and the reader.
struct SoundCardSource::Capture : QThread {
  QAudioDevice device;
  std::string name;
  int reader = -1;
  int writer = -1;
  std::mutex lock;
  std::string failure;  // set by the capture thread, read after it ended
  std::unique_ptr<listening::RawPcmSource> bytes;
  const listening::StopSignal* stop = nullptr;

  void run() override {
    QAudioSource source(device, captureFormat());
    SocketWriter socket(writer);
    QObject::connect(&source, &QAudioSource::stateChanged, [&](QAudio::State state) {
      if (state == QAudio::StoppedState && source.error() != QAudio::NoError) fail(reason(source.error()));
    });
    source.start(&socket);
    if (source.error() != QAudio::NoError) {
      fail(reason(source.error()));
    } else {
      exec();
      source.stop();
    }
    ::shutdown(writer, SHUT_WR);
  }

  void fail(const char* reason) {
    {
      const std::lock_guard guard(lock);
      if (failure.empty()) failure = "sound card " + name + ": " + reason;
    }
    quit();
  }

  std::string failed() {
    const std::lock_guard guard(lock);
    return failure;
  }
};

SoundCardSource::SoundCardSource(const std::string& id, const listening::StopSignal* stop)
    : capture_(std::make_unique<Capture>()) {
  const std::optional<QAudioDevice> device = cardWithId(id);
  if (!device) {
    throw listening::AudioError(id == "default" ? "there is no sound card to listen to"
                                                : "there is no sound card '" + id + "' (see --list-devices)");
  }
  if (!device->isFormatSupported(captureFormat())) {
    throw listening::AudioError("sound card '" + id + "' cannot deliver 48 kHz 16-bit mono audio");
  }
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    throw listening::AudioError(std::string("cannot capture sound: ") + std::strerror(errno));
  }
  capture_->device = *device;
  capture_->name = "'" + device->description().toStdString() + "'";
  capture_->reader = ends[0];
  capture_->writer = ends[1];
  capture_->stop = stop;
  capture_->bytes = std::make_unique<listening::RawPcmSource>(ends[0], kRate, "sound card " + capture_->name);
  capture_->start();
}

SoundCardSource::~SoundCardSource() {
  // A capture thread blocked on a full socket is freed by the reader's end
  // going away.
  ::shutdown(capture_->reader, SHUT_RDWR);
  capture_->quit();
  capture_->wait();
  ::close(capture_->reader);
  ::close(capture_->writer);
}

double SoundCardSource::rate() const { return kRate; }

const std::string& SoundCardSource::name() const { return capture_->name; }

std::size_t SoundCardSource::read(std::span<float> out) {
  pollfd ready[2] = {{capture_->reader, POLLIN, 0}, {capture_->stop ? capture_->stop->fd() : -1, POLLIN, 0}};
  while (true) {
    const int count = ::poll(ready, 2, kSilentServerMilliseconds);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throw listening::AudioError(std::string("cannot wait for sound: ") + std::strerror(errno));
    if (count == 0) throw listening::AudioError("sound card " + capture_->name + " has sent no audio for 5 seconds");
    break;
  }
  if (ready[1].revents != 0) return 0;
  std::size_t samples = 0;
  try {
    samples = capture_->bytes->read(out);
  } catch (const listening::AudioError&) {
    samples = 0;  // a torn last sample: the failure below says more
  }
  if (samples == 0) {
    capture_->wait();
    const std::string failure = capture_->failed();
    throw listening::AudioError(failure.empty() ? "sound card " + capture_->name + " stopped" : failure);
  }
  return samples;
}

}  // namespace quorvik1
