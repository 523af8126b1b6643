#include "DecimalText.h"

#include <charconv>

std::string DecimalText(double value, int decimals) {
  // Room for any double in fixed notation, with its fraction.
  char text[400];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (written.ec != std::errc()) return "NaN";
  return std::string(text, written.ptr);
}

std::optional<double> DecimalValue(std::string_view text) {
  double value = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}
