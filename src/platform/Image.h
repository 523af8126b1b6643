// A picture at its natural size, its top-left corner at the control's; the control always takes
// the size of the picture it was made with. Another picture put in its place fills that size, of
// whatever resolution it is. Drawn through a scaling view, the picture is scaled once, smoothly,
// from its own pixels to the size it takes on the screen, and kept; through a turned view, it is
// turned with it.
#pragma once

#include <QImage>

#include "GraphicControl.h"

class TImage : public TGraphicControl {
 public:
  TImage(TForm& owner, QRect bounds, TAnchors anchors, QImage picture);

  void SetBounds(QRect bounds) override;
  void Paint(QPainter& painter) const override;
  // From now on the control takes `size`, its picture stretched to it.
  void Resize(QSize size);
  // Puts `picture` in place of the one the control was made with, in the same rectangle.
  void SetPicture(QImage picture);

 private:
  QSize size_;
  QImage picture_;
  mutable QImage scaled_;
  mutable int scaledTurns_ = 0;
};
