/*
 * Reads a font's ascent and descent straight from its big-endian tables and scales them to pixels,
 * falling back to Qt's own figures when the em size or the hhea table is missing.
 */
#include "FontLineMetrics.h"

#include <QByteArray>
#include <QFontMetricsF>
#include <QRawFont>
#include <QtEndian>
#include <cmath>

namespace {

qint16 Signed16(const QByteArray& table, int offset) {
  return qFromBigEndian<qint16>(table.constData() + offset);
}
quint16 Unsigned16(const QByteArray& table, int offset) {
  return qFromBigEndian<quint16>(table.constData() + offset);
}

// Offsets in the OpenType tables 'head', 'hhea' and 'OS/2'.
constexpr int HeadUnitsPerEm = 18;
constexpr int HheaAscender = 4, HheaDescender = 6;
constexpr int Os2WinAscent = 74, Os2WinDescent = 76;

}  // namespace

FontLineMetrics LineMetricsOf(const QFont& font) {
  const QRawFont raw = QRawFont::fromFont(font);
  const QByteArray head = raw.fontTable("head"), hhea = raw.fontTable("hhea"), os2 = raw.fontTable("OS/2");
  const int unitsPerEm = head.size() >= HeadUnitsPerEm + 2 ? Unsigned16(head, HeadUnitsPerEm) : 0;
  if (unitsPerEm == 0 || hhea.size() < HheaDescender + 2) {
    const QFontMetricsF metrics(font);
    return {metrics.ascent(), metrics.descent()};
  }
  int ascender = Signed16(hhea, HheaAscender), descender = Signed16(hhea, HheaDescender);
  if (os2.size() >= Os2WinDescent + 2) {
    const int winAscent = Unsigned16(os2, Os2WinAscent), winDescent = Unsigned16(os2, Os2WinDescent);
    // hhea counts a descender below the baseline as negative, while the Windows descent is
    // positive: it is negated here so that the return can treat both alike.
    if (winAscent != 0 || winDescent != 0) ascender = winAscent, descender = -winDescent;
  }
  const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : raw.pixelSize();
  // At 2048 units per em and 16 px, 905 units give 452.5 sixty-fourths, rounded to 453, or
  // 7.078125 px.
  const auto scaled = [&](int units) { return std::round(units * pixels * 64 / unitsPerEm) / 64; };
  return {scaled(ascender), scaled(-descender)};
}
