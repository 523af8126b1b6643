// Any text as a scrambled password: unscrambling either gives a text or fails with the conversion
// error, and what scrambling gives always unscrambles back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Exceptions.h"
#include "ScrambleText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const std::string clear = ScrambleText("D", text);
    if (clear.size() > text.size() / 2) std::abort();
  } catch (const EConvertError&) {
  }
  std::string clear;
  for (const char c : text) clear += static_cast<char>(c == 0 || c == '\xFF' ? 'x' : c);
  if (ScrambleText("D", ScrambleText("C", clear)) != clear) std::abort();
  return 0;
}
