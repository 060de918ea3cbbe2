#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace quorvik1::test {

// Answers the message box that a handler may open while it runs, and keeps
// what the box said.
class MessageBoxWatcher {
public:
  MessageBoxWatcher() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      shown_ = true;
      icon_ = box->icon();
      text_ = box->text() + QLatin1Char('\n') + box->informativeText();
      box->done(QMessageBox::Ok);
    });
    poll_.start(5);
  }
  bool shown() const { return shown_; }
  QString text() const { return text_; }
  QMessageBox::Icon icon() const { return icon_; }

private:
  QTimer poll_;
  bool shown_ = false;
  QString text_;
  QMessageBox::Icon icon_ = QMessageBox::NoIcon;
};

}  // namespace quorvik1::test
