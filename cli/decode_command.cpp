#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/frame_output.h"
#include "cli/line_reader.h"

namespace quorvik1::cli {
namespace {

class Input {
public:
  explicit Input(const std::string& path) {
    if (path == kStandardInput) {
      name_ = "standard input";
      return;
    }
    name_ = Quoted(path);
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) ThrowSystemError("cannot open " + name_, errno);
    ownsFd_ = true;
    // Found here, a folder is reported before any output is written.
    struct stat status {};
    if (::fstat(fd_, &status) == 0 && S_ISDIR(status.st_mode)) {
      ::close(fd_);
      ThrowSystemError("cannot read " + name_, EISDIR);
    }
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  ~Input() {
    if (ownsFd_) ::close(fd_);
  }

  int fd() const { return fd_; }
  const std::string& name() const { return name_; }

private:
  int fd_ = STDIN_FILENO;
  bool ownsFd_ = false;
  std::string name_;
};

}  // namespace

int RunDecode(const DecodeRequest& request) {
  const Input input(request.input);
  LineReader reader(input.fd());
  OutputSink sink(STDOUT_FILENO);
  FrameOutput output(request.format, request.cleanOnly, sink);
  output.begin();
  const int error = reader.readAll([&output](std::string_view piece, bool lineEnds) { output.piece(piece, lineEnds); });
  if (error != 0) {
    sink.flush();
    ThrowSystemError("cannot read " + input.name(), error);
  }
  output.end();
  return 0;
}

}  // namespace quorvik1::cli
