#pragma once

#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include <ostream>

#include "snapshot/snapshot_surface.h"
#include "snapshot/take_snapshot.h"

// Readable colours in failure messages.
inline void printTo(const QColor& colour, std::ostream* os) { *os << colour.name().toStdString(); }

namespace quorvik1::testing_support {

inline const QColor kBackground(30, 120, 200);
inline const QColor kButtonColour(255, 0, 0);

// A client area of the window's size, with the snapshot button and the
// status line where the window has them, in colours that tell them apart.
class StandInWindow {
public:
  // Inside the button, clear of its caption.
  static constexpr QPoint kButtonPixel{12, 628};

  StandInWindow() {
    client.setFixedSize(662, 645);
    QPalette palette = client.palette();
    palette.setColor(QPalette::Window, kBackground);
    client.setPalette(palette);
    client.setAutoFillBackground(true);
    button = new QPushButton("S", &client);
    button->setGeometry(8, 624, 33, 17);
    button->setStyleSheet("background: rgb(255, 0, 0); border: none;");
    statusLine = new QLineEdit(&client);
    statusLine->setGeometry(48, 624, 433, 17);
    surface = new SnapshotSurface(&client);
    client.show();
    surface->stretchOver(client);
  }

  SnapshotControls controls() { return {&client, button, statusLine, surface}; }

  void setBackground(const QColor& colour) {
    QPalette palette = client.palette();
    palette.setColor(QPalette::Window, colour);
    client.setPalette(palette);
  }

  QWidget client;
  QPushButton* button = nullptr;
  QLineEdit* statusLine = nullptr;
  SnapshotSurface* surface = nullptr;
};

}  // namespace quorvik1::testing_support
