#include "tools/calibration_conversion.h"

namespace quorvik1 {

std::string ConversionResult::message() const { return failure ? failure->reason : std::string(); }

ConversionResult ConvertCalibrationFile(const std::string&, const std::string&) { return {}; }

}  // namespace quorvik1
