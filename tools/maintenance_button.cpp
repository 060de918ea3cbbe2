#include "tools/maintenance_button.h"

namespace quorvik1 {

void RunCalibrationConversion(QWidget*) {}

}  // namespace quorvik1
