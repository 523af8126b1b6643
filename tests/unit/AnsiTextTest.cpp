#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "AnsiText.h"

namespace {

// The C library's own Windows-1252 table, to hold the program's against.
class LibraryTable {
 public:
  LibraryTable() : converter_(iconv_open("UTF-16LE", "WINDOWS-1252")) {}
  ~LibraryTable() {
    if (Opened()) iconv_close(converter_);
  }
  LibraryTable(const LibraryTable&) = delete;
  LibraryTable& operator=(const LibraryTable&) = delete;

  bool Opened() const { return converter_ != reinterpret_cast<iconv_t>(-1); }
  // The byte's character; none for the five bytes the code page leaves unassigned.
  std::optional<char16_t> Character(unsigned char byte) const {
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    char* from = in;
    char* to = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter_, &from, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    return static_cast<char16_t>(out[0] | out[1] << 8);
  }

 private:
  iconv_t converter_;
};

}  // namespace

// Every byte against an independent table, there and back, and the lower case of every letter.
TEST(AnsiText, EveryByteIsItsWindows1252CharacterAndBack) {
  const LibraryTable library;
  ASSERT_TRUE(library.Opened()) << "the C library has no WINDOWS-1252 (its gconv modules)";
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const auto byte = static_cast<unsigned char>(code);
    const std::string text(1, static_cast<char>(byte));
    const QString shown = FromAnsi(text);
    ASSERT_EQ(shown.size(), 1);
    // Unassigned bytes stay the control characters of the same number, as Windows maps them.
    EXPECT_EQ(shown[0].unicode(), library.Character(byte).value_or(byte));
    EXPECT_EQ(ToAnsi(shown), text);
    const QString lower = shown.toLower();
    if (ToAnsi(lower) != "?") {
      EXPECT_EQ(AnsiLowerCase(text), ToAnsi(lower));
    }
  }
  EXPECT_EQ(ToAnsi(QStringLiteral("\u4E2D")), "?") << "outside the code page";
}
