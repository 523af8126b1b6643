#include "Label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <memory>

#include "AnsiText.h"
#include "FontLineMetrics.h"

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
      if (line[i] != QLatin1Char('&')) result.underlines.append({static_cast<int>(result.text.size()), 1, underline});
    }
    result.text.append(line[i]);
  }
  return result;
}

// One line laid out in one font, with tab stops every eight average character widths.
struct LaidOutLine {
  LaidOutLine(const LineText& shown, const QFont& font) : layout(std::make_unique<QTextLayout>(shown.text, font)) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(8 * QFontMetrics(font).averageCharWidth());
    layout->setTextOption(option);
    layout->setFormats(shown.underlines);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) line.setLineWidth(1e6);
    layout->endLayout();
    width = line.isValid() ? static_cast<int>(std::ceil(line.naturalTextWidth())) : 0;
    qtAscent = line.isValid() ? line.ascent() : 0;
  }
  // Drawn with its baseline where the font file puts it, not where this Qt does.
  void Draw(QPainter& painter, QPointF topLeft, const FontLineMetrics& lines) const {
    layout->draw(&painter, topLeft + QPointF(0, lines.ascent - qtAscent));
  }
  std::unique_ptr<QTextLayout> layout;
  int width = 0;
  qreal qtAscent = 0;
};

}  // namespace

TLabel::TLabel(TForm& owner, QRect bounds, TAnchors anchors, QFont font, QColor color, std::string caption)
    : TGraphicControl(owner, bounds, anchors), font_(std::move(font)), color_(color), caption_(std::move(caption)) {}

void TLabel::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Invalidate();
}

void TLabel::SetHighlight(std::optional<QColor> textColor) {
  if (textColor == highlight_) return;
  highlight_ = textColor;
  Invalidate();
}

void TLabel::Paint(QPainter& painter) const {
  const QFontMetrics metrics(font_);
  const FontLineMetrics lines = LineMetricsOf(font_);
  if (highlight_) painter.fillRect(BoundsRect(), color_);
  painter.setPen(highlight_.value_or(color_));

  int top = Top();
  for (const QString& line : DisplayLines(caption_).split(QLatin1Char('\n'))) {
    if (top >= Top() + Height()) break;
    const LineText shown = WithoutMnemonics(line);
    LaidOutLine laidOut(shown, font_);
    int lineTop = top;
    FontLineMetrics drawnLines = lines;
    if (shrinkToFit_ && laidOut.width > Width()) {
      QFont smaller = font_;
      for (int size = font_.pixelSize() * Width() / laidOut.width; size > 0 && laidOut.width > Width(); --size) {
        smaller.setPixelSize(size);
        laidOut = LaidOutLine(shown, smaller);
      }
      // On the same middle line as the full-size text: the middle of its capitals and digits.
      const QFontMetrics small(smaller);
      drawnLines = LineMetricsOf(smaller);
      lineTop += lines.Ascent() - metrics.capHeight() / 2 - (drawnLines.Ascent() - small.capHeight() / 2);
    }
    // Centred, also when wider than the label: the painter's clip cuts both edges alike.
    laidOut.Draw(painter, QPointF(Left() + (Width() - laidOut.width) / 2, lineTop), drawnLines);
    top += lines.Height();
  }
}
