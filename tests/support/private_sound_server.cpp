/*
 * Runs a pulseaudio child whose home and runtime folder is a scratch folder, and whose beacon
 * source is fed through a FIFO. The constructor forks and execs it, waits for its socket and the
 * FIFO, then opens the FIFO for writing; ready() reflects that open. useInThisProcess points later
 * clients at the socket, and play writes paced PCM. kill or the destructor ends and reaps the
 * child, and this happens before folder_ is removed.
 */
#include "tests/support/private_sound_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace quorvik1::test {
namespace {

using namespace std::chrono_literals;

bool waitFor(const std::filesystem::path& path) {
  // 200 checks, 50 ms apart, wait up to 10 seconds.
  for (int i = 0; i < 200; ++i) {
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

}  // namespace

PrivateSoundServer::PrivateSoundServer() {
  // Writing on after the server has gone must fail, not end the test.
  ::signal(SIGPIPE, SIG_IGN);
  const std::string folder = folder_.path().string();
  const std::string fifo = folder + "/in.fifo";
  std::vector<std::string> arguments = {
      "pulseaudio",
      "-n",
      "--daemonize=no",
      "--exit-idle-time=-1",
      "--use-pid-file=false",
      "--disable-shm=true",
      "--load=module-native-protocol-unix auth-anonymous=1",
      "--load=module-null-sink sink_name=nullsink",
      "--load=module-pipe-source source_name=beacon file=" + fifo + " format=s16le rate=48000 channels=1"};
  // Its home and runtime folder are the scratch folder: nothing of the
  // user's is read or written.
  std::vector<std::string> environment = {"HOME=" + folder, "XDG_RUNTIME_DIR=" + folder,
                                          "PATH=/usr/local/bin:/usr/bin:/bin"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const std::string log = folder + "/server.log";
  pid_ = ::fork();
  // The child sends its output to server.log and becomes pulseaudio. If exec fails it leaves with
  // _exit(127), running none of the parent's destructors or atexit handlers.
  if (pid_ == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ::execvpe("pulseaudio", argv.data(), envp.data());
    ::_exit(127);
  }
  // On failure writer_ stays -1, so ready() is false; a child that did start is still stopped by
  // the destructor.
  if (pid_ < 0 || !waitFor(folder_ / "pulse" / "native") || !waitFor(fifo)) return;
  // Opening a FIFO for writing blocks until the server has it open for reading.
  writer_ = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
}

PrivateSoundServer::~PrivateSoundServer() {
  if (writer_ >= 0) ::close(writer_);
  kill();
}

void PrivateSoundServer::useInThisProcess() const {
  const std::string folder = folder_.path().string();
  ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  ::setenv("PULSE_SERVER", ("unix:" + folder + "/pulse/native").c_str(), 1);
}

void PrivateSoundServer::play(std::string_view pcm, double speed) {
  constexpr std::size_t kChunk = 4800;  // 50 ms
  const auto begun = std::chrono::steady_clock::now();
  std::size_t done = 0;
  while (done < pcm.size() && writer_ >= 0) {
    const ssize_t count = ::write(writer_, pcm.data() + done, std::min(kChunk, pcm.size() - done));
    // A failed write, such as EPIPE once the server is gone, ends playback.
    if (count <= 0) return;
    done += static_cast<std::size_t>(count);
    // After each chunk it sleeps until the time those bytes take at 48 kHz, 2 bytes a sample,
    // divided by speed; 96000 bytes at speed 2 finish about 0.5 s after starting.
    std::this_thread::sleep_until(begun +
                                  std::chrono::microseconds(static_cast<long>(done / 2 / 48000.0 / speed * 1e6)));
  }
}

void PrivateSoundServer::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // Resetting pid_ makes a second kill, or the destructor after one, do nothing.
  pid_ = -1;
}

}  // namespace quorvik1::test
