/*
 * Fills one column and row less: 10 by 5 paints 9 by 4.
 */
#include "Shape.h"

#include <QPainter>

void TShape::Paint(QPainter& painter) const {
  painter.fillRect(QRect(Left(), Top(), Width() - 1, Height() - 1), brush_);
}
