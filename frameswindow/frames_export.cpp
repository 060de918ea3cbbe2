/*
 * exportFramesCsv runs a modal save dialog that suggests frames.csv and hands the chosen path to
 * saveFramesCsv. saveFramesCsv turns the text into CSV with framesCsvOfText and writes it with
 * writeFileAtomically. On a non-zero error code it shows a warning that names the path in native
 * separators and gives the error's message.
 */
#include "frameswindow/frames_export.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "frametext/atomic_file.h"
#include "frametext/frames_csv.h"

namespace quorvik1 {
namespace {

const QString kTitle = QStringLiteral("Export frames");

}  // namespace

void exportFramesCsv(QWidget* parent, std::string_view text) {
  QFileDialog dialog(parent, kTitle);
  dialog.setObjectName(QStringLiteral("ExportFramesDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({QStringLiteral("CSV files (*.csv)"), QStringLiteral("All files (*)")});
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.selectFile(QStringLiteral("frames.csv"));
  // A rejected dialog or an empty selection returns without writing; only the first selected file
  // is used.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  saveFramesCsv(parent, dialog.selectedFiles().constFirst(), text);
}

bool saveFramesCsv(QWidget* parent, const QString& path, std::string_view text) {
  const std::string csv = framesCsvOfText(text);
  const std::error_code error = writeFileAtomically(QFile::encodeName(path).toStdString(), csv);
  if (!error) return true;
  QMessageBox::warning(parent, kTitle,
                       QStringLiteral("Cannot save %1: %2.")
                           .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(error.message().c_str())));
  return false;
}

}  // namespace quorvik1
