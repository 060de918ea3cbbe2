#include "cli/command_error.h"
#include "cli/commands.h"
#include "tools/calibration_conversion.h"

namespace quorvik1::cli {

int RunConvert(const ConvertRequest& request) {
  const ConversionResult result = ConvertCalibrationFile(request.spreadsheet, request.lookupFile);
  if (!result.ok()) throw CommandError(result.message());
  return 0;
}

}  // namespace quorvik1::cli
