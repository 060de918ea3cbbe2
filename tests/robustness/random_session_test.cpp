// A long, seeded random session at the real window: edits of every kind in
// the input box and clicks on the selectors. After every step the panel must
// show entry 1 of the frame store, and exactly one selector may be on: Battery
// Volt after a change of the text, the clicked one after a click.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <array>
#include <iterator>
#include <random>

#include "decoding/channel_map.h"
#include "decoding/display_rule.h"
#include "decoding/frame_store.h"
#include "decoding/symbol_alphabet.h"
#include "mainwindow/form1.h"
#include "tests/support/scratch_folder.h"

namespace quorvik1 {
namespace {

constexpr int kSteps = 3000;
constexpr int kSelectorCount = 32;  // indices 0..31, both groups
constexpr int kBatteryVolt = 7;
constexpr int kLongestText = 3000;  // characters; longer texts are cut back
// Selectors beyond the client area: the mouse cannot reach them, the keyboard can.
constexpr int kOutOfSight[] = {0, 10, 11, 12};

class Session {
public:
  Session(Form1& form, unsigned seed) : store_(form.frameStore()), random_(seed) {
    text8_ = form.findChild<QPlainTextEdit*>(QStringLiteral("Text8"));
    for (int k = 0; k < kSelectorCount; ++k) {
      selectors_[k] = form.findChild<QRadioButton*>(QStringLiteral("Option1(%1)").arg(k));
      boxes_[k] = form.findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(k));
    }
    QObject::connect(text8_, &QPlainTextEdit::textChanged, [this] { ++changes_; });
  }

  bool complete() const {
    return text8_ && std::all_of(selectors_.begin(), selectors_.end(), [](auto* s) { return s; }) &&
           std::all_of(boxes_.begin(), boxes_.end(), [](auto* b) { return b; });
  }

  void step() {
    const int changesBefore = changes_;
    const int action = pick(100);
    if (action < 30) {
      insert(fragment());
    } else if (action < 50) {
      removeSome();
    } else if (action < 53) {
      text8_->setPlainText(fragment() + u'\n' + fragment());
    } else if (action < 58) {
      // Typed keys, a Tab among them, which moves the focus and changes nothing.
      text8_->setFocus();
      QTest::keyClicks(text8_, typeable(fragment().left(6)));
    } else if (action < 62 && text8_->document()->isUndoAvailable()) {
      text8_->undo();
    } else {
      clickSelector();
    }
    if (text8_->document()->characterCount() > kLongestText) {
      QTextCursor cursor(text8_->document());
      cursor.setPosition(kLongestText / 2, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
    }
    if (changes_ != changesBefore) selected_ = kBatteryVolt;
  }

  // Empty when the window is as it must be, else what is wrong.
  QString problem() const {
    // Until the first change nothing is decoded, and the panel shows what it
    // showed at start-up.
    for (int k = 1; k <= kChannelCount && changes_ > 0; ++k) {
      const QString shown = boxes_[k]->text();
      const QString stored = QString::fromStdString(channelDisplayText(store_.Frames(1), k));
      if (shown != stored) return QStringLiteral("Text1(%1) shows '%2', entry 1 holds '%3'").arg(k).arg(shown, stored);
    }
    const auto on = std::count_if(selectors_.begin(), selectors_.end(), [](auto* s) { return s->isChecked(); });
    if (on != (selected_ < 0 ? 0 : 1)) return QStringLiteral("%1 selectors are on").arg(on);
    if (selected_ >= 0 && !selectors_[selected_]->isChecked())
      return QStringLiteral("Option1(%1) is off").arg(selected_);
    return {};
  }

  QString text() const { return text8_->toPlainText(); }

private:
  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

  QString beaconLine() {
    QString line = QStringLiteral("%1:%2:%3 ").arg(pick(24)).arg(pick(60), 2, 10, QLatin1Char('0')).arg(pick(60));
    line += pick(2) ? QStringLiteral("QUORVIK1 ") : QStringLiteral("q uor vik 1");
    const int length = pick(40);  // short, full and overlong payloads
    for (int i = 0; i < length; ++i) {
      line += QLatin1Char(kSymbolAlphabet[pick(kSymbolCount)]);
      if (pick(6) == 0) line += u' ';
    }
    return line;
  }

  QString fragment() {
    static const QString kPieces[] = {
        QStringLiteral("\n"),     QStringLiteral("\r\n"), QStringLiteral("CQ CQ DE DK3XY K "),
        QStringLiteral("QUOR"),   QStringLiteral("VIK1"), QStringLiteral(":"),
        QStringLiteral("\t"),     QStringLiteral("E T "), QStringLiteral("\u00e9\u20ac\U0001F6F0"),
        QStringLiteral("\u2028"), QStringLiteral("ZZZ"),  QStringLiteral("2017-06-05 12:34"),
    };
    if (pick(3) == 0) return beaconLine() + u'\n';
    return kPieces[pick(static_cast<int>(std::size(kPieces)))];
  }

  // What QTest can type: printable ASCII, Tab, and Return (typed as CR).
  static QString typeable(QString text) {
    text.replace(u'\n', u'\r');
    text.removeIf([](QChar c) { return c != u'\t' && c != u'\r' && (c < u' ' || c > u'~'); });
    return text;
  }

  void insert(const QString& fragment) {
    QTextCursor cursor(text8_->document());
    cursor.setPosition(pick(text8_->document()->characterCount()));
    cursor.insertText(fragment);
  }

  void removeSome() {
    const int size = text8_->document()->characterCount() - 1;
    if (size == 0) return insert(fragment());
    QTextCursor cursor(text8_->document());
    const int from = pick(size);
    cursor.setPosition(from);
    cursor.setPosition(std::min(size, from + 1 + pick(40)), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }

  void clickSelector() {
    const int k = pick(kSelectorCount);
    QRadioButton* selector = selectors_[k];
    if (std::find(std::begin(kOutOfSight), std::end(kOutOfSight), k) != std::end(kOutOfSight)) {
      selector->setFocus();
      QTest::keyClick(selector, Qt::Key_Space);
    } else {
      // On the round indicator, which every style counts as part of the button.
      QTest::mouseClick(selector, Qt::LeftButton, {}, QPoint(selector->height() / 2, selector->height() / 2));
    }
    selected_ = k;
  }

  const FrameStore& store_;
  std::mt19937 random_;
  QPlainTextEdit* text8_ = nullptr;
  std::array<QRadioButton*, kSelectorCount> selectors_{};
  std::array<QLineEdit*, kSelectorCount> boxes_{};
  int changes_ = 0;
  int selected_ = -1;  // none is on at start-up
};

}  // namespace

class RandomSessionTest : public QObject {
  Q_OBJECT
private slots:
  // The window archives what it decodes: into a scratch archive, never the
  // user's.
  void initTestCase() { qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data_.path().string())); }

  void panelAndSelectorsFollowEveryStep_data() {
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 2024") << 2024u;
  }

  void panelAndSelectorsFollowEveryStep() {
    QFETCH(unsigned, seed);
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Session session(form, seed);
    QVERIFY2(session.complete(), "the window lacks a control the session drives");
    for (int step = 1; step <= kSteps; ++step) {
      session.step();
      const QString problem = session.problem();
      if (!problem.isEmpty()) {
        QFAIL(qPrintable(QStringLiteral("step %1: %2\ntext: %3").arg(step).arg(problem, session.text().left(2000))));
      }
    }
  }

private:
  test::ScratchFolder data_;
};

}  // namespace quorvik1

QTEST_MAIN(quorvik1::RandomSessionTest)
#include "random_session_test.moc"
