#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/frame_writer.h"
#include "cli/line_reader.h"
#include "decoding/frame_decoder.h"
#include "decoding/long_line_decoder.h"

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
  const std::unique_ptr<FrameWriter> writer = MakeFrameWriter(request.format);

  writer->begin(sink);
  sink.frameDone();
  DecodeTotals totals;
  TelemetryFrame frame;
  LongLineDecoder longLine;  // for lines that come in pieces
  bool inLongLine = false;
  std::string_view piece;
  bool lineEnds = false;
  while (reader.next(piece, lineEnds)) {
    bool beacon = false;
    if (lineEnds && !inLongLine) {
      beacon = DecodeBeaconLine(piece, frame);
    } else {
      longLine.feed(piece);
      inLongLine = !lineEnds;
      if (inLongLine) continue;
      beacon = longLine.finish(frame);
    }
    ++totals.lines;
    if (!beacon) continue;
    ++totals.frames;
    writer->frame(sink, totals.lines, frame);
    sink.frameDone();
    frame.clear();  // every beacon line starts from a fresh frame
  }
  if (reader.error() != 0) {
    sink.flush();
    ThrowSystemError("cannot read " + input.name(), reader.error());
  }
  writer->end(sink, totals);
  sink.flush();
  return 0;
}

}  // namespace quorvik1::cli
