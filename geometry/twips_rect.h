#pragma once

#include <QRect>

#include "geometry/twips.h"

namespace quorvik1 {

// Where a box of the layout stands on the screen.
constexpr QRect PixelRect(const TwipsBox& box) {
  return QRect(TwipsToPixels(box.left), TwipsToPixels(box.top), TwipsToPixels(box.width), TwipsToPixels(box.height));
}

}  // namespace quorvik1
