#include "JpegStructure.h"

namespace {

constexpr unsigned char Marker = 0xFF, StartOfImage = 0xD8, EndOfImage = 0xD9, StartOfScan = 0xDA;

bool Standalone(unsigned char code) {
  return code == 0x01 || (code >= 0xD0 && code <= 0xD7) || code == StartOfImage || code == EndOfImage;
}

}  // namespace

JpegStructure ReadJpegStructure(std::string_view text) {
  const auto byte = [text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  JpegStructure structure;
  if (text.size() < 2 || byte(0) != Marker || byte(1) != StartOfImage) return structure;
  std::size_t at = 2;
  while (at + 1 < text.size()) {
    if (byte(at) != Marker) {
      ++at;  // bytes between segments, passed over as decoders do
      continue;
    }
    const unsigned char code = byte(at + 1);
    if (code == Marker) {  // fill bytes before a marker
      ++at;
      continue;
    }
    if (code == EndOfImage) {
      structure.complete = true;
      return structure;
    }
    if (Standalone(code)) {
      at += 2;
      continue;
    }
    if (at + 3 >= text.size()) return structure;
    at += 2 + (std::size_t(byte(at + 2)) << 8 | byte(at + 3));
    if (code != StartOfScan) continue;
    ++structure.scans;
    // The scan's coded data runs to the next marker other than a stuffed zero or a restart marker.
    while (at + 1 < text.size() &&
           !(byte(at) == Marker && byte(at + 1) != 0 && !(byte(at + 1) >= 0xD0 && byte(at + 1) <= 0xD7)))
      ++at;
  }
  return structure;
}
