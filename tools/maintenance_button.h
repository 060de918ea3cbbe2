#pragma once

class QWidget;

namespace quorvik1 {

// The hidden maintenance command: converts "quorvik_const.csv" in the working
// folder into "constants.txt", and tells the operator in a message box when
// that fails. parent owns the message box.
void runCalibrationConversion(QWidget* parent);

}  // namespace quorvik1
