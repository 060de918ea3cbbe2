#include "tools/maintenance_button.h"

#include <QMessageBox>
#include <QString>

#include "tools/calibration_conversion.h"

namespace quorvik1 {

void runCalibrationConversion(QWidget* parent) {
  // Relative names: both files live in the process's working folder, not
  // beside the program.
  const ConversionResult result = convertCalibrationFile(kDefaultSpreadsheet, kDefaultLookupFile);
  if (result.ok()) return;
  QMessageBox::warning(parent, QStringLiteral("Calibration conversion"),
                       QStringLiteral("The calibration spreadsheet was not converted.\n\n%1")
                           .arg(QString::fromStdString(result.message())));
}

}  // namespace quorvik1
