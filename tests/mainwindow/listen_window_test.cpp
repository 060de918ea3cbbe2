// The listening window as an operator uses it: File, "Listen…", UDP audio
// from an SDR program, Start and Stop; the lines go into the input box and
// the telemetry panel follows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>

#include <cstdlib>
#include <thread>

#include "form1_fixture.h"
#include "listenwindow/listen_window.h"
#include "tests/support/morse_synth.h"
#include "tests/support/udp_sender.h"

namespace quorvik1 {
namespace {

const QString kFirst = QStringLiteral("12:34:00 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N");
const QString kSecond = QStringLiteral("12:34:29 QUORVIK1 BAAAAA 49N ZZZ KKDKDDCBDPPLNMQ DA8P");
constexpr double kWpm = 25;

std::string passBytes(double tail) {
  testing::Scene scene;
  scene.rate = 48000;
  testing::KeyedSignal signal;
  signal.text = (kFirst + "\n" + kSecond).toStdString();
  signal.wpm = kWpm;
  signal.tone = 800;
  scene.keyed = {signal};
  scene.snr = 6;
  scene.tail = tail;
  return testing::rawPcmBytes(testing::synthesize(scene));
}

class ListenWindowTest : public Form1Test {
protected:
  void SetUp() override {
    form.findChild<QAction*>(QStringLiteral("MenuFileListen"))->trigger();
    window_ = form.listenWindow();
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(window_->isVisible());
    auto* source = window_->findChild<QComboBox*>(QStringLiteral("Source"));
    source->setCurrentIndex(source->findData(QStringLiteral("udp")));
    window_->findChild<QSpinBox*>(QStringLiteral("UdpPort"))->setValue(port_);
  }
  QPushButton* button(const char* name) { return window_->findChild<QPushButton*>(QString::fromLatin1(name)); }
  QString inputText() { return find<QPlainTextEdit>(QStringLiteral("Text8"))->toPlainText(); }

  const std::uint16_t port_ = test::freeUdpPort();
  ListenWindow* window_ = nullptr;
};

TEST_F(ListenWindowTest, EveryControlHasAnAccessibleName) {
  for (QWidget* control : window_->findChildren<QWidget*>()) {
    const bool operated = qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control) ||
                          qobject_cast<QSpinBox*>(control) || qobject_cast<QProgressBar*>(control) ||
                          qobject_cast<QPlainTextEdit*>(control) || control->objectName() == "Waterfall";
    if (operated) {
      EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
    }
  }
}

// During the pass each line arrives in the input box as it ends, one undo
// step each, and the panel shows the first frame.
TEST_F(ListenWindowTest, APassOverUdpFillsTheInputBoxLineByLine) {
  button("Start")->click();
  ASSERT_TRUE(button("Stop")->isEnabled());
  std::thread sender([this] { test::sendUdpAudio(port_, passBytes(12), 5); });
  // Before the second line is finished, the text heard ends with it as
  // read so far, at its tone.
  auto* heard = window_->findChild<QPlainTextEdit*>(QStringLiteral("HeardText"));
  const QRegularExpression inProgress(QStringLiteral("^(\\d+) Hz: 12:34:29 QUORVIK1 B"));
  bool secondInProgress = false;
  const bool bothHeard = QTest::qWaitFor(
      [&] {
        const QRegularExpressionMatch match = inProgress.match(heard->document()->lastBlock().text());
        if (!inputText().contains(kSecond) && match.hasMatch() && std::abs(match.captured(1).toInt() - 800) <= 2) {
          secondInProgress = true;
        }
        return inputText().contains(kSecond);
      },
      90000);
  sender.join();
  ASSERT_TRUE(bothHeard) << inputText().toStdString();
  EXPECT_TRUE(secondInProgress);
  button("Stop")->click();

  EXPECT_EQ(inputText(), kFirst + "\n" + kSecond + "\n");
  EXPECT_EQ(window_->findChild<QPlainTextEdit*>(QStringLiteral("HeardText"))->toPlainText(), kFirst + "\n" + kSecond);
  EXPECT_EQ(form.frameStore().FrameCount(), 2);
  EXPECT_EQ(textBox(7)->text(), QStringLiteral("4.46"));
  EXPECT_FALSE(window_->listening());
  find<QPlainTextEdit>(QStringLiteral("Text8"))->undo();
  EXPECT_EQ(inputText(), kFirst + "\n");
}

// Stop in the middle of a transmission: what was heard of it is not lost.
TEST_F(ListenWindowTest, StopFinishesTheLineInProgress) {
  button("Start")->click();
  const std::string pass = passBytes(0);
  test::sendUdpAudio(port_, pass.substr(0, pass.size() * 3 / 4 / 2 * 2), 20);
  // Sent twenty times faster than it plays: Stop once the second line shows
  // as in progress, so that what was sent has been heard however slow the
  // build (the sanitizers') is.
  auto* heard = window_->findChild<QPlainTextEdit*>(QStringLiteral("HeardText"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return heard->document()->lastBlock().text().contains(QStringLiteral("12:34:29 QUORVIK1")); }, 60000))
      << heard->toPlainText().toStdString();
  button("Stop")->click();
  const QStringList lines = inputText().split('\n');
  ASSERT_EQ(lines.size(), 3) << inputText().toStdString();
  EXPECT_EQ(lines[0], kFirst);
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("12:34:29 QUORVIK1"))) << lines[1].toStdString();
  EXPECT_TRUE(button("Start")->isEnabled());
}

}  // namespace
}  // namespace quorvik1
