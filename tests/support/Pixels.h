// Reading rendered pictures of the panel.
#pragma once

#include <QImage>
#include <QRect>

inline constexpr QRgb WhitePixel = 0xFFFFFFFF;

// Where white text pixels lie in `area`: their bounding box (empty when there are none).
inline QRect WhiteBox(const QImage& image, QRect area) {
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) == WhitePixel) box |= QRect(x, y, 1, 1);
  return box;
}
