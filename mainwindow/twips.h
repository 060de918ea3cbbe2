#pragma once

#include <QRect>

namespace quorvik1 {

// The layout is drawn up in twips; at 96 dots per inch 15 twips make one
// pixel, and every size of the window divides evenly.
inline constexpr int kTwipsPerPixel = 15;

constexpr int TwipsToPixels(int twips) { return twips / kTwipsPerPixel; }

// Left, top, width and height in twips.
struct TwipsBox {
  int left;
  int top;
  int width;
  int height;

  constexpr QRect pixels() const {
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                 TwipsToPixels(height));
  }
};

}  // namespace quorvik1
