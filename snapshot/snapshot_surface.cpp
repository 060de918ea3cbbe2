#include "snapshot/snapshot_surface.h"

#include <QPixmap>

namespace quorvik1 {

SnapshotSurface::SnapshotSurface(QWidget* parent) : QWidget(parent) { hide(); }

void SnapshotSurface::stretchOver(const QWidget& clientArea) { setGeometry(QRect(QPoint(0, 0), clientArea.size())); }

void SnapshotSurface::copyFrom(QWidget& clientArea) {
  const QRect drawable(QPoint(0, 0), size());
  QImage copied = clientArea.grab(drawable).toImage();
  if (copied.isNull()) {
    // An empty picture is refused when saved, rather than an old one passed off as new.
    image_ = QImage();
    return;
  }
  // On a scaled screen grab() returns device pixels; the converter's fixed
  // crop counts window pixels.
  if (copied.size() != drawable.size()) {
    copied = copied.scaled(drawable.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  // 24-bit colour: the bitmap carries no alpha channel.
  image_ = copied.convertToFormat(QImage::Format_RGB888);
}

}  // namespace quorvik1
