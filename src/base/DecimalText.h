// Numbers with a fraction as other programs read them: always a full stop before the fraction and
// no grouping, whatever the locale. The C library's printf and atof follow LC_NUMERIC, which Qt sets
// from the environment: under pt_BR.UTF-8 they write and read "1,5".
#pragma once

#include <optional>
#include <string>
#include <string_view>

// `value` with `decimals` digits after the full stop.
std::string DecimalText(double value, int decimals);

// The whole of `text` as a number written that way; none for anything else.
std::optional<double> DecimalValue(std::string_view text);
