#include "snapshot/snapshot_surface.h"

namespace quorvik1 {

SnapshotSurface::SnapshotSurface(QWidget* parent) : QWidget(parent) { hide(); }

void SnapshotSurface::stretchOver(const QWidget& clientArea) { setGeometry(clientArea.rect()); }

void SnapshotSurface::copyFrom(QWidget&) {}

}  // namespace quorvik1
