/*
 * Converts the calibration spreadsheet into the lookup file, turns a failed conversion into a
 * CommandError and reports on standard output how many lookup lines were written.
 */
#include <cstdio>
#include <string>

#include "cli/command_error.h"
#include "cli/commands.h"
#include "tools/calibration_conversion.h"

namespace quorvik1::cli {

int runConvert(const ConvertRequest& request) {
  const ConversionResult result = convertCalibrationFile(request.spreadsheet, request.lookupFile);
  if (!result.ok()) throw CommandError(result.message());
  // One line gives "1 lookup line written to ...", and two give "2 lookup lines written to ...".
  const std::string done = std::to_string(result.lookupLinesWritten) + " lookup line" +
                           (result.lookupLinesWritten == 1 ? "" : "s") + " written to " + request.lookupFile + "\n";
  // Exit status 1 when standard output cannot be written.
  return std::fputs(done.c_str(), stdout) < 0 ? 1 : 0;
}

}  // namespace quorvik1::cli
