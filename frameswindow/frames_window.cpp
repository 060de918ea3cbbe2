/*
 * Shows every beacon line of a text in a table backed by a FramesModel, with a summary label and a
 * CSV export button below it. The text comes from the text_ callback: readText reads all of it,
 * and followEdit passes only an edit's lines. Both paths then go through rowsRead, which fits the
 * columns and announces the selection again. frameSelected is emitted only when the selected frame
 * differs from announced_. Show and hide events also announce, so a hidden window reports 0. The
 * window size is read from QSettings on construction and stored on every hide.
 */
#include "frameswindow/frames_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "frameswindow/frames_export.h"
#include "frameswindow/frames_model.h"

namespace quorvik1 {
namespace {

// The one thing the program stores of its own: how large the operator
// made this window.
constexpr const char* kSizeKey = "FramesWindow/size";
// Used only while no size is stored under kSizeKey.
constexpr QSize kFirstSize(960, 420);

}  // namespace

FramesWindow::FramesWindow(TextSource text, QWidget* parent) : QWidget(parent, Qt::Window), text_(std::move(text)) {
  setObjectName(QStringLiteral("FramesWindow"));
  setWindowTitle(QStringLiteral("Frames"));

  model_ = new FramesModel(this);
  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("FramesTable"));
  table_->setAccessibleName(QStringLiteral("Frames"));
  table_->setAccessibleDescription(QStringLiteral("Every beacon line of the text with its quality verdict"));
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setWordWrap(false);
  // Row height follows the font: a font 14 pixels high gives rows 20 pixels tall.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // The selection model is the one setModel made for model_, so this connection has to follow
  // setModel.
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &FramesWindow::announceSelection);

  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("FramesSummary"));
  exportButton_ = new QPushButton(QStringLiteral("Export CSV\u2026"), this);
  exportButton_->setObjectName(QStringLiteral("ExportCsv"));
  exportButton_->setAccessibleName(QStringLiteral("Export CSV"));
  exportButton_->setAccessibleDescription(QStringLiteral("Save every frame with its verdict as a CSV file"));
  // The text is fetched at click time, so the export holds what the box holds then, whatever the
  // table last read.
  connect(exportButton_, &QPushButton::clicked, this, [this] { exportFramesCsv(this, text_()); });

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(summary_, 1);
  bottom->addWidget(exportButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_, 1);
  layout->addLayout(bottom);

  // Rows that are inserted, removed or changed all alter the frame and suspect counts, so each of
  // them refreshes the label.
  connect(model_, &QAbstractItemModel::rowsInserted, this, &FramesWindow::showSummary);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, &FramesWindow::showSummary);
  connect(model_, &QAbstractItemModel::dataChanged, this, &FramesWindow::showSummary);
  // No model signal has come yet, so the label starts at "0 frames, 0 suspect".
  showSummary();

  resize(QSettings().value(QLatin1String(kSizeKey), kFirstSize).toSize());
}

void FramesWindow::readText() {
  // Taken before reading, so rowsRead can tell whether this read gave an empty table its first
  // rows.
  const bool wasEmpty = model_->rowCount() == 0;
  model_->readText(text_());
  rowsRead(wasEmpty);
}

void FramesWindow::followEdit(const LineEdit& edit, std::string_view newLines) {
  const bool wasEmpty = model_->rowCount() == 0;
  model_->followEdit(edit, newLines);
  rowsRead(wasEmpty);
}

void FramesWindow::rowsRead(bool wasEmpty) {
  // Fitted only on the step from no rows to some, so later reads keep widths the operator has
  // dragged.
  if (wasEmpty && model_->rowCount() > 0) fitColumns();
  // Frames inserted or removed before the selected one move its number.
  announceSelection();
}

void FramesWindow::setLimits(const Limits& limits) { model_->setLimits(limits); }

void FramesWindow::announceSelection() {
  const QModelIndex current = table_->selectionModel()->currentIndex();
  // A selected third row gives frame 3; a hidden window, or no current index, gives 0.
  const int frame = isVisible() && current.isValid() ? current.row() + 1 : 0;
  // A read that leaves the selected row in place sends nothing.
  if (frame == announced_) return;
  announced_ = frame;
  emit frameSelected(frame);
}

// Columns as wide as what they show, once there is something to show; the
// findings may run long, and their tool tip has them whole.
void FramesWindow::fitColumns() {
  constexpr int kWidestQuality = 320;
  // A quality column fitted to 500 pixels is cut to 320; one of 200 pixels stays at 200.
  table_->resizeColumnsToContents();
  QHeaderView& header = *table_->horizontalHeader();
  header.resizeSection(FramesModel::kQualityColumn,
                       std::min(header.sectionSize(FramesModel::kQualityColumn), kWidestQuality));
}

void FramesWindow::showEvent(QShowEvent* event) {
  // The base runs first, so isVisible is already true when the selection is announced.
  QWidget::showEvent(event);
  announceSelection();
}

// Out of sight, it points at no frame; its size is kept for the next run.
void FramesWindow::hideEvent(QHideEvent* event) {
  QSettings().setValue(QLatin1String(kSizeKey), size());
  QWidget::hideEvent(event);
  // By now isVisible is false, so this announces 0 unless 0 was the last frame sent.
  announceSelection();
}

void FramesWindow::showSummary() {
  const int frames = model_->rowCount();
  const int suspect = model_->suspectCount();
  // Three frames with one suspect give "3 frames, 1 suspect"; a single frame drops the "s".
  summary_->setText(QStringLiteral("%1 frame%2, %3 suspect").arg(frames).arg(frames == 1 ? "" : "s").arg(suspect));
}

}  // namespace quorvik1
