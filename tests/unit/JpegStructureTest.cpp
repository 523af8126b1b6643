#include <gtest/gtest.h>

#include <string>

#include "JpegStructure.h"

namespace {

// A JPEG's markers around a scan whose coded data is `data`; what lies between is never decoded.
std::string Jpeg(const std::string& data, bool ended = true) {
  const std::string start("\xFF\xD8", 2), header("\xFF\xC0\x00\x03\x08", 5);
  const std::string scan("\xFF\xDA\x00\x03\x01", 5);
  return start + header + scan + data + (ended ? std::string("\xFF\xD9", 2) : "");
}

}  // namespace

// A camera's JPEG often has restart markers in its scan (FF D0 to FF D7), and coded data holds
// FF 00 for a data byte FF: neither ends the scan.
TEST(JpegStructure, RestartMarkersAndStuffedBytesAreInsideTheScan) {
  const struct {
    const char* name;
    std::string data;
    // clang-format off
  } cases[] = {
      {"plain", std::string("\x12\x34", 2)},
      {"stuffed", std::string("\x12\xFF\x00\x34", 4)},
      // A stuffed byte after a restart marker: taken as a segment's start, its next bytes would be
      // read as a length that runs past the file's end.
      {"restarts", std::string("\x12\xFF\xD0\x34\xFF\x00\x56\x78\xFF\xD7\x9A", 11)},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const JpegStructure whole = ReadJpegStructure(Jpeg(c.data));
    EXPECT_EQ(whole.scans, 1);
    EXPECT_TRUE(whole.complete);
    EXPECT_FALSE(ReadJpegStructure(Jpeg(c.data, false)).complete) << "without its end";
  }
}
