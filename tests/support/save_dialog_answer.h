#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

namespace quorvik1::test {

// Answers the save dialog that a handler opens while it runs with path, as
// the operator would by typing it and pressing Save.
class SaveDialogAnswer {
public:
  explicit SaveDialogAnswer(const QString& path) {
    QObject::connect(&poll_, &QTimer::timeout, [this, path] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      asked_ = dialog->acceptMode() == QFileDialog::AcceptSave;
      dialog->selectFile(path);
      static_cast<QDialog*>(dialog)->accept();  // as the Save button does
    });
    poll_.start(5);
  }
  bool asked() const { return asked_; }

private:
  QTimer poll_;
  bool asked_ = false;
};

}  // namespace quorvik1::test
