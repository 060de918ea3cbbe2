#include "mainwindow/form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextDocument>
#include <algorithm>

#include "about/application_icon.h"
#include "about/menus.h"
#include "archive/archive.h"
#include "decoding/channel_map.h"
#include "decoding/line_verdict.h"
#include "frameswindow/frames_export.h"
#include "frameswindow/frames_window.h"
#include "geometry/twips_rect.h"
#include "historywindow/history_window.h"
#include "limitsview/limits_dialog.h"
#include "listenwindow/listen_window.h"
#include "mainwindow/archive_recorder.h"
#include "mainwindow/beacon_text_mirror.h"
#include "mainwindow/fonts.h"
#include "mainwindow/history_chart.h"
#include "mainwindow/input_box.h"
#include "mainwindow/recording_dialog.h"
#include "mainwindow/telemetry_panel.h"
#include "sharing/station_settings.h"
#include "snapshot/snapshot_surface.h"
#include "snapshot/take_snapshot.h"
#include "stationdialog/window_sharing.h"
#include "tools/maintenance_button.h"

namespace quorvik1 {
namespace {

// Where the window's own controls stand, in twips from the client area's
// top-left corner (MSChart1 from Frame1's).
constexpr QSize kClientAreaPixels(twipsToPixels(9930), twipsToPixels(9675));
constexpr TwipsBox kInputBox{120, 0, 9735, 1335};
constexpr TwipsBox kChartFrame{120, 4800, 9735, 4455};
constexpr TwipsBox kChart{120, 240, 9495, 4095};
constexpr TwipsBox kSnapshotButton{120, 9360, 495, 255};
constexpr TwipsBox kStatusLine{720, 9360, 6495, 255};
constexpr TwipsBox kSnapshotSurface{10680, 360, 855, 495};
constexpr TwipsBox kMaintenanceButton{10320, 10800, 1575, 495};

const QColor kInputBackColour(240, 240, 240);
const QColor kStatusTextColour(128, 128, 128);
constexpr int kChartedAfterEveryChange = 7;  // Battery Volt

template <typename Widget>
Widget* place(Widget* widget, const char* name, const TwipsBox& box) {
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(pixelRect(box));
  return widget;
}

void setColour(QWidget& widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget.palette();
  palette.setColor(role, colour);
  widget.setPalette(palette);
}

QString withoutTrailingSpaces(QString text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == QLatin1Char(' ')) --end;
  text.truncate(end);
  return text;
}

}  // namespace

Form1::Form1(QWidget* parent) : Form1(QCoreApplication::applicationDirPath(), parent) {}

// The box and its document outlive this part of the window: nothing they
// still report may reach the mirror once it is gone.
Form1::~Form1() { disconnect(text8_->document(), nullptr, this, nullptr); }

Form1::Form1(const QString& programFolder, QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Quorvik-1 CW Telemetry Decoder (Harnox)"));
  setWindowIcon(applicationIcon());
  // A fixed single border: the window moves but neither resizes nor
  // minimises or maximises; the close box stays.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  clientArea_ = new QWidget(this);
  clientArea_->setObjectName(QStringLiteral("ClientArea"));
  clientArea_->setFixedSize(kClientAreaPixels);
  clientArea_->setFont(panelFont(9.75, true));
  clientArea_->installEventFilter(this);
  setCentralWidget(clientArea_);
  buildControls();
  sharing_ = new WindowSharing(
      archive::defaultArchivePath(),
      sharing::stationSettingsPath(qgetenv("XDG_CONFIG_HOME").constData(), qgetenv("HOME").constData()), this);
  addMainMenus(*menuBar(), {.openRecording = [this] { chooseRecording(); },
                            .listen = [this] { showListenWindow(); },
                            .exportFrames = [this] { exportFrames(); },
                            .editStation = [this] { sharing_->showStationDialog(); },
                            .showFrames = [this] { showFramesWindow(); },
                            .showHistory = [this] { showHistoryWindow(); },
                            .editLimits = [this] { editLimits(); },
                            .keepInArchive = [this](bool keep) { archive_->setKeeping(keep); },
                            .keepingInArchive = archive_->keeping()});
  if (auto* keep = menuBar()->findChild<QAction*>(QStringLiteral("MenuFileKeepInArchive"))) {
    connect(archive_.get(), &ArchiveRecorder::keepingChanged, keep, &QAction::setChecked);
  }
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  setKeyboardOrder();
  load(programFolder);
  centreOnScreen();
}

void Form1::buildControls() {
  text8_ = place(new InputBox(clientArea_), "Text8", kInputBox);
  text8_->setFont(inputFont());
  text8_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text8_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text8_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text8_->setTabChangesFocus(true);
  setColour(*text8_, QPalette::Base, kInputBackColour);
  text8_->setAccessibleName(QStringLiteral("Beacon text"));
  text8_->setAccessibleDescription(QStringLiteral("Paste the Morse decoder's text here"));
  // The document reports where it changed before the box says that it did.
  beaconText_ = std::make_unique<BeaconTextMirror>(*text8_->document());
  connect(text8_->document(), &QTextDocument::contentsChange, this,
          [this](int position, int, int charsAdded) { beaconText_->contentsChanged(position, charsAdded); });
  connect(text8_, &QPlainTextEdit::textChanged, this, &Form1::onInputChanged);
  archive_ = std::make_unique<ArchiveRecorder>(
      *text8_->document(), [this] { return beaconText_->text(); }, *this);

  panel_ = new TelemetryPanel(*clientArea_);
  connect(panel_, &TelemetryPanel::selectorTurnedOn, this, &Form1::onSelectorTurnedOn);

  frame1_ = place(new QGroupBox(clientArea_), "Frame1", kChartFrame);
  chart_ = place(new HistoryChart(frame1_), "MSChart1", kChart);
  chart_->setToolTip(QStringLiteral("graphical value"));
  chart_->setAccessibleName(QStringLiteral("History chart"));

  command1_ = place(new QPushButton(QStringLiteral("S"), clientArea_), "Command1", kSnapshotButton);
  command1_->setFont(panelFont(8.25));
  command1_->setAccessibleName(QStringLiteral("Snapshot"));
  connect(command1_, &QPushButton::clicked, this, [this] {
    // A failure to make the folder shows as the bitmap that cannot be written.
    settings_.makeImageFolder();
    TakeSnapshot({clientArea_, command1_, text7_, picture2_}, settings_.ImagePath());
  });

  text7_ = place(new QLineEdit(clientArea_), "Text7", kStatusLine);
  text7_->setFrame(false);
  text7_->setFont(panelFont(8.25));
  setColour(*text7_, QPalette::Base, text7_->palette().color(QPalette::Button));
  setColour(*text7_, QPalette::Text, kStatusTextColour);
  text7_->setAccessibleName(QStringLiteral("Status"));

  picture2_ = place(new SnapshotSurface(clientArea_), "Picture2", kSnapshotSurface);

  command2_ = place(new QPushButton(QStringLiteral("Command2"), clientArea_), "Command2", kMaintenanceButton);
  command2_->setFocusPolicy(Qt::StrongFocus);
  connect(command2_, &QPushButton::clicked, this, [this] { runCalibrationConversion(this); });
}

// The visible controls first, top to bottom; then those beyond the client
// area, so the keyboard still reaches the maintenance button, last of all.
void Form1::setKeyboardOrder() {
  QList<QWidget*> order{text8_};
  order << panel_->keyboardOrder(SelectorGroup::Telemetry);
  order << command1_ << text7_;
  order << panel_->keyboardOrder(SelectorGroup::OutsideClientArea);
  order << command2_;
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void Form1::load(const QString& programFolder) {
  panel_->setChannelCaptions();
  command1_->setVisible(settings_.LoadSettings(programFolder.toStdString()));
  limitsFile_ = loadLimits(limitsPath());
  applyLimits();
  // Told once the window is up, not before it: the other limits apply.
  if (!limitsFile_.reading.problems.empty()) {
    QMetaObject::invokeMethod(this, &Form1::reportLimitProblems, Qt::QueuedConnection);
  }
  // The snapshot surface hides itself when it is made; it is stretched over
  // the client area on every resize, the first one included.
}

void Form1::centreOnScreen() {
  adjustSize();
  if (const QScreen* screen = this->screen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == clientArea_ && event->type() == QEvent::Resize) {
    picture2_->stretchOver(*clientArea_);
  }
  return QMainWindow::eventFilter(watched, event);
}

void Form1::showFrame(int n) {
  if (n < 1 || n > kFrameStoreSize) return;
  panel_->showFrame(store_.Frames(n));
}

void Form1::plotChannel(int p) {
  const QLabel* unitLabel = panel_->unitLabel(p);
  if (unitLabel == nullptr) return;  // a status channel, or no channel at all

  const QString caption = withoutTrailingSpaces(panel_->selector(p)->text());
  const QString unit = unitLabel->text();
  frame1_->setTitle(unit.isEmpty() ? caption : caption + QStringLiteral(" [") + unit + u']');
  chart_->setAccessibleDescription(frame1_->title());
  if (p < kFirstValueChannel) return;
  chart_->setLimits(limits().channel(p));

  // A row for every frame of the text that the store holds: those past its
  // last entry are counted, but kept nowhere.
  const auto rowCount = static_cast<int>(std::min<std::int64_t>(store_.FrameCount(), kFrameStoreSize));
  QList<ChartRow> rows;
  rows.reserve(rowCount);
  for (int i = 1; i <= rowCount; ++i) {
    const TelemetryFrame& frame = store_.Frames(i);
    const LineVerdict& verdict = store_.verdict(i);
    rows.append({QString::fromStdString(frame.TimeLabel), frame.Value[p], !verdict.clean(),
                 verdict.clean() ? QString() : QString::fromStdString(verdictText(verdict, "\n"))});
  }
  chart_->setRows(std::move(rows));
}

void Form1::chooseRecording() {
  const QString path = QFileDialog::getOpenFileName(
      this, QStringLiteral("Open recording"), QString(),
      QStringLiteral("Sound files (*.wav *.flac *.ogg *.oga *.opus *.aif *.aiff *.au *.caf *.w64 *.rf64 *.mp3);;"
                     "All files (*)"));
  if (!path.isEmpty()) openRecording(path);
}

void Form1::openRecording(const QString& path) {
  const std::optional<QString> heard = hearRecording(*this, path);
  if (!heard) return;
  // Handed over first, so that its lines are kept as heard from a recording.
  archive_->addRecording(heard->toStdString());
  // One edit of the document, as a paste: a single step for undo, one
  // change event, the cursor after the text.
  QTextCursor cursor = text8_->textCursor();
  cursor.insertText(*heard);
  text8_->setTextCursor(cursor);
}

void Form1::showListenWindow() {
  if (listenWindow_ == nullptr) {
    listenWindow_ = new ListenWindow(this);
    connect(listenWindow_, &ListenWindow::lineHeard, this, &Form1::addHeardLine);
  }
  listenWindow_->show();
  listenWindow_->raise();
  listenWindow_->activateWindow();
}

void Form1::addHeardLine(const QString& line, double tone, double confidence) {
  // Handed over first, so that the line is kept as heard, not as typed text.
  archive_->addHeardLine(line.toStdString(), tone, confidence);
  // At the end, whatever the operator is editing meanwhile, and as one edit
  // of the document like a recording's text: one step for undo, one change
  // event. The operator's cursor stays where it is.
  QTextCursor end(text8_->document());
  end.movePosition(QTextCursor::End);
  const bool lineOpen = !text8_->document()->isEmpty() && !end.atBlockStart();
  end.insertText((lineOpen ? QStringLiteral("\n") : QString()) + line + QStringLiteral("\n"));
}

void Form1::onInputChanged() {
  const std::string_view text = beaconText_->text();
  store_.DecodeBeaconText(text);
  showFrame(1);
  // Turning the selector on runs the selection, nested, when it was off.
  panel_->selector(kChartedAfterEveryChange)->setChecked(true);
  plotChannel(kChartedAfterEveryChange);
  // Only a frames window on screen follows, line by line; it reads the
  // whole text when shown.
  const std::optional<LineEdit> edit = beaconText_->takeEdit();
  if (edit && framesWindow_ != nullptr && framesWindow_->isVisible()) {
    framesWindow_->followEdit(*edit, beaconText_->lines(edit->first, edit->newEnd));
  }
}

void Form1::showFramesWindow() {
  if (framesWindow_ == nullptr) {
    framesWindow_ = new FramesWindow([this] { return beaconText_->text(); }, this);
    framesWindow_->setLimits(limits());
    connect(framesWindow_, &FramesWindow::frameSelected, chart_, &HistoryChart::setHighlightedRow);
  }
  // Read whole now, so an edit not yet followed is not followed again.
  beaconText_->takeEdit();
  framesWindow_->readText();
  framesWindow_->show();
  framesWindow_->raise();
  framesWindow_->activateWindow();
}

LimitsDialog* Form1::editLimits() {
  auto* dialog = new LimitsDialog(limitsFile_, limitsPath(), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    limitsFile_ = dialog->file();
    applyLimits();
  });
  dialog->open();
  return dialog;
}

void Form1::applyLimits() {
  panel_->setLimits(limits());
  for (int p = kFirstValueChannel; p <= kChannelCount; ++p) {
    if (panel_->selector(p)->isChecked()) chart_->setLimits(limits().channel(p));
  }
  if (framesWindow_ != nullptr) framesWindow_->setLimits(limits());
  if (historyWindow_ != nullptr) historyWindow_->setLimits(limits());
}

void Form1::showHistoryWindow() {
  if (historyWindow_ == nullptr) {
    historyWindow_ = new HistoryWindow(archive::defaultArchivePath(), this);
    historyWindow_->setLimits(limits());
  }
  historyWindow_->show();
  historyWindow_->raise();
  historyWindow_->activateWindow();
}

void Form1::reportLimitProblems() {
  QString text = QStringLiteral("Some lines of the limits file could not be used; the other limits apply.");
  for (const std::string& problem : limitsFile_.reading.problems) text += u'\n' + QString::fromStdString(problem);
  auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("LimitsProblemsMessage"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void Form1::exportFrames() { exportFramesCsv(this, beaconText_->text()); }

// The frames window belongs to this window's text: it goes with it.
void Form1::closeEvent(QCloseEvent* event) {
  if (framesWindow_ != nullptr) framesWindow_->close();
  if (historyWindow_ != nullptr) historyWindow_->close();
  if (listenWindow_ != nullptr) listenWindow_->close();
  // Typing still waiting for its pause is kept too.
  archive_->waitUntilArchived();
  QMainWindow::closeEvent(event);
}

void Form1::onSelectorTurnedOn(int index) {
  panel_->highlight(index);
  panel_->turnOffSelectorsExcept(index);
  plotChannel(index);
}

}  // namespace quorvik1
