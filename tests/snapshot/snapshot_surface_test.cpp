#include "snapshot/snapshot_surface.h"

#include <gtest/gtest.h>

#include "stand_in_window.h"

namespace quorvik1 {
namespace {

using testing_support::kBackground;
using testing_support::StandInWindow;

// Also run with QT_SCALE_FACTOR=2: the image must keep one pixel per window
// pixel, or the converter's fixed crop would cut the wrong part.
TEST(SnapshotSurface, StaysHiddenAndCopiesTheClientAreaAtItsOwnSize) {
  StandInWindow window;
  EXPECT_TRUE(window.surface->isHidden());
  EXPECT_EQ(window.surface->geometry(), QRect(0, 0, 662, 645));

  window.surface->copyFrom(window.client);
  const QImage& image = window.surface->image();
  ASSERT_EQ(image.size(), QSize(662, 645));
  EXPECT_EQ(image.pixelColor(300, 300), kBackground);
  EXPECT_EQ(image.pixelColor(StandInWindow::kButtonPixel), QColor(255, 0, 0));
  EXPECT_TRUE(window.surface->isHidden());
}

TEST(SnapshotSurface, FollowsEveryResizeAndCopiesOnlyWhatItMeasures) {
  StandInWindow window;
  window.client.setFixedSize(300, 200);
  window.surface->stretchOver(window.client);
  EXPECT_EQ(window.surface->geometry(), QRect(0, 0, 300, 200));

  window.surface->setGeometry(0, 0, 120, 80);
  window.surface->copyFrom(window.client);
  EXPECT_EQ(window.surface->image().size(), QSize(120, 80));

  window.surface->setGeometry(0, 0, 0, 0);
  window.surface->copyFrom(window.client);
  EXPECT_TRUE(window.surface->image().isNull());
}

}  // namespace
}  // namespace quorvik1
