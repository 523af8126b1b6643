// A font's vertical line metrics as the Windows text functions take them from the font file, so
// that text sits on the same pixel rows whichever Qt and whichever release of a font draws it:
// Qt takes the typographic metrics where a font asks for them, and Debian 12's Lato asks where
// Debian 13's does not, which moved the numbers 22 px.
#pragma once

#include <QFont>

struct FontLineMetrics {
  qreal ascent = 0;   // baseline below the line's top
  qreal descent = 0;  // line's bottom below the baseline
  int Ascent() const { return qRound(ascent); }
  // A line's advance: ascent and descent, without leading.
  int Height() const { return qRound(ascent + descent); }
};

// The OS/2 table's Windows ascent and descent (its hhea table's without them) at the font's pixel
// size, in FreeType's 1/64 pixel steps; from Qt when the font has no such tables.
FontLineMetrics LineMetricsOf(const QFont& font);
