/*
 * Converts between the program's single-byte text and Qt's Unicode strings. Both directions rest
 * on one mapping, which ToAnsi searches in reverse, so a byte survives the round trip.
 * Lower-casing works on the bytes themselves, without the locale.
 */
#include "AnsiText.h"

#include <array>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; unassigned codes map to themselves.
constexpr std::array<char16_t, 32> HighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// 0x80 takes entry 0, the euro sign U+20AC; 0xE3 lies past the table and stays U+00E3.
char16_t Unicode(unsigned char c) {
  return c >= 0x80 && c < 0xA0 ? HighControls[c - 0x80] : c;
}

}  // namespace

QString FromAnsi(const std::string& text) {
  QString result;
  result.reserve(static_cast<qsizetype>(text.size()));
  for (const char c : text) result.append(QChar(Unicode(static_cast<unsigned char>(c))));
  return result;
}

std::string ToAnsi(const QString& text) {
  std::string result;
  result.reserve(static_cast<std::size_t>(text.size()));
  for (const QChar c : text) {
    char byte = '?';
    // No two codes share a character, so the first match is the only one. A character outside the
    // basic plane arrives as two surrogates and leaves two question marks.
    for (unsigned code = 0; code < 256; ++code) {
      if (Unicode(static_cast<unsigned char>(code)) == c.unicode()) {
        byte = static_cast<char>(code);
        break;
      }
    }
    result.push_back(byte);
  }
  return result;
}

std::string AnsiLowerCase(std::string text) {
  for (char& c : text) {
    const auto code = static_cast<unsigned char>(c);
    // 0xD7 is the multiplication sign: adding 0x20 would make it the division sign.
    if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7)) {
      c = static_cast<char>(code + 0x20);
    } else if (code == 0x8A || code == 0x8C || code == 0x8E) {
      c = static_cast<char>(code + 0x10);
    } else if (code == 0x9F) {
      c = static_cast<char>(0xFF);
    }
  }
  return text;
}

QString DisplayLines(const std::string& text) {
  QString lines = FromAnsi(text);
  // Pairs go first; otherwise each would become two breaks.
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return lines;
}
