// A picture at its natural size, its top-left corner at the control's; the control always takes
// the picture's size. Drawn through a scaling view, the picture is scaled once, smoothly, to the
// size it takes on the screen, and kept.
#pragma once

#include <QImage>

#include "GraphicControl.h"

class TImage : public TGraphicControl {
 public:
  TImage(TForm& owner, QRect bounds, TAnchors anchors, QImage picture);

  void SetBounds(QRect bounds) override;
  void Paint(QPainter& painter) const override;

 private:
  QImage picture_;
  mutable QImage scaled_;
};
