/*
 * Starts the built program, or any command, as a child process and collects its results.
 * runCommand gives the child files for its standard streams, waits for it and reads the files
 * back. LiveProgram instead keeps pipes to the child, so a test can write input, read output and
 * errors while it runs, send signals, and finally close the input and reap the child with finish.
 * Both use fork and the exec helper, and report the exit code, or 128 plus the signal number for a
 * child killed by a signal.
 */
#include "program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace quorvik1::testing {
namespace fs = std::filesystem;

namespace {

std::vector<char*> commandVector(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  // The pointers borrow from command, so that vector must live until exec; execv needs the
  // trailing nullptr.
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  return argv;
}

std::vector<std::string> programCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{kProgram};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

// A child ended by SIGTERM (15) gives 143.
int exitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

int waitFor(pid_t pid) {
  int status = 0;
  // waitpid is retried when a signal interrupts it; any other failure throws.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  return exitStatus(status);
}

// In the child: only async-signal-safe calls until exec.
[[noreturn]] void exec(char* const* argv, int in, int out, int err, const char* folder) {
  // dup2 gives descriptors 0, 1 and 2 copies without close-on-exec, so they survive exec while the
  // O_CLOEXEC originals close. 126 marks a failed setup, 127 a failed exec.
  if (dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) _exit(126);
  if (folder != nullptr && chdir(folder) != 0) _exit(126);
  execv(argv[0], argv);
  _exit(127);
}

}  // namespace

ProgramResult runProgram(const std::vector<std::string>& arguments, const RunOptions& options) {
  return runCommand(programCommand(arguments), options);
}

ProgramResult runCommand(const std::vector<std::string>& command, const RunOptions& options) {
  // Files rather than pipes: no deadlock whatever the program writes.
  const ScratchFolder streams;
  // The input is written in full before the child starts; an empty input gives the program end of
  // file at once.
  writeBytes(streams / "in", options.input);
  // With outputFile set, standard output goes there and result.out stays empty.
  const fs::path outputFile = options.outputFile.empty() ? streams / "out" : options.outputFile;
  const int in = ::open((streams / "in").c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const int err = ::open((streams / "err").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (in < 0 || out < 0 || err < 0) throw std::runtime_error("cannot open the program's streams");

  // argv and the folder string are built before fork, so the child allocates nothing.
  const std::vector<char*> argv = commandVector(command);
  const std::string folder = options.workingFolder.string();
  const pid_t pid = ::fork();
  if (pid == 0) exec(argv.data(), in, out, err, folder.empty() ? nullptr : folder.c_str());
  ::close(in);
  ::close(out);
  ::close(err);
  // Checked only after the parent's copies are closed, so a failed fork leaks no descriptor.
  if (pid < 0) throw std::runtime_error("fork failed");

  ProgramResult result;
  // The files are read only after the child has exited, so they hold everything it wrote.
  result.exitStatus = waitFor(pid);
  if (options.outputFile.empty()) result.out = readBytes(outputFile);
  result.err = readBytes(streams / "err");
  return result;
}

// Each pair is read end then write end; the child gets toProgram's read end and the write ends of
// the other two.
LiveProgram::LiveProgram(const std::vector<std::string>& arguments) {
  int toProgram[2];
  int fromProgram[2];
  int errorsFromProgram[2];
  if (::pipe2(toProgram, O_CLOEXEC) != 0 || ::pipe2(fromProgram, O_CLOEXEC) != 0 ||
      ::pipe2(errorsFromProgram, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const std::vector<std::string> command = programCommand(arguments);
  const std::vector<char*> argv = commandVector(command);
  pid_ = ::fork();
  if (pid_ == 0) exec(argv.data(), toProgram[0], fromProgram[1], errorsFromProgram[1], nullptr);
  ::close(toProgram[0]);
  ::close(fromProgram[1]);
  ::close(errorsFromProgram[1]);
  // The parent closes the child's ends first: while it held a write end, the output pipes would
  // never report end of file after the child exits.
  if (pid_ < 0) throw std::runtime_error("fork failed");
  input_ = toProgram[1];
  output_ = fromProgram[0];
  errors_ = errorsFromProgram[0];
}

// A child still running is killed and reaped through finish, so no zombie outlives the object; the
// read ends are closed afterwards.
LiveProgram::~LiveProgram() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    finish();
  }
  if (output_ >= 0) ::close(output_);
  if (errors_ >= 0) ::close(errors_);
}

void LiveProgram::send(std::string_view bytes) {
  // write may take only part of the bytes, and the loop sends the rest; it blocks while the pipe
  // is full until the child reads.
  while (!bytes.empty()) {
    const ssize_t count = ::write(input_, bytes.data(), bytes.size());
    if (count < 0) throw std::runtime_error("cannot write to the program");
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

namespace {

// received also keeps what earlier calls read, so the result is the whole output so far, not just
// new text. A poll timeout or interruption goes back to the deadline check; end of file or a read
// error stops at once. A patience of 0 returns what is held without reading.
std::string& readPipeUntil(int fd, std::string& received, std::string_view text, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (received.find(text) == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd waiting{fd, POLLIN, 0};
    if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[4096];
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count <= 0) break;
    received.append(chunk, static_cast<std::size_t>(count));
  }
  return received;
}

}  // namespace

std::string LiveProgram::readUntil(std::string_view text, std::chrono::milliseconds patience) {
  return readPipeUntil(output_, received_, text, patience);
}

std::string LiveProgram::readErrorsUntil(std::string_view text, std::chrono::milliseconds patience) {
  return readPipeUntil(errors_, errorsReceived_, text, patience);
}

void LiveProgram::signal(int number) { ::kill(pid_, number); }

// Closing the input first lets a program reading standard input see end of file and exit. The
// child is then reaped and pid_ cleared, so the destructor does not kill it again.
int LiveProgram::finish() {
  if (input_ >= 0) {
    ::close(input_);
    input_ = -1;
  }
  const int status = waitFor(pid_);
  pid_ = -1;
  return status;
}

}  // namespace quorvik1::testing
