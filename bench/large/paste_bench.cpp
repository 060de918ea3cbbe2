// A paste of 1,000,000 lines into the real window, and a keystroke in a box
// that holds them: the window must not freeze for more than a second or so.
// The parts of the change handler are timed alone beside the whole, so the
// figures tell whether the box, the text conversion or the decoder costs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>
#include <memory>

#include "decoding/frame_store.h"
#include "mainwindow/beacon_text.h"
#include "mainwindow/form1.h"
#include "mainwindow/input_box.h"

namespace {

constexpr int kLineCount = 1'000'000;

// One line in four a beacon line, the rest a Morse decoder's chatter.
const QString& millionLines() {
  static const QString text = [] {
    QStringList lines;
    lines.reserve(kLineCount);
    for (int i = 0; i < kLineCount; ++i) {
      lines << (i % 4 == 0 ? QStringLiteral("12:34:56 quorvik1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P")
                           : QStringLiteral("CQ CQ DE DK3XY K 5NN TU 73 EE"));
    }
    return lines.join(QLatin1Char('\n'));
  }();
  return text;
}

void settle(quorvik1::Form1& form) {
  QCoreApplication::processEvents();
  form.repaint();
}

std::unique_ptr<quorvik1::Form1> shownWindow() {
  auto form = std::make_unique<quorvik1::Form1>();
  form->show();
  settle(*form);
  return form;
}

// Arg 0 inserts the text as a paste does; arg 1 goes through the clipboard
// and the box's own paste, where the platform has a clipboard, which takes
// a long text in slices: "longest_turn_ms" is then the longest the window
// went without handling an event.
void BM_PasteMillionLines(benchmark::State& state) {
  const bool throughClipboard = state.range(0) == 1;
  if (throughClipboard) {
    QGuiApplication::clipboard()->setText(millionLines());
    if (QGuiApplication::clipboard()->text() != millionLines()) {
      state.SkipWithError("this platform has no clipboard");
      return;
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto form = shownWindow();
    int changes = 0;
    QObject::connect(form->inputBox(), &QPlainTextEdit::textChanged, [&changes] { ++changes; });
    state.ResumeTiming();

    double longestTurn = 0;
    if (throughClipboard) {
      QElapsedTimer turn;
      turn.start();
      form->inputBox()->paste();
      do {
        longestTurn = std::max(longestTurn, static_cast<double>(turn.restart()));
        QCoreApplication::processEvents();
      } while (static_cast<quorvik1::InputBox*>(form->inputBox())->pasting());
      longestTurn = std::max(longestTurn, static_cast<double>(turn.restart()));
    } else {
      form->inputBox()->insertPlainText(millionLines());
    }
    settle(*form);

    state.PauseTiming();
    if (form->frameStore().FrameCount() != kLineCount / 4) state.SkipWithError("the paste was not decoded whole");
    state.counters["changes"] = changes;
    if (throughClipboard) state.counters["longest_turn_ms"] = longestTurn;
    form.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PasteMillionLines)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One typed character at the end of a million-line box, then taken back:
// each is one change, and each decodes the whole text again.
void BM_KeystrokeInMillionLineBox(benchmark::State& state) {
  auto form = shownWindow();
  form->inputBox()->setPlainText(millionLines());
  settle(*form);
  QTextCursor cursor(form->inputBox()->document());
  cursor.movePosition(QTextCursor::End);
  bool typed = false;
  for (auto _ : state) {
    if (typed) {
      cursor.deletePreviousChar();
    } else {
      cursor.insertText(QStringLiteral("e"));
    }
    typed = !typed;
    settle(*form);
  }
}
BENCHMARK(BM_KeystrokeInMillionLineBox)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parts of the change handler alone, on the same text.
void BM_BeaconTextOfMillionLineBox(benchmark::State& state) {
  QPlainTextEdit box;
  box.setPlainText(millionLines());
  for (auto _ : state) benchmark::DoNotOptimize(quorvik1::beaconText(*box.document()));
}
BENCHMARK(BM_BeaconTextOfMillionLineBox)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeMillionLineBoxText(benchmark::State& state) {
  QPlainTextEdit box;
  box.setPlainText(millionLines());
  const QByteArray text = quorvik1::beaconText(*box.document());
  auto store = std::make_unique<quorvik1::FrameStore>();
  for (auto _ : state) {
    store->DecodeBeaconText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  }
}
BENCHMARK(BM_DecodeMillionLineBoxText)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The box alone taking the text, with no window and no change handler.
void BM_PlainBoxTakesMillionLines(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto box = std::make_unique<QPlainTextEdit>();
    state.ResumeTiming();
    box->insertPlainText(millionLines());
    state.PauseTiming();
    box.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlainBoxTakesMillionLines)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
