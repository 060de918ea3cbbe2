/*
 * Builds the Station dialog and moves the station settings between its widgets and the settings
 * file. The constructor creates the five line edits, the share box and three labels, then calls
 * load(), which reads the file, fills the controls and asks the counts source once. Save runs
 * save(), which starts from the loaded settings, puts each trimmed field through the shared
 * setting rules and collects every problem. Only a problem-free result is written, and then saved
 * is emitted and the dialog accepted. Cancel rejects without writing.
 */
#include "stationdialog/station_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <filesystem>
#include <utility>

#include "frametext/atomic_file.h"

namespace quorvik1 {
namespace {

// The parent owns the new edit through Qt's parent-child tree. The object name is what the tests
// look the field up by, and the accessible name is what a screen reader says.
QLineEdit* field(QWidget* parent, const char* name, const QString& accessibleName) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QLatin1String(name));
  field->setAccessibleName(accessibleName);
  return field;
}

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Ten significant digits in 'g' form give back a typed value unchanged: -33.86785 is shown as
// -33.86785. An unset coordinate leaves the field empty, so the placeholder shows instead.
QString degrees(const std::optional<double>& degrees) {
  return degrees ? QString::number(*degrees, 'g', 10) : QString();
}

// No counts means there is no archive yet. The "Sent" figure is the queue's accepted count.
QString countsText(const std::optional<sharing::QueueCounts>& counts) {
  if (!counts) return QStringLiteral("No archive yet: nothing to share.");
  return QStringLiteral("Pending: %1    Sent: %2    Rejected: %3")
      .arg(counts->pending)
      .arg(counts->accepted)
      .arg(counts->rejected);
}

}  // namespace

// load() has to come last here, because it writes into every widget created above.
StationDialog::StationDialog(std::string settingsPath, CountsSource counts, QWidget* parent)
    : QDialog(parent), path_(std::move(settingsPath)), counts_(std::move(counts)) {
  setObjectName(QStringLiteral("StationDialog"));
  setWindowTitle(QStringLiteral("Station"));

  callsign_ = field(this, "Callsign", QStringLiteral("Callsign"));
  latitude_ = field(this, "Latitude", QStringLiteral("Latitude in decimal degrees, north positive"));
  longitude_ = field(this, "Longitude", QStringLiteral("Longitude in decimal degrees, east positive"));
  noradId_ = field(this, "NoradId", QStringLiteral("NORAD catalogue number of the satellite"));
  uploadUrl_ = field(this, "UploadUrl", QStringLiteral("Upload address"));
  // Placeholders show only while a field is empty, as a sample of the expected sign and precision.
  latitude_->setPlaceholderText(QStringLiteral("-33.86785"));
  longitude_->setPlaceholderText(QStringLiteral("151.20732"));
  share_ = new QCheckBox(QStringLiteral("Share frames with the network"), this);
  share_->setObjectName(QStringLiteral("ShareFrames"));
  countsLabel_ = new QLabel(this);
  countsLabel_->setObjectName(QStringLiteral("Counts"));
  countsLabel_->setAccessibleName(QStringLiteral("Frames pending, sent and rejected"));
  lastReport_ = new QLabel(this);
  lastReport_->setObjectName(QStringLiteral("LastReport"));
  lastReport_->setWordWrap(true);
  lastReport_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  problems_ = new QLabel(this);
  problems_->setObjectName(QStringLiteral("Problems"));
  problems_->setWordWrap(true);
  problems_->setStyleSheet(QStringLiteral("color: #b00000"));
  problems_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Callsign:"), callsign_);
  form->addRow(QStringLiteral("Latitude (\u00B0, north +):"), latitude_);
  form->addRow(QStringLiteral("Longitude (\u00B0, east +):"), longitude_);
  form->addRow(QStringLiteral("NORAD ID:"), noradId_);
  form->addRow(QStringLiteral("Upload URL:"), uploadUrl_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Save)->setObjectName(QStringLiteral("Save"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
  // Save is routed through save() rather than straight to accept, so the dialog stays open while
  // any field is rejected.
  connect(buttons, &QDialogButtonBox::accepted, this, &StationDialog::save);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(share_);
  layout->addWidget(countsLabel_);
  layout->addWidget(lastReport_);
  layout->addWidget(problems_);
  layout->addWidget(buttons);
  setMinimumWidth(440);
  load();
}

void StationDialog::setLastReport(const QString& report) { lastReport_->setText(report); }

// The whole reading is kept in settings_, not just the fields shown, so that save() starts from
// what the file held.
void StationDialog::load() {
  const sharing::StationReading reading = sharing::readStationSettingsFile(path_);
  settings_ = reading.settings;
  callsign_->setText(fromUtf8(settings_.callsign));
  latitude_->setText(degrees(settings_.latitude));
  longitude_->setText(degrees(settings_.longitude));
  noradId_->setText(settings_.noradId ? QString::number(*settings_.noradId) : QString());
  uploadUrl_->setText(fromUtf8(settings_.uploadUrl));
  share_->setChecked(settings_.shareFromWindow);
  // An empty counts function is treated like a missing archive and shows the "No archive yet"
  // line.
  countsLabel_->setText(countsText(counts_ ? counts_() : std::nullopt));
  QStringList problems;
  for (const std::string& problem : reading.problems) problems << fromUtf8(problem);
  // Problems found while reading the file are shown as soon as the dialog opens. An empty list
  // leaves the label blank.
  problems_->setText(problems.join(QLatin1Char('\n')));
}

void StationDialog::save() {
  // The work is done on a copy, so a rejected or failed save leaves settings_ as it was loaded.
  sharing::StationSettings settings = settings_;
  const std::array<std::pair<std::string_view, QLineEdit*>, 5> fields{{
      {sharing::kCallsignKey, callsign_},
      {sharing::kLatitudeKey, latitude_},
      {sharing::kLongitudeKey, longitude_},
      {sharing::kNoradIdKey, noradId_},
      {sharing::kUploadUrlKey, uploadUrl_},
  }};
  QStringList problems;
  // Every field is applied even after one fails, so all problems are listed at once rather than
  // only the first.
  for (const auto& [key, field] : fields) {
    const std::string value = field->text().trimmed().toStdString();
    if (std::optional<std::string> problem = sharing::applyStationSetting(key, value, settings)) {
      problems << fromUtf8(*problem);
    }
  }
  settings.shareFromWindow = share_->isChecked();
  // Completeness is checked only when sharing is on, so a station that missingForUpload finds
  // incomplete can still be saved while sharing is off.
  if (settings.shareFromWindow) {
    if (std::optional<std::string> missing = sharing::missingForUpload(settings)) {
      problems << QStringLiteral("Frames cannot be shared yet: ") + fromUtf8(*missing);
    }
  }
  // Any problem replaces the earlier problem text and returns early; the file is left untouched
  // and the dialog stays open.
  if (!problems.isEmpty()) {
    problems_->setText(problems.join(QLatin1Char('\n')));
    return;
  }
  std::error_code error;
  // The folder is created first so the first save into a new settings folder succeeds. A failure
  // here skips the write and is reported like one.
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
  if (!error) error = writeFileAtomically(path_, sharing::stationSettingsText(settings));
  if (error) {
    problems_->setText(QStringLiteral("Cannot save %1: %2").arg(fromUtf8(path_), fromUtf8(error.message())));
    return;
  }
  // settings_ changes only after the file was written. saved is emitted before accept() closes the
  // dialog.
  settings_ = settings;
  emit saved(settings_);
  accept();
}

}  // namespace quorvik1
