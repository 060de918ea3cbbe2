#pragma once

// Form1, the tool's main window. Tests and the other rooms find its controls
// by their objectName, the control names of the design: "Text8", "Frame2",
// "Frame1", "MSChart1", "Command1", "Text7", "Picture2", "Command2", and the
// channel arrays as "Option1(7)", "Text1(7)", "Label2(7)" for indices 0 to
// 31 (no "Label2" for status channels 1 to 6), e.g.
// form.findChild<QRadioButton*>("Option1(7)"). The accessors below hand out
// the same widgets with their real types; clientArea() ("ClientArea") is the
// part below the menu bar, 662 x 645 pixels, on which every control stands.
// The chart draws at the next turn of the event loop: call
// historyChart()->redraw() or process events before looking at what it shows.
// View, "Frames…" opens the one frames window (framesWindow(), made when
// first asked for), which follows the input box while it is shown.

#include <QMainWindow>
#include <memory>

#include "decoding/frame_store.h"
#include "limits/limits_file.h"
#include "settings/settings.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quorvik1 {

class ArchiveRecorder;
class BeaconTextMirror;
class FramesWindow;
class HistoryChart;
class HistoryWindow;
class LimitsDialog;
class ListenWindow;
class SnapshotSurface;
class TelemetryPanel;
class WindowSharing;

class Form1 : public QMainWindow {
  Q_OBJECT
public:
  // Builds the window and runs its load: channel captions, settings from
  // the program's folder, the snapshot surface. Nothing is decoded yet.
  explicit Form1(QWidget* parent = nullptr);
  // The same with the settings of another folder than the program's.
  explicit Form1(const QString& programFolder, QWidget* parent = nullptr);
  ~Form1() override;

  QWidget* clientArea() const { return clientArea_; }
  QPlainTextEdit* inputBox() const { return text8_; }
  TelemetryPanel* telemetryPanel() const { return panel_; }
  QGroupBox* chartFrame() const { return frame1_; }
  HistoryChart* historyChart() const { return chart_; }
  QPushButton* snapshotButton() const { return command1_; }
  QLineEdit* statusLine() const { return text7_; }
  SnapshotSurface* snapshotSurface() const { return picture2_; }
  QPushButton* maintenanceButton() const { return command2_; }

  // The frames of the window's input text.
  const FrameStore& frameStore() const { return store_; }

  // What keeps the decoded frames in the archive (File, "Keep frames in
  // archive").
  ArchiveRecorder* archiveRecorder() const { return archive_.get(); }

  // Listens to a sound file (File, "Open recording…" after choosing one)
  // and pastes what was heard into the input box at its cursor, as one
  // undoable paste; the box's usual change handling follows.
  void openRecording(const QString& path);

  // File, "Station…" and the sharing of frames with the network.
  WindowSharing* windowSharing() const { return sharing_; }
  // The listening window, nullptr until it is first shown. Each line it
  // hears is added at the end of the input box as one undoable edit.
  ListenWindow* listenWindow() const { return listenWindow_; }
  // Shows it and brings it to the front; File, "Listen…".
  void showListenWindow();

  // The frames window, nullptr until it is first shown.
  FramesWindow* framesWindow() const { return framesWindow_; }
  // Shows the frames window with the current text and brings it to the
  // front; View, "Frames…".
  void showFramesWindow();
  // The History window over the archive, nullptr until first shown; View,
  // "History…" shows it and brings it to the front.
  HistoryWindow* historyWindow() const { return historyWindow_; }
  void showHistoryWindow();
  // Asks where, then saves the frames of the current text as CSV; File,
  // "Export frames…".
  void exportFrames();

  // The limits in use, from limits.ini in the user's settings folder.
  const Limits& limits() const { return limitsFile_.reading.usable; }
  // Opens the limits dialog over this window (View, "Limits…"); once it has
  // saved, every view marks values by the new limits.
  LimitsDialog* editLimits();

  // Entry n (1..100) of the frame store into the value boxes.
  void showFrame(int n);
  // Names channel p in the chart frame and charts it over all frames.
  // Status channels have no unit label, which ends it before anything
  // changes; index 0 names itself but leaves the chart alone.
  void plotChannel(int p);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void buildControls();
  void setKeyboardOrder();
  void load(const QString& programFolder);
  void centreOnScreen();
  void onInputChanged();
  void onSelectorTurnedOn(int index);
  void chooseRecording();
  void applyLimits();
  void reportLimitProblems();
  void addHeardLine(const QString& line, double tone, double confidence);

  FrameStore store_;
  Settings settings_;
  LimitsFile limitsFile_;

  QWidget* clientArea_ = nullptr;
  QPlainTextEdit* text8_ = nullptr;
  TelemetryPanel* panel_ = nullptr;
  QGroupBox* frame1_ = nullptr;
  HistoryChart* chart_ = nullptr;
  QPushButton* command1_ = nullptr;
  QLineEdit* text7_ = nullptr;
  SnapshotSurface* picture2_ = nullptr;
  QPushButton* command2_ = nullptr;
  FramesWindow* framesWindow_ = nullptr;
  WindowSharing* sharing_ = nullptr;
  HistoryWindow* historyWindow_ = nullptr;
  ListenWindow* listenWindow_ = nullptr;
  // The input box's text as the decoder reads it, followed edit by edit.
  std::unique_ptr<BeaconTextMirror> beaconText_;
  std::unique_ptr<ArchiveRecorder> archive_;
};

}  // namespace quorvik1
