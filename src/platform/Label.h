// Text on a transparent background: lines on CR, LF or CRLF, each centred and cut at the label's
// edges, "&" underlining the next character and "&&" drawing one.
#pragma once

#include <QColor>
#include <QFont>
#include <optional>
#include <string>

#include "GraphicControl.h"

class TLabel : public TGraphicControl {
 public:
  TLabel(TForm& owner, QRect bounds, TAnchors anchors, QFont font, QColor color, std::string caption);

  const std::string& Caption() const { return caption_; }
  const QFont& Font() const { return font_; }
  // A new text repaints the label's rectangle; the same text repaints nothing.
  void SetCaption(const std::string& caption);
  // A line wider than the label is drawn in the largest font size at which it fits, instead of
  // being cut at both edges.
  void SetShrinkToFit(bool shrink) { shrinkToFit_ = shrink; }
  // With a colour: the label's rectangle filled with its text colour and the text drawn in the
  // given one, to stand out; without: the normal look. A change repaints the label's rectangle.
  void SetHighlight(std::optional<QColor> textColor);

  void Paint(QPainter& painter) const override;

 private:
  QFont font_;
  QColor color_;
  std::string caption_;
  bool shrinkToFit_ = false;
  std::optional<QColor> highlight_;
};
