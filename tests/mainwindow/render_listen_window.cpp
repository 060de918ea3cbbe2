// Streams a synthesized pass at real time into the listening window's UDP
// port and renders the window into a PNG while the third line is being
// keyed, two lines heard; the main window, its panel filled by them, goes
// to a second PNG. For looking at it and for the README's screenshot:
//   render_listen_window OUTPUT.png [MAINWINDOW.png]
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <cstdio>
#include <thread>

#include "listenwindow/listen_window.h"
#include "mainwindow/form1.h"
#include "tests/support/morse_synth.h"
#include "tests/support/udp_sender.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: render_listen_window OUTPUT.png [MAINWINDOW.png]\n");
    return 2;
  }
  quorvik1::testing::Scene scene;
  scene.rate = 48000;
  quorvik1::testing::KeyedSignal signal;
  signal.text =
      "12:34:00 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N\n"
      "12:34:29 QUORVIK1 BAAAAA 49N ZZZ KKDKDDCBDPPLNMQ DA8P\n"
      "12:34:58 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N";
  signal.wpm = 22;
  signal.tone = 820;
  signal.drift = 0.5;
  scene.keyed = {signal};
  scene.snr = 4;
  const std::string audio = quorvik1::testing::rawPcmBytes(quorvik1::testing::synthesize(scene));

  quorvik1::Form1 window;
  window.show();
  window.showListenWindow();
  quorvik1::ListenWindow& listen = *window.listenWindow();
  listen.move(window.frameGeometry().topRight() + QPoint(10, 0));
  const std::uint16_t port = quorvik1::test::freeUdpPort();
  auto* source = listen.findChild<QComboBox*>(QStringLiteral("Source"));
  source->setCurrentIndex(source->findData(QStringLiteral("udp")));
  listen.findChild<QSpinBox*>(QStringLiteral("UdpPort"))->setValue(port);
  listen.findChild<QPushButton*>(QStringLiteral("Start"))->click();

  std::thread sender([&] { quorvik1::test::sendUdpAudio(port, audio, 1.0); });
  const bool twoHeard = QTest::qWaitFor([&] { return window.inputBox()->toPlainText().count('\n') >= 2; }, 120000);
  QTest::qWait(3000);  // well into the third line
  bool saved = twoHeard && listen.grab().save(args[1]);
  if (args.size() > 2) saved = saved && window.grab().save(args[2]);
  sender.join();
  listen.findChild<QPushButton*>(QStringLiteral("Stop"))->click();
  if (!saved) {
    std::fprintf(stderr, "no two lines heard, or cannot write the pictures\n");
    return 1;
  }
  return 0;
}
