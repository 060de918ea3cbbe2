// One typed character end to end: the input box's change handler (decode the
// whole text, show frame 1, select and chart Battery Volt), the chart's
// redraw, then a repaint of the window. Typing must never lag: with a box
// of 32,767 lines the median should stay within 8 ms and within twice what
// the same keystroke costs in an empty box.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "frameswindow/frames_window.h"
#include "mainwindow/form1.h"

namespace {

constexpr int kLineCount = 32767;
constexpr int kBeaconLineCount = 150;
constexpr const char* kBeaconPayload = " quorvik1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P";
constexpr const char* kChatter = "de DK3XY cq cq test rst 599 5nn tu 73 ee";

QString timeOfLine(int i) {
  return QStringLiteral("%1:%2:%3")
      .arg(10 + i / 3600, 2, 10, QLatin1Char('0'))
      .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(i % 60, 2, 10, QLatin1Char('0'));
}

// A long night's log: the beacon lines spread evenly among chatter.
QString decoderLog(int lines, int beaconLines) {
  QStringList log;
  log.reserve(lines);
  const int spacing = lines / beaconLines;
  for (int i = 0; i < lines; ++i) {
    const bool beacon = i % spacing == 0 && i / spacing < beaconLines;
    log << timeOfLine(i) + QLatin1String(beacon ? kBeaconPayload : kChatter);
  }
  return log.join(QLatin1Char('\n'));
}

void settle(quorvik1::Form1& form) {
  QCoreApplication::processEvents();
  form.repaint();
}

// One keystroke, typed and then taken back (each one change of the text),
// into a box holding text. inBeaconLine false types at the end of the text,
// into chatter: the frames stay as they were. True overtypes Battery Volt in
// the first line, a beacon line, so the panel and the chart change with
// every keystroke.
void typeInto(benchmark::State& state, const QString& text, bool inBeaconLine) {
  quorvik1::Form1 form;
  form.show();
  form.inputBox()->setPlainText(text);
  settle(form);
  QTextCursor cursor(form.inputBox()->document());
  if (!inBeaconLine) cursor.movePosition(QTextCursor::End);
  const int batteryVoltColumn = QStringLiteral("10:00:00 quorvik1 BAAAAA ").size();

  bool typed = false;
  for (auto _ : state) {
    if (inBeaconLine) {
      cursor.setPosition(batteryVoltColumn);
      cursor.setPosition(batteryVoltColumn + 1, QTextCursor::KeepAnchor);
      cursor.insertText(typed ? QStringLiteral("4") : QStringLiteral("5"));
    } else if (typed) {
      cursor.deletePreviousChar();
    } else {
      cursor.insertText(QStringLiteral("e"));
    }
    typed = !typed;
    settle(form);
  }
}

// Both keystroke cases, typed as often, so long box and empty box compare.
void inChatterAndInABeaconLine(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("inBeaconLine")
      ->Arg(0)
      ->Arg(1)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(9)
      ->ReportAggregatesOnly(true);
}

void BM_TypedCharacterInLongLog(benchmark::State& state) {
  typeInto(state, decoderLog(kLineCount, kBeaconLineCount), state.range(0) == 1);
}
BENCHMARK(BM_TypedCharacterInLongLog)->Apply(inChatterAndInABeaconLine);

// The baseline for the long log: what the window costs per keystroke
// whatever the text. Arg 0 types into the empty box; arg 1 overtypes the
// same beacon line standing alone in the box, so that frame, panel and
// chart change as in the long log.
void BM_TypedCharacterInEmptyBox(benchmark::State& state) {
  const bool inBeaconLine = state.range(0) == 1;
  typeInto(state, inBeaconLine ? decoderLog(1, 1) : QString(), inBeaconLine);
}
BENCHMARK(BM_TypedCharacterInEmptyBox)->Apply(inChatterAndInABeaconLine);

// The same keystroke into the first beacon line with the frames window open,
// which follows the text: only the line typed into is decoded again, and
// only its row announced. Arg: how many of the 32,767 lines are beacon lines
// (half of them in the third case); 1 is the baseline, the beacon line
// standing alone in the box. With half the lines beacon lines the median
// should stay within twice the baseline's.
void BM_TypedCharacterWithFramesWindowOpen(benchmark::State& state) {
  const int beaconLines = static_cast<int>(state.range(0));
  quorvik1::Form1 form;
  form.show();
  form.inputBox()->setPlainText(beaconLines == 1 ? decoderLog(1, 1) : decoderLog(kLineCount, beaconLines));
  form.showFramesWindow();
  settle(form);
  QTextCursor cursor(form.inputBox()->document());
  const int batteryVoltColumn = QStringLiteral("10:00:00 quorvik1 BAAAAA ").size();

  bool typed = false;
  for (auto _ : state) {
    cursor.setPosition(batteryVoltColumn);
    cursor.setPosition(batteryVoltColumn + 1, QTextCursor::KeepAnchor);
    cursor.insertText(typed ? QStringLiteral("4") : QStringLiteral("5"));
    typed = !typed;
    settle(form);
    form.framesWindow()->repaint();
  }
}
BENCHMARK(BM_TypedCharacterWithFramesWindowOpen)
    ->ArgName("beaconLines")
    ->Arg(1)
    ->Arg(kBeaconLineCount)
    ->Arg(kLineCount / 2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_FirstPasteOf100Frames(benchmark::State& state) {
  const QString text = decoderLog(100, 100);
  for (auto _ : state) {
    state.PauseTiming();
    auto form = std::make_unique<quorvik1::Form1>();
    form->show();
    settle(*form);
    state.ResumeTiming();

    form->inputBox()->setPlainText(text);
    settle(*form);

    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstPasteOf100Frames)->Unit(benchmark::kMillisecond);

}  // namespace
