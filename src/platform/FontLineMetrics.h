// A font's vertical line metrics as its file states them, so that text sits on the same pixel rows
// whichever Qt draws it: Qt 6.8 stopped honouring a font's request for its typographic metrics,
// which moved Lato's baseline 21 px down at 120 px.
#pragma once

#include <QFont>

struct FontLineMetrics {
  qreal ascent = 0;   // baseline below the line's top
  qreal descent = 0;  // line's bottom below the baseline
  int Ascent() const { return qRound(ascent); }
  // A line's advance: ascent and descent, without leading.
  int Height() const { return qRound(ascent + descent); }
};

// From the font file's OS/2 table where the font asks for its typographic metrics
// (USE_TYPO_METRICS), else from its hhea table, at the font's pixel size in FreeType's 1/64 pixel
// steps; from Qt when the font has no such tables.
FontLineMetrics LineMetricsOf(const QFont& font);
