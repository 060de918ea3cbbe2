#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/frame_writer.h"
#include "cli/line_reader.h"
#include "decoding/frame_decoder.h"
#include "decoding/line_verdict.h"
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

// "12 frames, 3 suspect", for the operator at a terminal; a pipeline or a
// log file downstream gets nothing.
void ReportTotalsOnTerminal(const DecodeTotals& totals) {
  if (!::isatty(STDERR_FILENO)) return;
  std::fprintf(stderr, "%llu frame%s, %llu suspect\n", static_cast<unsigned long long>(totals.frames),
               totals.frames == 1 ? "" : "s", static_cast<unsigned long long>(totals.suspect));
}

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
  LineShape shape;
  LineVerdict verdict;
  LongLineDecoder longLine;  // for lines that come in pieces
  bool inLongLine = false;
  std::string_view piece;
  bool lineEnds = false;
  while (reader.next(piece, lineEnds)) {
    bool beacon = false;
    if (lineEnds && !inLongLine) {
      beacon = DecodeBeaconLine(piece, frame, shape);
    } else {
      longLine.feed(piece);
      inLongLine = !lineEnds;
      if (inLongLine) continue;
      beacon = longLine.finish(frame, shape);
    }
    ++totals.lines;
    if (!beacon) continue;
    ++totals.frames;
    JudgeLine(shape, verdict);
    if (!verdict.clean()) ++totals.suspect;
    if (verdict.clean() || !request.cleanOnly) {
      ++totals.written;
      writer->frame(sink, BeaconLine{totals.lines, totals.frames, frame, verdict});
      sink.frameDone();
    }
    frame.clear();  // every beacon line starts from a fresh frame
  }
  if (reader.error() != 0) {
    sink.flush();
    ThrowSystemError("cannot read " + input.name(), reader.error());
  }
  writer->end(sink, totals);
  sink.flush();
  ReportTotalsOnTerminal(totals);
  return 0;
}

}  // namespace quorvik1::cli
