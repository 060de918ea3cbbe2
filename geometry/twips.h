#pragma once

// The windows are laid out in twips, 1/1440 inch; at 96 dots per inch 15
// twips make one pixel, and every size of the layouts divides evenly.
namespace quorvik1 {

inline constexpr int kTwipsPerPixel = 15;

constexpr int twipsToPixels(int twips) { return twips / kTwipsPerPixel; }

// Left, top, width and height in twips.
struct TwipsBox {
  int left;
  int top;
  int width;
  int height;
};

}  // namespace quorvik1
