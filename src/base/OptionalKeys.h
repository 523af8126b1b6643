// Values that the optional sections' keys share. Each room reads its own keys with these and names
// in the log, its own way, a value they do not take.
#pragma once

#include <optional>
#include <string>

// `text` as a whole number from `least` to `most`; none when it is anything else, signs and
// spaces included.
std::optional<int> WholeNumber(const std::string& text, int least, int most);

// "on" or "off" in any case; none for anything else, the empty text included.
std::optional<bool> Switch(const std::string& text);
