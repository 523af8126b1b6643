// A control without a window of its own, painted by its form inside its rectangle.
#pragma once

#include <QRect>

class QPainter;
class TForm;

enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = int;

class TGraphicControl {
 public:
  TGraphicControl(TForm& owner, QRect bounds, TAnchors anchors);
  virtual ~TGraphicControl() = default;
  TGraphicControl(const TGraphicControl&) = delete;
  TGraphicControl& operator=(const TGraphicControl&) = delete;

  int Left() const { return bounds_.x(); }
  int Top() const { return bounds_.y(); }
  int Width() const { return bounds_.width(); }
  int Height() const { return bounds_.height(); }
  QRect BoundsRect() const { return bounds_; }
  TAnchors Anchors() const { return anchors_; }

  void SetLeft(int left) { SetBounds(QRect(left, Top(), Width(), Height())); }
  void SetTop(int top) { SetBounds(QRect(Left(), top, Width(), Height())); }
  virtual void SetBounds(QRect bounds);

  // Draws the control; the painter is clipped to its rectangle.
  virtual void Paint(QPainter& painter) const = 0;

 protected:
  // Asks the form to repaint the control's rectangle.
  void Invalidate() const;

 private:
  TForm& owner_;
  QRect bounds_;
  TAnchors anchors_;
};
