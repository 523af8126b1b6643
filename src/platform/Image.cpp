#include "Image.h"

#include <QPainter>

TImage::TImage(TForm& owner, QRect bounds, TAnchors anchors, QImage picture)
    : TGraphicControl(owner, bounds, anchors), picture_(std::move(picture)) {
  SetBounds(bounds);
}

void TImage::SetBounds(QRect bounds) {
  TGraphicControl::SetBounds(QRect(bounds.topLeft(), picture_.size()));
}

void TImage::Paint(QPainter& painter) const {
  painter.drawImage(Left(), Top(), picture_);
}
