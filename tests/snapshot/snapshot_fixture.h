#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "tests/support/scratch_folder.h"

namespace quorvik1::testing_support {

// A converter stand-in: each call writes its arguments, one a line, into a
// file of its own beside the script, ended by a marker line.
inline constexpr char kFakeConverter[] =
    "#!/bin/sh\n"
    "log=\"${0%/*}/call-$$.log\"\n"
    "for argument in \"$@\"; do printf '%s\\n' \"$argument\" >> \"$log\"; done\n"
    "printf '%s\\n' '--end--' >> \"$log\"\n";

inline const std::chrono::year_month_day kFifthOfJune2017{std::chrono::year(2017), std::chrono::June,
                                                          std::chrono::day(5)};

// Temporary snapshot folders, a folder for the fake converter, and PATH put
// back as it was afterwards.
class SnapshotEnvironment {
public:
  SnapshotEnvironment() : savedPath_(qgetenv("PATH")) {}
  ~SnapshotEnvironment() { qputenv("PATH", savedPath_); }

  QString root() const { return QString::fromStdString(scratch_.path().string()); }

  // A new folder below the temporary root.
  QString makeFolder(const QString& name) {
    const QString folder = root() + "/" + name;
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder;
  }

  // Puts the fake converter first on PATH.
  void installFakeConverter() {
    const QString bin = root() + "/fake-bin";
    QDir().mkpath(bin);
    QFile script(bin + "/nconvert");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(kFakeConverter);
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(bin) + ":" + savedPath_);
  }

  // A PATH that holds no converter.
  void removeConverterFromPath() {
    const QString empty = root() + "/empty-bin";
    QDir().mkpath(empty);
    qputenv("PATH", QFile::encodeName(empty));
  }

  // Waits until `count` converter calls have finished (the converter is
  // never waited for by the code under test) and returns their arguments.
  QList<QStringList> converterCalls(int count) const {
    QList<QStringList> calls;
    for (int waited = 0; waited < 10000; waited += 20) {
      calls = finishedCalls();
      if (calls.size() >= count) break;
      QTest::qWait(20);
    }
    return calls;
  }

private:
  QList<QStringList> finishedCalls() const {
    QList<QStringList> calls;
    const QDir bin(root() + "/fake-bin");
    for (const auto& log : bin.entryList({"call-*.log"}, QDir::Files)) {
      QFile file(bin.filePath(log));
      if (!file.open(QIODevice::ReadOnly)) continue;
      QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
      if (lines.isEmpty() || lines.last() != "--end--") continue;
      lines.removeLast();
      calls << lines;
    }
    return calls;
  }

  test::ScratchFolder scratch_;
  QByteArray savedPath_;
};

// Closes every modal message box that shows while it lives, with the box's
// OK button, after noting what the box said and running whileShown.
class MessageBoxCloser {
public:
  struct Seen {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
  };

  explicit MessageBoxCloser(std::function<void()> whileShown = {}) : whileShown_(std::move(whileShown)) {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { closeShownBox(); });
    timer_.start(10);
  }

  const QList<Seen>& seen() const { return seen_; }

private:
  void closeShownBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen_.append({box->text(), box->windowTitle(), box->icon(), box->standardButtons()});
    if (whileShown_) whileShown_();
    if (auto* ok = box->button(QMessageBox::Ok)) {
      ok->click();
    } else {
      box->reject();
    }
  }

  std::function<void()> whileShown_;
  QList<Seen> seen_;
  QTimer timer_;
};

// The BMP header's own words: signature, width, height, bits per pixel.
struct BitmapHeader {
  bool signature = false;
  qint32 width = 0;
  qint32 height = 0;
  quint16 bitsPerPixel = 0;
};

inline BitmapHeader readBitmapHeader(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.read(30);
  if (bytes.size() < 30) return {};
  const auto little = [&](int at, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
  };
  return {bytes.startsWith("BM"), static_cast<qint32>(little(18, 4)), static_cast<qint32>(little(22, 4)),
          static_cast<quint16>(little(28, 2))};
}

}  // namespace quorvik1::testing_support
