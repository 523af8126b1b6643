// The site's own picture ([Display] Picture) in place of the built-in one: a JPEG or PNG file,
// decoded once at start, cut evenly on the two sides that overflow the picture box's shape and
// no larger than it is drawn. A file that is missing, not such a picture, or too large to decode
// safely is named in the log, and the built-in picture stays.
#pragma once

#include <QImage>
#include <QSize>
#include <string>

// The picture for a box of `box` (its shape) drawn at most at `drawn` pixels on the screen; a null
// image when the file cannot serve.
QImage SitePicture(const std::string& path, QSize box, QSize drawn);

// Pictures of more pixels than this are not decoded: a small file can declare a huge picture, and
// decoding takes 4 bytes a pixel (120 MB here, within what Qt itself allows by default).
inline constexpr long long MostPicturePixels = 30'000'000;
