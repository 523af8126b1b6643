// The reversible scrambler that keeps the database password out of the settings file in the clear:
// a random start value, then each character offset by the previous output and XORed with the
// build's key, all as pairs of hexadecimal digits.
#pragma once

#include <string>

// Mode "C" scrambles, mode "D" unscrambles; any other mode, and the empty text, give the empty
// text. Unscrambling a malformed text throws EConvertError.
std::string ScrambleText(const std::string& mode, const std::string& text);
