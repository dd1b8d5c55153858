/*
 * Fits the design aspect into an area by keeping one side whole and shortening the other.
 */
#include "platform/window/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace makiru {

Viewport Letterbox(int width, int height, int designWidth, int designHeight) {
  if (width <= 0 || height <= 0 || designWidth <= 0 || designHeight <= 0) return {};
  const double w = width, h = height, dw = designWidth, dh = designHeight;
  Viewport viewport{0, 0, width, height};
  // The area is wider than the design: 1000 x 1000 gives a fitted width of 462 and x = 269.
  if (w * dh > h * dw) {
    const int fitted = std::max(1, static_cast<int>(std::lround(h * dw / dh)));
    if (width - fitted > 1) viewport = {(width - fitted) / 2, 0, fitted, height};
  } else {
    const int fitted = std::max(1, static_cast<int>(std::lround(w * dh / dw)));
    if (height - fitted > 1) viewport = {0, (height - fitted) / 2, width, fitted};
  }
  return viewport;
}

}  // namespace makiru
