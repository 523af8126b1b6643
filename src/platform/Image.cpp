#include "Image.h"

#include <QPainter>
#include <cmath>

TImage::TImage(TForm& owner, QRect bounds, TAnchors anchors, QImage picture)
    : TGraphicControl(owner, bounds, anchors), size_(picture.size()), picture_(std::move(picture)) {
  SetBounds(bounds);
}

void TImage::SetBounds(QRect bounds) {
  TGraphicControl::SetBounds(QRect(bounds.topLeft(), size_));
}

void TImage::Resize(QSize size) {
  size_ = size;
  scaled_ = QImage();
  SetBounds(BoundsRect());
}

void TImage::SetPicture(QImage picture) {
  picture_ = std::move(picture);
  scaled_ = QImage();
  Invalidate();
}

void TImage::Paint(QPainter& painter) const {
  const QTransform view = painter.worldTransform();
  if (view.isIdentity() && picture_.size() == size_) {
    painter.drawImage(Left(), Top(), picture_);
    return;
  }
  // Whole pixels on the screen, so that the picture meets the margins without a seam.
  const QRectF mapped = view.mapRect(QRectF(BoundsRect()));
  const QPoint topLeft(qRound(mapped.left()), qRound(mapped.top()));
  const QSize size(qRound(mapped.right()) - topLeft.x(), qRound(mapped.bottom()) - topLeft.y());
  // The view's clockwise quarter turns: a picture turned a quarter is scaled to the exchanged size.
  const int turns = static_cast<int>(std::lround(std::atan2(view.m12(), view.m11()) / (M_PI / 2))) & 3;
  if (scaled_.size() != size || scaledTurns_ != turns) {
    scaled_ = picture_.scaled(turns % 2 ? size.transposed() : size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (turns) scaled_ = scaled_.transformed(QTransform().rotate(90 * turns));
    scaledTurns_ = turns;
  }
  painter.resetTransform();
  painter.drawImage(topLeft, scaled_);
  painter.setWorldTransform(view);
}
