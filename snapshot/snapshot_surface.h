#pragma once

#include <QImage>
#include <QWidget>

namespace quorvik1 {

// The window's snapshot surface: never shown, it holds the last copied
// picture of the client area in an image of its own size.
class SnapshotSurface : public QWidget {
  Q_OBJECT
public:
  explicit SnapshotSurface(QWidget* parent = nullptr);

  // Moves the surface to (0, 0) of its parent and gives it the client area's
  // size; the window calls this on every resize.
  void stretchOver(const QWidget& clientArea);

  // Copies the client area's pixels into the image, from the top-left
  // corner, as many as the surface measures, one image pixel per surface
  // pixel whatever the screen's scale.
  void copyFrom(QWidget& clientArea);

  const QImage& image() const { return image_; }

private:
  QImage image_;
};

}  // namespace quorvik1
