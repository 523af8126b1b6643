/*
 * Turns setting texts into typed values, or into nothing when they don't fit.
 */
#include "OptionalKeys.h"

#include <charconv>

#include "SameText.h"

std::optional<int> WholeNumber(const std::string& text, int least, int most) {
  int value = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12x" parses as 12 but stops before the end, so it is refused; overflow sets the error code.
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || value < least || value > most)
    return std::nullopt;
  return value;
}

std::optional<bool> Switch(const std::string& text) {
  if (SameText(text, "on")) return true;
  if (SameText(text, "off")) return false;
  return std::nullopt;
}
