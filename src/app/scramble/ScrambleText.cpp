#include "ScrambleText.h"

#include <cstdio>
#include <random>

#include "BuildSettings.h"
#include "Exceptions.h"

namespace {

std::string Hex(unsigned value) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", value & 0xFF);
  return digits;
}

// One pair of hexadecimal digits (or one digit at the end of the text), as the scrambler wrote it.
unsigned PairValue(const std::string& text, std::size_t position) {
  const std::string pair = position < text.size() ? text.substr(position, 2) : std::string();
  unsigned value = 0;
  for (const char c : pair) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : -1;
    if (digit < 0) throw EConvertError("'$" + pair + "' is not a valid integer value");
    value = value * 16 + static_cast<unsigned>(digit);
  }
  if (pair.empty()) throw EConvertError("'$' is not a valid integer value");
  return value;
}

// The key position runs 1..94 and wraps to 1.
unsigned NextKeyCode(std::size_t& k) {
  k = k < ScrambleKey.size() ? k + 1 : 1;
  return static_cast<unsigned char>(ScrambleKey[k - 1]);
}

std::string Scramble(const std::string& text) {
  const unsigned start = std::random_device{}() % 256;
  std::string result = Hex(start);
  unsigned offset = start;
  std::size_t k = 0;
  for (const char c : text) {
    unsigned v = (static_cast<unsigned char>(c) + offset) % 255;
    v ^= NextKeyCode(k);
    result += Hex(v);
    offset = v;
  }
  return result;
}

std::string Unscramble(const std::string& text) {
  std::string result;
  unsigned offset = PairValue(text, 0);
  std::size_t k = 0;
  std::size_t p = 2;
  do {
    const unsigned s = PairValue(text, p);
    const unsigned x = s ^ NextKeyCode(k);
    result += static_cast<char>(offset < x ? x - offset : x + 255 - offset);
    offset = s;
    p += 2;
  } while (p + 1 < text.size());
  return result;
}

}  // namespace

std::string ScrambleText(const std::string& mode, const std::string& text) {
  if (text.empty()) return {};
  if (mode == "C") return Scramble(text);
  if (mode == "D") return Unscramble(text);
  return {};
}
