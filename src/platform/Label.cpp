#include "Label.h"

#include <QFontMetrics>
#include <QPainter>

#include "AnsiText.h"

TLabel::TLabel(TForm& owner, QRect bounds, TAnchors anchors, QFont font, QColor color, std::string caption)
    : TGraphicControl(owner, bounds, anchors), font_(std::move(font)), color_(color), caption_(std::move(caption)) {}

void TLabel::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Invalidate();
}

void TLabel::Paint(QPainter& painter) const {
  painter.setFont(font_);
  painter.setPen(color_);
  const int lineHeight = QFontMetrics(font_).height();
  const QStringList lines = DisplayLines(caption_).split(QLatin1Char('\n'));
  int top = Top();
  for (const QString& line : lines) {
    if (top >= Top() + Height()) break;
    // Tabs stop every eight character widths of the font.
    painter.drawText(QRect(Left(), top, Width(), lineHeight),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic |
                         Qt::TextExpandTabs | Qt::TextDontClip,
                     line);
    top += lineHeight;
  }
}
