// Renders the main window with a given input text into a PNG, for looking
// at the layout and for the README's screenshot:
//   render_form1 OUTPUT.png [INPUT.txt [CHANNEL]]
// INPUT may be a recording (.wav, .flac, .ogg): it is opened as File, "Open
// recording…" would, and the progress dialog is rendered too, into
// OUTPUT-progress.png.
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>

#include "mainwindow/form1.h"
#include "mainwindow/telemetry_panel.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: render_form1 OUTPUT.png [INPUT.txt [CHANNEL]]\n");
    return 2;
  }
  quorvik1::Form1 window;
  window.show();
  const bool recording =
      args.size() > 2 && QRegularExpression(QStringLiteral("\\.(wav|flac|ogg)$")).match(args[2]).hasMatch();
  if (recording) {
    QString progressPicture = args[1];
    progressPicture.replace(QRegularExpression(QStringLiteral("\\.png$")), QStringLiteral("-progress.png"));
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* progress = window.findChild<QProgressDialog*>(QStringLiteral("RecordingProgress"));
      if (progress == nullptr || !progress->isVisible() || progress->value() < 1) return;
      progress->grab().save(progressPicture);
      watch.stop();
    });
    watch.start(1);
    window.openRecording(args[2]);
  } else if (args.size() > 2) {
    QFile input(args[2]);
    if (!input.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", qPrintable(args[2]));
      return 1;
    }
    window.inputBox()->setPlainText(QString::fromUtf8(input.readAll()));
  }
  if (args.size() > 3) window.telemetryPanel()->selector(args[3].toInt())->click();
  QApplication::processEvents();
  if (!window.grab().save(args[1])) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(args[1]));
    return 1;
  }
  return 0;
}
