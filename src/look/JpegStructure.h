// What a JPEG file's markers say before it is decoded: how many scans a decoder would go through
// (a progressive JPEG's decode time grows with them, whatever its size) and whether the file ends
// as a JPEG ends, after its last scan.
#pragma once

#include <string_view>

struct JpegStructure {
  int scans = 0;
  bool complete = false;
};

JpegStructure ReadJpegStructure(std::string_view bytes);
