#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

#include "listening/live_session.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace quorvik1 {

class WaterfallView;

// The station's live view: a source (a sound card, UDP audio, or off),
// Start and Stop, a waterfall of 300-3000 Hz with the followed signals
// marked, a level meter and the text heard, the lines in progress last. The listening runs on a thread
// of its own; the window looks at it at most about 30 times a second. Each
// finished line is handed on through lineHeard, with the tone it was heard
// at and how sure the listener was.
class ListenWindow : public QWidget {
  Q_OBJECT

public:
  explicit ListenWindow(QWidget* parent = nullptr);
  ~ListenWindow() override;

  bool listening() const { return session_ != nullptr; }

public slots:
  void start();
  // Loses nothing: the line in progress is finished and handed on first.
  void stop();

signals:
  void lineHeard(const QString& line, double tone, double confidence);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void fillSources();
  void takeNews();
  void applyNews(listening::LiveNews&& news);
  void showState();
  void dropLinesInProgress();
  void showLinesInProgress();
  void remember() const;

  QComboBox* source_;
  QSpinBox* port_;
  QPushButton* start_;
  QPushButton* stop_;
  WaterfallView* waterfall_;
  QProgressBar* level_;
  QPlainTextEdit* heard_;
  QLabel* status_;
  QTimer redraw_;
  std::unique_ptr<listening::LiveSession> session_;
  std::vector<listening::LineInProgress> following_;
  int linesInProgressShown_ = 0;  // the last blocks of the text heard
  int linesHeard_ = 0;
};

}  // namespace quorvik1
