// A filled rectangle without outline; like the toolkit it stands in for, it leaves its last column
// and row unpainted.
#pragma once

#include <QColor>

#include "GraphicControl.h"

class TShape : public TGraphicControl {
 public:
  TShape(TForm& owner, QRect bounds, TAnchors anchors, QColor brush)
      : TGraphicControl(owner, bounds, anchors), brush_(brush) {}

  void Paint(QPainter& painter) const override;

 private:
  QColor brush_;
};
