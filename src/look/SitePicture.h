// The site's own picture ([Display] Picture) in place of the built-in one: a JPEG or PNG file,
// decoded once at start, cut evenly on the two sides that overflow the picture box's shape and
// no larger than it is drawn. A file that is missing, not such a picture, too large to decode
// safely or quickly, or cut short is named in the log, and the built-in picture stays.
#pragma once

#include <QImage>
#include <QSize>
#include <string>

// The part of a picture of `size` that has the shape of `box`, in its middle.
QRect CutToShape(QSize size, QSize box);

// A picture for a `composition` of which it keeps its own shape in `area` only, and the area's
// right edge stretched over the rest: a column beside the picture continues its colours instead of
// the picture growing under what stands there.
QImage PictureBeside(const QImage& picture, QSize composition, QRect area);

// The picture for a box of `box` (its shape) drawn at most at `drawn` pixels on the screen; a null
// image when the file cannot serve.
QImage SitePicture(const std::string& path, QSize box, QSize drawn);

// Pictures of more pixels than this are not decoded: a small file can declare a huge picture, and
// the decoded picture takes 4 bytes a pixel (120 MB here, within what Qt itself allows by default;
// a PNG of 16 bits a channel takes 8, and so half as many pixels). A decode's peak is higher, for
// the moment it lasts: measured for 29 megapixels, 140 MB for a JPEG, 260 MB for a PNG (the whole
// picture and the part cut from it), 310 MB for a progressive JPEG (its coefficients as well).
inline constexpr long long MostPicturePixels = 30'000'000;
// A larger file is not read at all: a 30-megapixel JPEG of the best quality is about 20 MB.
inline constexpr long long MostPictureFileBytes = 50'000'000;
// A progressive JPEG is decoded once over for each of its scans, whatever its size: encoders write
// about 10, and a crafted file thousands, which would hold the start for minutes.
inline constexpr int MostJpegScans = 100;
