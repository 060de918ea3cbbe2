#pragma once

#include <QRect>

#include "geometry/twips.h"

namespace quorvik1 {

// Where a box of the layout stands on the screen.
constexpr QRect pixelRect(const TwipsBox& box) {
  return QRect(twipsToPixels(box.left), twipsToPixels(box.top), twipsToPixels(box.width), twipsToPixels(box.height));
}

}  // namespace quorvik1
