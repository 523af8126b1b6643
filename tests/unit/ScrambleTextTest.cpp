/*
 * Checks the scrambling of text into hexadecimal digits and back, mostly by feeding what mode "C"
 * gives into mode "D". The result opens with two digits for a start value that varies from call to
 * call, so the tests compare lengths, digit sets and round trips instead of fixed strings. Where a
 * particular start value or a damaged pair matters, the digits are built or written out by hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "BuildSettings.h"
#include "Exceptions.h"
#include "dmDados.h"

namespace {

// Gives two upper-case digits, 10 becoming "0A"; the buffer holds just these and the terminator,
// so values must stay within 255.
std::string Hex(unsigned value) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", value);
  return digits;
}

// Steps through the codes by 7, which shares no factor with 254, so 254 characters in a row visit
// each code from 1 to 254 once. With first at 300 the text begins with the codes 47, 54 and 61.
std::string AllCodes(std::size_t length, unsigned first) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(1 + (first + i * 7) % 254);
  return text;
}

}  // namespace

TEST(ScrambleText, RoundTripsEveryCodeFrom1To254AtAnyLength) {
  for (const std::size_t length : {1u, 2u, 6u, 93u, 94u, 95u, 188u, 189u, 300u}) {
    SCOPED_TRACE(length);
    const std::string clear = AllCodes(length, static_cast<unsigned>(length));
    const std::string scrambled = ScrambleText("C", clear);
    ASSERT_EQ(scrambled.size(), 2 + 2 * length);
    EXPECT_EQ(scrambled.find_first_not_of("0123456789ABCDEF"), std::string::npos) << scrambled;
    EXPECT_EQ(ScrambleText("D", scrambled), clear);
  }
}

TEST(ScrambleText, DrawsANewStartValueEachTime) {
  std::set<std::string> starts;
  // The set drops repeats, so a constant start value would leave one entry; asking for more than
  // 10 out of 40 leaves room for chance repeats.
  for (int i = 0; i < 40; ++i) starts.insert(ScrambleText("C", "segredo").substr(0, 2));
  EXPECT_GT(starts.size(), 10u);
}

TEST(ScrambleText, AcceptsLowerCaseDigits) {
  const std::string scrambled = ScrambleText("C", "Senha Forte 123");
  std::string lower = scrambled;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(ScrambleText("D", lower), "Senha Forte 123");
}

TEST(ScrambleText, OtherModesAndTheEmptyTextGiveTheEmptyText) {
  for (const char* mode : {"c", "d", "", "CD", "X", " C"}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(ScrambleText(mode, "abc"), "");
    // Well-formed digits too, so that the empty result comes from the mode and not from the text.
    EXPECT_EQ(ScrambleText(mode, "A1B2C3"), "");
  }
  EXPECT_EQ(ScrambleText("C", ""), "");
  EXPECT_EQ(ScrambleText("D", ""), "");
}

// Codes 0 and 255 share a pair: both come back as 255, or as 0 when the value before them is FF.
TEST(ScrambleText, Codes0And255DependOnThePrecedingValue) {
  const auto key0 = static_cast<unsigned char>(ScrambleKey[0]);
  for (const unsigned start : {0x00u, 0x10u, 0xFEu, 0xFFu}) {
    for (const unsigned code : {0u, 255u}) {
      SCOPED_TRACE(testing::Message() << "start " << start << " code " << code);
      // Both codes leave the same remainder: with start 16, 0 + 16 and 255 + 16 both give 16
      // modulo 255, so unscrambling cannot tell them apart.
      const std::string scrambled = Hex(start) + Hex(((code + start) % 255) ^ key0);
      EXPECT_EQ(ScrambleText("D", scrambled), std::string(1, static_cast<char>(start == 0xFF ? 0 : 255)));
    }
  }
}

TEST(ScrambleText, OddLengths) {
  const std::string two = ScrambleText("C", "ab");  // 6 digits
  EXPECT_EQ(ScrambleText("D", two + "7"), "ab");    // the unpaired last digit is ignored
  // Only the size is checked, since the character itself depends on the start value drawn.
  EXPECT_EQ(ScrambleText("D", two.substr(0, 3)).size(), 1u) << "a lone third digit is a pair of its own";
  EXPECT_EQ(ScrambleText("D", two.substr(0, 5)), "a");
}

TEST(ScrambleText, MalformedTextsNameTheOffendingPair) {
  const struct {
    std::string text;
    // Empty when the text must be accepted. "A" and "AB" end within the start value, so the first
    // pair after it is empty and the message shows a bare '$'.
    std::string message;
    // clang-format off
  } cases[] = {
      {"A", "'$' is not a valid integer value"},
      {"AB", "'$' is not a valid integer value"},
      {"G1AB", "'$G1' is not a valid integer value"},
      {"AB C1", "'$ C' is not a valid integer value"},
      {"ABZZ12", "'$ZZ' is not a valid integer value"},
      {"AB12G3", "'$G3' is not a valid integer value"},
      {"AB12G", ""},  // an unpaired last digit is never read
      {"-1AB", "'$-1' is not a valid integer value"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ScrambleText("D", c.text);
      // Reached only when nothing was thrown, which is right just for the case with an empty
      // message.
      EXPECT_EQ(c.message, "") << "no error";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), c.message);
    }
  }
}
