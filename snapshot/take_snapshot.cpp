#include "snapshot/take_snapshot.h"

#include <QAbstractButton>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>

#include "snapshot/snapshot_names.h"
#include "snapshot/snapshot_surface.h"

namespace quorvik1 {
namespace {

// Writes image as a Windows bitmap, replacing any file of that name. Returns
// why it could not, or an empty text once the file is written.
QString writeBitmap(const QImage& image, const QString& fileName) {
  if (image.isNull()) return QStringLiteral("the window picture is empty");
  const QString folder = QFileInfo(fileName).absolutePath();
  if (!QFileInfo(folder).isDir()) return QStringLiteral("folder %1 does not exist").arg(folder);
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  if (image.save(&file, "BMP") && file.flush()) return {};
  const QString reason =
      file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("the bitmap could not be encoded");
  // A torn bitmap would pass for a snapshot.
  file.remove();
  return reason;
}

// Started with an argument list, never through a shell, so the file name
// stays one argument whatever it holds.
bool startConverter(const std::string& fileName) {
  QStringList arguments;
  for (const auto& argument : converterArguments(fileName)) {
    arguments << QString::fromStdString(argument);
  }
  return QProcess::startDetached(
      QString::fromUtf8(kConverterProgram.data(), static_cast<qsizetype>(kConverterProgram.size())), arguments);
}

void showConverterMissing(QWidget* window) {
  QMessageBox box(QMessageBox::Information, QStringLiteral("Error"), QStringLiteral("nconvert.exe not found"),
                  QMessageBox::Ok, window);
  box.exec();
}

}  // namespace

std::chrono::year_month_day localToday() {
  const QDate today = QDate::currentDate();
  return {std::chrono::year(today.year()), std::chrono::month(static_cast<unsigned>(today.month())),
          std::chrono::day(static_cast<unsigned>(today.day()))};
}

void TakeSnapshot(const SnapshotControls& controls, std::string_view imagePath, const DateSource& today) {
  controls.snapshotButton->hide();
  controls.surface->copyFrom(*controls.clientArea);
  const std::string fileName = snapshotFileName(imagePath, today());
  const QString shownName = QString::fromStdString(fileName);

  if (const QString reason = writeBitmap(controls.surface->image(), shownName); !reason.isEmpty()) {
    controls.statusLine->setText(QStringLiteral("%1 could not be saved: %2").arg(shownName, reason));
    controls.snapshotButton->show();
    return;
  }
  controls.statusLine->setText(shownName + QStringLiteral(" saved"));

  if (startConverter(fileName)) {
    controls.statusLine->setText(QString::fromStdString(convertedFileName(fileName)) +
                                 QStringLiteral(" converted and saved"));
  } else {
    showConverterMissing(controls.clientArea->window());
  }
  controls.snapshotButton->show();
}

}  // namespace quorvik1
