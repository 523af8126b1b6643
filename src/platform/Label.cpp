#include "Label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include "AnsiText.h"

namespace {

// One line as drawn: "&&" becomes "&", and a single "&" is dropped and underlines what follows.
struct LineText {
  QString text;
  QList<QTextLayout::FormatRange> underlines;
};

LineText WithoutMnemonics(const QString& line) {
  LineText result;
  QTextCharFormat underline;
  underline.setFontUnderline(true);
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i] == QLatin1Char('&')) {
      if (++i == line.size()) break;  // a mnemonic marker with nothing after it
      if (line[i] != QLatin1Char('&'))
        result.underlines.append({static_cast<int>(result.text.size()), 1, underline});
    }
    result.text.append(line[i]);
  }
  return result;
}

}  // namespace

TLabel::TLabel(TForm& owner, QRect bounds, TAnchors anchors, QFont font, QColor color, std::string caption)
    : TGraphicControl(owner, bounds, anchors),
      font_(std::move(font)),
      color_(color),
      caption_(std::move(caption)) {}

void TLabel::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Invalidate();
}

void TLabel::Paint(QPainter& painter) const {
  const QFontMetrics metrics(font_);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(8 * metrics.averageCharWidth());
  painter.setPen(color_);

  int top = Top();
  for (const QString& line : DisplayLines(caption_).split(QLatin1Char('\n'))) {
    if (top >= Top() + Height()) break;
    const LineText shown = WithoutMnemonics(line);
    QTextLayout layout(shown.text, font_);
    layout.setTextOption(option);
    layout.setFormats(shown.underlines);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    if (textLine.isValid()) textLine.setLineWidth(1e6);
    layout.endLayout();
    // Centred, also when wider than the label: the painter's clip cuts both edges alike.
    const int width = textLine.isValid() ? static_cast<int>(std::ceil(textLine.naturalTextWidth())) : 0;
    layout.draw(&painter, QPointF(Left() + (Width() - width) / 2, top));
    top += metrics.height();
  }
}
