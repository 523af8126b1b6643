/*
 * Registers each control with its form and has the form repaint wherever a control's rectangle
 * changes.
 */
#include "GraphicControl.h"

#include "Form.h"

TGraphicControl::TGraphicControl(TForm& owner, QRect bounds, TAnchors anchors)
    : owner_(owner), bounds_(bounds), anchors_(anchors) {
  owner_.InsertControl(*this);
}

void TGraphicControl::SetBounds(QRect bounds) {
  if (bounds == bounds_) return;
  // Covers the old rectangle; the call after the assignment covers the new one.
  Invalidate();
  bounds_ = bounds;
  Invalidate();
}

void TGraphicControl::Invalidate() const {
  owner_.InvalidateRect(bounds_);
}
