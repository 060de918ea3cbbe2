/*
 * Builds the listening controls, restores the saved source, UDP port and geometry, and runs at
 * most one LiveSession at a time. While a session runs, the redraw timer calls takeNews about 30
 * times a second, and applyNews spreads each batch over the waterfall, the level meter and the
 * text heard, emitting lineHeard for each finished line. The session is released only when its
 * news says it has ended, so Stop asks it to finish and then applies what that produced.
 */
#include "listenwindow/listen_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "listening/udp_source.h"
#include "listenwindow/waterfall_view.h"
#include "soundcard/sound_card_source.h"

namespace quorvik1 {
namespace {

constexpr int kRedrawMilliseconds = 33;  // about 30 a second
const QString kOff = QStringLiteral("off");
const QString kUdp = QStringLiteral("udp");

// Sets the object name and the accessible name and returns the same pointer, so that each widget
// is made and named in one expression.
template <class Widget>
Widget* named(Widget* widget, const char* objectName, const QString& accessibleName) {
  widget->setObjectName(QString::fromLatin1(objectName));
  widget->setAccessibleName(accessibleName);
  return widget;
}

}  // namespace

ListenWindow::ListenWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("ListenWindow"));
  setWindowTitle(QStringLiteral("Listen"));
  setAccessibleName(QStringLiteral("Listen"));

  source_ = named(new QComboBox(this), "Source", QStringLiteral("Source"));
  port_ = named(new QSpinBox(this), "UdpPort", QStringLiteral("UDP port"));
  port_->setRange(1, 65535);
  port_->setValue(listening::kDefaultUdpPort);
  start_ = named(new QPushButton(QStringLiteral("Start"), this), "Start", QStringLiteral("Start"));
  stop_ = named(new QPushButton(QStringLiteral("Stop"), this), "Stop", QStringLiteral("Stop"));
  // Made with the columns of 48 kHz audio; other rates are drawn to the same band.
  const listening::WaterfallRows shape(listening::kUdpRate);
  // At 48 kHz the spectrum has 4096 bins of about 11.72 Hz, columns 25 to 256, so 232 columns from
  // about 293 Hz to 3000 Hz.
  waterfall_ = named(new WaterfallView(shape.columns(), shape.toneOf(0), shape.toneOf(shape.columns() - 1), this),
                     "Waterfall", QStringLiteral("Waterfall 300 to 3000 Hz"));
  level_ = named(new QProgressBar(this), "Level", QStringLiteral("Level"));
  // The meter spans -60 to 0 dB; applyNews clamps each level into this range.
  level_->setRange(-60, 0);
  level_->setValue(-60);
  level_->setFormat(QStringLiteral("%v dB"));
  heard_ = named(new QPlainTextEdit(this), "HeardText", QStringLiteral("Text heard"));
  heard_->setReadOnly(true);
  heard_->setMaximumBlockCount(1000);
  status_ = named(new QLabel(this), "ListenStatus", QStringLiteral("Status"));

  auto* sourceLabel = new QLabel(QStringLiteral("&Source:"), this);
  sourceLabel->setBuddy(source_);
  auto* portLabel = new QLabel(QStringLiteral("UDP &port:"), this);
  portLabel->setBuddy(port_);
  auto* controls = new QHBoxLayout;
  controls->addWidget(sourceLabel);
  controls->addWidget(source_, 1);
  controls->addWidget(portLabel);
  controls->addWidget(port_);
  controls->addWidget(start_);
  controls->addWidget(stop_);
  auto* levelRow = new QHBoxLayout;
  auto* levelLabel = new QLabel(QStringLiteral("Level:"), this);
  levelLabel->setBuddy(level_);
  levelRow->addWidget(levelLabel);
  levelRow->addWidget(level_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  layout->addWidget(waterfall_, 3);
  layout->addLayout(levelRow);
  layout->addWidget(heard_, 2);
  layout->addWidget(status_);

  fillSources();
  connect(start_, &QPushButton::clicked, this, &ListenWindow::start);
  connect(stop_, &QPushButton::clicked, this, &ListenWindow::stop);
  connect(source_, &QComboBox::currentIndexChanged, this, &ListenWindow::showState);
  redraw_.setInterval(kRedrawMilliseconds);
  connect(&redraw_, &QTimer::timeout, this, &ListenWindow::takeNews);

  const QSettings store;
  if (!restoreGeometry(store.value(QStringLiteral("listening/geometry")).toByteArray())) resize(640, 520);
  showState();
}

// Gone with the main window: nobody is left to take the last line.
ListenWindow::~ListenWindow() {
  if (session_) session_->finish();
}

void ListenWindow::fillSources() {
  const QSettings store;
  const QString chosen = store.value(QStringLiteral("listening/source"), kUdp).toString();
  port_->setValue(store.value(QStringLiteral("listening/udpPort"), listening::kDefaultUdpPort).toInt());
  source_->addItem(QStringLiteral("Off"), kOff);
  source_->addItem(QStringLiteral("UDP audio (48 kHz, from SDR programs)"), kUdp);
  source_->addItem(QStringLiteral("Default sound card"), QStringLiteral("device:default"));
  for (const SoundCard& card : soundCards()) {
    source_->addItem(QStringLiteral("Sound card: %1").arg(QString::fromStdString(card.description)),
                     QStringLiteral("device:") + QString::fromStdString(card.id));
  }
  const int index = source_->findData(chosen);
  // Index 1 is the UDP entry added above; it is chosen when the saved source, such as a sound card
  // no longer present, is not in the list.
  source_->setCurrentIndex(index >= 0 ? index : 1);
}

void ListenWindow::start() {
  // A second Start while running, or Start with Off chosen, does nothing.
  if (session_) return;
  const QString chosen = source_->currentData().toString();
  if (chosen == kOff) return;
  const auto port = static_cast<std::uint16_t>(port_->value());
  // Drops the seven letters of "device:", so "device:default" gives "default"; for UDP the result
  // is unused.
  const std::string device = chosen.mid(7).toStdString();
  try {
    session_ = std::make_unique<listening::LiveSession>(
        [&](const listening::StopSignal& stop) -> std::unique_ptr<listening::AudioSource> {
          if (chosen == kUdp) return std::make_unique<listening::UdpSource>("127.0.0.1", port, std::nullopt, &stop);
          return std::make_unique<SoundCardSource>(device, &stop);
        });
  } catch (const listening::AudioError& error) {
    // A source that cannot open leaves session_ empty, so the controls stay as they were and only
    // the reason is shown.
    status_->setText(QString::fromStdString(error.what()));
    return;
  }
  remember();
  status_->setText(chosen == kUdp ? QStringLiteral("Listening on UDP port %1").arg(port) : QStringLiteral("Listening"));
  redraw_.start();
  showState();
}

void ListenWindow::stop() {
  if (!session_) return;
  // Takes the news at once rather than waiting for the timer, so lines finished by finish() appear
  // now; the session itself is released in applyNews when its news reports it ended.
  session_->finish();
  applyNews(session_->takeNews());
}

void ListenWindow::takeNews() {
  if (session_) applyNews(session_->takeNews());
}

void ListenWindow::applyNews(listening::LiveNews&& news) {
  waterfall_->addRows(news.rows);
  // Updated only when rows came: a level of -12.6 dB shows as -13, and anything below -60 as -60.
  if (!news.rows.empty()) level_->setValue(std::clamp(static_cast<int>(std::lround(news.level)), level_->minimum(), 0));
  // The lines in progress are taken off the end first, so that finished lines land above them, and
  // they are shown again below afterwards.
  if (!news.lines.empty() || news.following) dropLinesInProgress();
  for (const listening::HeardLine& line : news.lines) {
    const QString text = QString::fromStdString(line.text);
    heard_->appendPlainText(text);
    ++linesHeard_;
    emit lineHeard(text, line.tone, line.confidence);
  }
  if (news.following) {
    // following is optional: without it the previous list is kept and shown again after any new
    // finished lines.
    following_ = std::move(*news.following);
    std::vector<double> tones;
    for (const listening::LineInProgress& line : following_) tones.push_back(line.tone);
    waterfall_->setMarks(std::move(tones));
  }
  if (!news.lines.empty() || news.following) showLinesInProgress();
  if (news.ended) {
    redraw_.stop();
    session_.reset();
    status_->setText(news.failure.empty() ? QStringLiteral("Stopped; lines heard: %1").arg(linesHeard_)
                                          : QString::fromStdString(news.failure));
    showState();
  }
}

// The lines in progress stand last in the text heard, each read again as
// more of it comes in, until it is finished and written as heard.
void ListenWindow::dropLinesInProgress() {
  if (linesInProgressShown_ == 0) return;
  QTextDocument* document = heard_->document();
  QTextCursor cursor(document);
  cursor.movePosition(QTextCursor::End);
  // Blocks before the lines in progress. With 5 blocks and 2 in progress, kept is 3: the selection
  // runs from the end of block 2, before its line break, to the end, removing that break and
  // blocks 3 and 4; with none kept the whole text goes.
  const int kept = document->blockCount() - linesInProgressShown_;
  if (kept > 0) {
    const QTextBlock last = document->findBlockByNumber(kept - 1);
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
  } else {
    cursor.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
  }
  cursor.removeSelectedText();
  linesInProgressShown_ = 0;
}

void ListenWindow::showLinesInProgress() {
  for (const listening::LineInProgress& line : following_) {
    // The tone rounded to whole hertz, then the text so far and an ellipsis, as in "700 Hz: CQ…".
    heard_->appendPlainText(
        QStringLiteral("%1 Hz: %2\u2026").arg(std::lround(line.tone)).arg(QString::fromStdString(line.text)));
    ++linesInProgressShown_;
  }
}

void ListenWindow::showState() {
  const bool on = session_ != nullptr;
  const bool off = source_->currentData().toString() == kOff;
  // Start needs no session and a source other than Off; the source can change only while idle, and
  // the port only while idle with UDP chosen.
  start_->setEnabled(!on && !off);
  stop_->setEnabled(on);
  source_->setEnabled(!on);
  port_->setEnabled(!on && source_->currentData().toString() == kUdp);
}

void ListenWindow::remember() const {
  QSettings store;
  store.setValue(QStringLiteral("listening/source"), source_->currentData().toString());
  store.setValue(QStringLiteral("listening/udpPort"), port_->value());
}

void ListenWindow::closeEvent(QCloseEvent* event) {
  // Stops first so the line in progress is finished and handed on before the window goes, then
  // saves the geometry for the next opening.
  stop();
  QSettings store;
  store.setValue(QStringLiteral("listening/geometry"), saveGeometry());
  event->accept();
}

}  // namespace quorvik1
