#pragma once

#include <QColor>
#include <QGroupBox>
#include <QList>
#include <array>
#include <optional>

#include "decoding/telemetry_frame.h"
#include "limits/limits.h"
#include "mainwindow/channel_layout.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace quorvik1 {

inline const QColor kHighlightColour(255, 255, 192);  // the selected channel's value box
inline const QColor kPlainValueColour(255, 255, 255);

// Frame2, the telemetry panel: a selector, a value box and (for value
// channels) a unit label per channel. It also owns the controls of index 0
// and channels 10 to 12, which stand on the client area beyond its edge and
// form a selector group of their own.
class TelemetryPanel : public QGroupBox {
  Q_OBJECT
public:
  explicit TelemetryPanel(QWidget& clientArea);

  // The control of an index 0..31, or nullptr where there is none: no unit
  // label for status channels, nothing outside 0..31.
  QRadioButton* selector(int index) const;
  QLineEdit* valueBox(int index) const;
  QLabel* unitLabel(int index) const;

  // Captions and units of the channel map onto the selectors and unit
  // labels, and the same as accessible name and description of each box.
  void setChannelCaptions();

  // The display text of channels 1..31 of frame into their boxes.
  void showFrame(const TelemetryFrame& frame);

  // Marks the values outside these limits, in the frame shown and every
  // frame after it: text colour, tool tip and accessible description. Until
  // a limit is set, no box changes.
  void setLimits(const Limits& limits);

  // The box of index gets the highlight, every other box plain white.
  void highlight(int index);

  // Turns off every selector but index, in both groups. Turning off never
  // reports a selection.
  void turnOffSelectorsExcept(int index);

  // Selectors and value boxes of one group, in reading order.
  QList<QWidget*> keyboardOrder(SelectorGroup group) const;

signals:
  // A selector was turned on, by the operator or by code; never sent when
  // one is turned off.
  void selectorTurnedOn(int index);

private:
  void markLimits();

  Limits limits_;
  QColor plainTextColour_;
  // The values of the frame shown, none before the first.
  std::optional<decltype(TelemetryFrame::Value)> shownValues_;
  // What each value box says of its limits now, empty while within them.
  std::array<QString, kControlArraySize> limitMarks_{};
  std::array<QRadioButton*, kControlArraySize> selectors_{};
  std::array<QLineEdit*, kControlArraySize> valueBoxes_{};
  std::array<QLabel*, kControlArraySize> unitLabels_{};
};

}  // namespace quorvik1
