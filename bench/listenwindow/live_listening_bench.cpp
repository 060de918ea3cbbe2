// Live listening as the station runs it: the listening window shown (on the
// offscreen platform) with its waterfall, a pass streamed into its UDP port
// at real time from a thread of this program. Prints the processor time the
// window and its listening took, as a share of one core over the wall time
// (the sender's own time taken out), and for every line the delay from the
// end of its transmission to its arrival in the input box.
//
//   live_listening_bench [LINES]   (default 4 beacon lines, about 75 s)

#include <time.h>

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "listening/listener.h"
#include "listening/pcm16.h"
#include "listenwindow/listen_window.h"
#include "tests/support/morse_synth.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/udp_sender.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRate = 48000;
constexpr double kWpm = 20;
constexpr double kStart = 1;
constexpr double kGap = 3;
constexpr double kTail = 15;

const char* const kLines[] = {
    "12:34:00 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N",
    "12:34:29 QUORVIK1 BAAAAA 49N ZZZ KKDKDDCBDPPLNMQ DA8P",
    "12:34:58 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N",
    "12:35:27 QUORVIK1 BAAAAA 49N ZZZ KKDKDDCBDPPLNMQ DA8P",
};

double cpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const quorvik1::test::ScratchFolder settings;
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(settings.path().string()));
  QApplication app(argc, argv);
  const int count = argc > 1 ? std::max(1, std::min(4, std::atoi(argv[1]))) : 4;

  quorvik1::testing::Scene scene;
  scene.rate = kRate;
  quorvik1::testing::KeyedSignal signal;
  std::vector<double> ends;  // seconds into the audio where each line's keying ends
  double at = kStart;
  for (int i = 0; i < count; ++i) {
    if (i > 0) signal.text += '\n';
    signal.text += kLines[i];
    at += quorvik1::testing::sendingSeconds(kLines[i], kWpm);
    ends.push_back(at);
    at += kGap;
  }
  signal.wpm = kWpm;
  signal.tone = 700;
  signal.start = kStart;
  signal.lineGap = kGap;
  scene.keyed = {signal};
  scene.snr = 6;
  scene.tail = kTail;
  const std::string audio = quorvik1::testing::rawPcmBytes(quorvik1::testing::synthesize(scene));

  // The listener alone, fed 10 ms at a time: how much audio after a line's
  // end it takes before it hands the line out.
  std::vector<double> listenerWaits;
  {
    std::vector<float> samples(audio.size() / 2);
    quorvik1::listening::decodePcm16(std::span(reinterpret_cast<const unsigned char*>(audio.data()), audio.size()),
                                     samples);
    std::int64_t consumed = 0;
    quorvik1::listening::Listener listener(kRate, {}, [&](const quorvik1::listening::HeardLine&) {
      listenerWaits.push_back(static_cast<double>(consumed) / kRate - ends[listenerWaits.size() % ends.size()]);
    });
    for (std::size_t i = 0; i < samples.size(); i += 480) {
      const std::size_t n = std::min<std::size_t>(480, samples.size() - i);
      consumed += static_cast<std::int64_t>(n);
      listener.feed(std::span<const float>(samples.data() + i, n));
    }
    listener.finish();
  }

  quorvik1::ListenWindow window;
  window.show();
  const std::uint16_t port = quorvik1::test::freeUdpPort();
  auto* source = window.findChild<QComboBox*>(QStringLiteral("Source"));
  source->setCurrentIndex(source->findData(QStringLiteral("udp")));
  window.findChild<QSpinBox*>(QStringLiteral("UdpPort"))->setValue(port);

  std::vector<double> arrivals;
  QObject::connect(&window, &quorvik1::ListenWindow::lineHeard, [&](const QString&) {
    arrivals.push_back(std::chrono::duration<double>(Clock::now().time_since_epoch()).count());
  });

  window.findChild<QPushButton*>(QStringLiteral("Start"))->click();
  const double cpuBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const auto begun = Clock::now();
  std::atomic<bool> sent{false};
  std::atomic<double> senderCpu{0};
  std::thread sender([&] {
    quorvik1::test::sendUdpAudio(port, audio, 1.0);
    senderCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    sent = true;
  });
  while (!sent) QTest::qWait(50);
  sender.join();
  const double wall = std::chrono::duration<double>(Clock::now() - begun).count();
  const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore - senderCpu;
  window.findChild<QPushButton*>(QStringLiteral("Stop"))->click();

  const double start = std::chrono::duration<double>(begun.time_since_epoch()).count();
  std::printf("audio %.1f s, %d lines at %.0f WPM, streamed at real time over UDP\n", wall, count, kWpm);
  std::printf("processor load: %.1f %% of one core (%.2f s in %.1f s)\n", 100 * cpu / wall, cpu, wall);
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (i < arrivals.size()) {
      std::printf("line %zu: on screen %.2f s after its transmission ended (the listener alone: %.2f s of audio)\n",
                  i + 1, arrivals[i] - start - ends[i], i < listenerWaits.size() ? listenerWaits[i] : -1.0);
    } else {
      std::printf("line %zu: not heard before the audio ended\n", i + 1);
    }
  }
  return 0;
}
