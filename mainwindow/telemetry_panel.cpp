#include "mainwindow/telemetry_panel.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>

#include "decoding/calibration_matrix.h"
#include "decoding/channel_map.h"
#include "decoding/display_rule.h"
#include "decoding/symbol_alphabet.h"
#include "geometry/twips_rect.h"
#include "limits/limit_text.h"
#include "limitsview/limit_colours.h"
#include "mainwindow/fonts.h"

namespace quorvik1 {
namespace {

constexpr qreal kChannelFontPoints = 8.25;

QString arrayElementName(const char* control, int index) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(control)).arg(index);
}

template <typename Widget>
Widget* makeControl(QWidget* parent, const char* arrayName, int index, const TwipsBox& box) {
  auto* widget = new Widget(parent);
  widget->setObjectName(arrayElementName(arrayName, index));
  widget->setFont(panelFont(kChannelFontPoints));
  widget->setGeometry(pixelRect(box));
  return widget;
}

QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The widest text a channel's value box can be given: a status text of its
// matrix column, or for values the longest numbers ("-3674.00", "60000.00").
QString widestDisplayText(int channel, const QFontMetricsF& metrics) {
  QString widest = QStringLiteral("00000.00");
  if (channel < 1 || channelInfo(channel).kind != ChannelKind::Status) return widest;
  for (int symbol = 0; symbol < kSymbolCount; ++symbol) {
    const QString text = fromView(cellAt(symbol, channelInfo(channel).matrixColumn).text);
    if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest)) widest = text;
  }
  return widest;
}

// The boxes were drawn for a narrower face: the same face, narrowed just
// enough for the widest text, keeps every character in sight instead of
// cutting the first digits or the last word off.
QFont fittingFont(const QLineEdit& box, int channel) {
  constexpr int kLineEditMargin = 2;  // QLineEdit's own, inside the frame
  constexpr int kCursorWidth = 1;
  const int frame = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box);
  const qreal room = box.width() - 2 * (frame + kLineEditMargin) - kCursorWidth;
  const QFontMetricsF metrics(box.font());
  const qreal needed = metrics.horizontalAdvance(widestDisplayText(channel, metrics));
  if (needed <= room) return box.font();
  QFont narrowed = box.font();
  narrowed.setStretch(static_cast<int>(100 * room / needed));
  return narrowed;
}

// The desktop's sans face is wider than the one the grid was drawn for, and
// a cut caption ("Status #" for "Status #6") names the wrong channel: a
// caption that does not fit beside its indicator is narrowed to fit.
void fitCaption(QRadioButton& selector) {
  const QStyle& style = *selector.style();
  const int indicator = style.pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &selector) +
                        style.pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &selector);
  constexpr int kFocusMargin = 2;  // the focus frame drawn around the text
  const qreal room = selector.width() - indicator - kFocusMargin;
  QFont font = panelFont(kChannelFontPoints);
  const qreal needed = QFontMetricsF(font).horizontalAdvance(selector.text());
  if (needed > room) font.setStretch(static_cast<int>(100 * room / needed));
  selector.setFont(font);
}

void setTextColour(QWidget& widget, const QColor& colour) {
  if (widget.palette().color(QPalette::Text) == colour) return;
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Text, colour);
  widget.setPalette(palette);
}

bool validIndex(int index) { return index >= 0 && index < kControlArraySize; }

void setBackColour(QWidget& widget, const QColor& colour) {
  if (widget.palette().color(QPalette::Base) == colour) return;
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Base, colour);
  widget.setPalette(palette);
}

}  // namespace

TelemetryPanel::TelemetryPanel(QWidget& clientArea) : QGroupBox(&clientArea) {
  setObjectName(QStringLiteral("Frame2"));
  setTitle(QStringLiteral("Telemetry"));
  setFont(panelFont(8.25, true));
  setGeometry(pixelRect({120, 1440, 9735, 3255}));

  for (const ChannelPlace& place : kChannelPlaces) {
    QWidget* parent = place.group == SelectorGroup::Telemetry ? static_cast<QWidget*>(this) : &clientArea;
    const int k = place.channel;
    auto* selector = makeControl<QRadioButton>(parent, "Option1", k, place.selector);
    selector->setText(QStringLiteral("Option1"));
    connect(selector, &QRadioButton::toggled, this, [this, k](bool on) {
      if (on) emit selectorTurnedOn(k);
    });
    selectors_[k] = selector;

    auto* box = makeControl<QLineEdit>(parent, "Text1", k, place.valueBox);
    box->setReadOnly(true);
    box->setFont(fittingFont(*box, k));
    valueBoxes_[k] = box;

    if (place.unitLabel) unitLabels_[k] = makeControl<QLabel>(parent, "Label2", k, *place.unitLabel);
  }
  plainTextColour_ = valueBoxes_[kFirstValueChannel]->palette().color(QPalette::Text);
}

QRadioButton* TelemetryPanel::selector(int index) const { return validIndex(index) ? selectors_[index] : nullptr; }

QLineEdit* TelemetryPanel::valueBox(int index) const { return validIndex(index) ? valueBoxes_[index] : nullptr; }

QLabel* TelemetryPanel::unitLabel(int index) const { return validIndex(index) ? unitLabels_[index] : nullptr; }

void TelemetryPanel::setChannelCaptions() {
  for (const ChannelInfo& channel : kChannelMap) {
    const int k = channel.number;
    if (!channel.caption.empty()) {
      selectors_[k]->setText(fromView(channel.caption));
      fitCaption(*selectors_[k]);
      valueBoxes_[k]->setAccessibleName(fromView(channel.caption));
    }
    if (!channel.unit.empty()) {
      unitLabels_[k]->setText(fromView(channel.unit));
      valueBoxes_[k]->setAccessibleDescription(fromView(channel.unit));
    }
  }
}

void TelemetryPanel::showFrame(const TelemetryFrame& frame) {
  for (int k = 1; k <= kChannelCount; ++k) {
    const QString text = QString::fromStdString(channelDisplayText(frame, k));
    // Rewriting an unchanged text would still reset the box and repaint it.
    if (valueBoxes_[k]->text() == text) continue;
    valueBoxes_[k]->setText(text);
    valueBoxes_[k]->setCursorPosition(0);  // show a text's start, not its end
  }
  shownValues_ = frame.Value;
  markLimits();
}

void TelemetryPanel::setLimits(const Limits& limits) {
  limits_ = limits;
  markLimits();
}

void TelemetryPanel::markLimits() {
  if (!shownValues_) return;
  for (const ChannelInfo& channel : kChannelMap) {
    if (channel.kind != ChannelKind::Value) continue;
    const int k = channel.number;
    const double value = (*shownValues_)[k];
    const LimitCheck check = limits_.check(k, value);
    const QString mark = check.outside() ? QString::fromStdString(describeValue(k, value, check)) : QString();
    if (mark == limitMarks_[k]) continue;  // so without limits no box is touched
    limitMarks_[k] = mark;
    QLineEdit& box = *valueBoxes_[k];
    box.setToolTip(mark);
    box.setAccessibleDescription(mark.isEmpty() ? fromView(channel.unit) : mark);
    setTextColour(box, check.outside() ? limitTextColour(check.level) : plainTextColour_);
  }
}

void TelemetryPanel::highlight(int index) {
  for (QLineEdit* box : valueBoxes_) setBackColour(*box, kPlainValueColour);
  if (validIndex(index)) setBackColour(*valueBoxes_[index], kHighlightColour);
}

void TelemetryPanel::turnOffSelectorsExcept(int index) {
  for (int i = 0; i < kControlArraySize; ++i) {
    QRadioButton* selector = selectors_[i];
    if (i == index || !selector->isChecked()) continue;
    // Qt keeps the last selector of a group on; the group lets go of it for
    // the moment it is turned off.
    selector->setAutoExclusive(false);
    selector->setChecked(false);
    selector->setAutoExclusive(true);
  }
}

QList<QWidget*> TelemetryPanel::keyboardOrder(SelectorGroup group) const {
  QList<QWidget*> order;
  for (const ChannelPlace& place : kChannelPlaces) {
    if (place.group != group) continue;
    order << selectors_[place.channel] << valueBoxes_[place.channel];
  }
  return order;
}

}  // namespace quorvik1
