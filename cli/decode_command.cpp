/*
 * Runs decode and archive add. Each opens the input and reads it line by line through LineReader.
 * Decode hands every piece to FrameOutput, which may also store it in the archive, while archive
 * add hands each piece straight to an ArchiveStore. A failed read still flushes what was decoded
 * and finishes the store before the error is thrown.
 */
#include <unistd.h>

#include <optional>

#include "archive/utc_time.h"
#include "cli/archive_store.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/frame_output.h"
#include "cli/input_file.h"
#include "cli/line_reader.h"

namespace quorvik1::cli {
namespace {

// Standard input is archived as text, and a named file as a file.
archive::Source sourceOf(const InputFile& input) {
  return input.isStandardInput() ? archive::Source::Text : archive::Source::File;
}

}  // namespace

int runDecode(const DecodeRequest& request) {
  const InputFile input(request.input);
  std::optional<ArchiveStore> store;
  if (request.store)
    store.emplace(request.archive, sourceOf(input), archive::ReceptionClock(std::nullopt, archive::utcNow()));
  LineReader reader(input.fd());
  OutputSink sink(STDOUT_FILENO);
  FrameOutput output(request.format, request.cleanOnly, sink);
  if (store) output.storeIn(*store);
  output.begin();
  int error = 0;
  try {
    error = reader.readAll([&output](std::string_view piece, bool lineEnds) { output.piece(piece, lineEnds); });
  } catch (const CommandError&) {
    // The archive failed: what was decoded is still written.
    sink.flush();
    throw;
  }
  // The sink is flushed and the store finished before the read error is thrown, so this path
  // closes out both, as the normal path does.
  if (error != 0) {
    sink.flush();
    if (store) store->finish();
    throwSystemError("cannot read " + input.name(), error);
  }
  output.end();
  if (store) store->finish();
  return 0;
}

int runArchiveAdd(const ArchiveAddRequest& request) {
  const InputFile input(request.input);
  ArchiveStore store(request.archive, sourceOf(input), archive::ReceptionClock(request.date, archive::utcNow()));
  LineReader reader(input.fd());
  const int error = reader.readAll([&store](std::string_view piece, bool lineEnds) { store.piece(piece, lineEnds); });
  // finish runs before a read error is reported, as in runDecode.
  store.finish();
  if (error != 0) throwSystemError("cannot read " + input.name(), error);
  return 0;
}

}  // namespace quorvik1::cli
