#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace quorvik1::test {

// A fresh, empty working folder for the life of one test; the previous one
// comes back afterwards.
class WorkingFolder {
 public:
  WorkingFolder() : previous_(QDir::currentPath()) {
    QVERIFY(folder_.isValid());
    QVERIFY(QDir::setCurrent(folder_.path()));
  }
  ~WorkingFolder() { QDir::setCurrent(previous_); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  QString previous_;
  QTemporaryDir folder_;
};

}  // namespace quorvik1::test
