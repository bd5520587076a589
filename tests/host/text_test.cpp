// Windows-1251 and the cleaning of names that arrive from other programs. The
// Win32 tier checks the same codec against the system's conversions.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"

namespace {

std::string Hex(const std::string& bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  return out;
}

// Every byte of a file the program reads must be there again when it writes
// the file: decoding gives each byte a character of its own, and encoding that
// character gives the byte back.
TEST(Windows1251, EveryByteRoundTripsAndNoTwoShareACharacter) {
  std::map<std::string, int> seen;
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    SCOPED_TRACE("byte " + Hex(byte));
    const std::string utf8 = base::Cp1251ToUtf8(byte);
    EXPECT_NE(utf8, "\xEF\xBF\xBD") << "decoded to the replacement character";
    EXPECT_EQ(base::Utf8ToCp1251(utf8), std::optional<std::string>(byte)) << Hex(utf8);
    auto [at, fresh] = seen.emplace(utf8, b);
    EXPECT_TRUE(fresh) << "the same character as byte " << at->second;
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(base::Utf8ToCp1251ForStorage(base::Cp1251ToUtf8(all)), all) << "as a whole";
}

// The letters beyond Russian's, where a slip in the table once gave ї the byte
// of ѕ; the Win32 tier holds all 256 against the system.
TEST(Windows1251, BytesOfTheOtherCyrillicLettersAndSigns) {
  const std::vector<std::pair<unsigned char, std::string>> rows = {
      {0x80, "Ђ"}, {0x88, "€"}, {0x98, "\xC2\x98"}, {0xA1, "Ў"}, {0xA5, "Ґ"}, {0xA8, "Ё"},
      {0xAA, "Є"}, {0xAF, "Ї"}, {0xB2, "І"}, {0xB3, "і"}, {0xB4, "ґ"}, {0xB8, "ё"},
      {0xB9, "№"}, {0xBA, "є"}, {0xBC, "ј"}, {0xBD, "Ѕ"}, {0xBE, "ѕ"}, {0xBF, "ї"},
      {0xC0, "А"}, {0xFF, "я"},
  };
  for (const auto& [byte, utf8] : rows) {
    const std::string b(1, static_cast<char>(byte));
    SCOPED_TRACE("byte " + Hex(b) + utf8);
    EXPECT_EQ(base::Cp1251ToUtf8(b), utf8);
    EXPECT_EQ(base::Utf8ToCp1251(utf8), std::optional<std::string>(b));
  }
}

TEST(Windows1251, CharactersItLacksAreRefused) {
  const std::vector<std::pair<const char*, std::string>> rows = {
      {"the replacement character", "\xEF\xBF\xBD"},
      {"a C1 control beside the one it has", "\xC2\x97"},
      {"Latin-1 letter", "\xC3\x9F"},
      {"the inverted question mark once taken for ї", "\xC2\xBF"},
      {"beyond the BMP", "\xF0\x9F\x98\x80"},
      {"malformed UTF-8", "a\xFF"},
  };
  for (const auto& [what, utf8] : rows) {
    SCOPED_TRACE(what);
    EXPECT_EQ(base::Utf8ToCp1251("x" + utf8), std::nullopt);
    EXPECT_THROW(base::Utf8ToCp1251ForStorage(utf8), std::runtime_error);
  }
}

TEST(WithoutControls, DropsC0DelAndC1AndKeepsTheRest) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"AB", "AB"},
      {"A\xC2\x98" "B", "AB"},  // Windows-1251's 0x98, decoded
      {std::string("\x01" "A\x1F" "B\x7F", 5), "AB"},
      {std::string("A\0B", 3), "AB"},
      {"\t\r\n", ""},
      {"\xC2\x80\xC2\x9F", ""},
      {"\xC2\xA0", "\xC2\xA0"},  // no-break space is no control
      // "Игры": UTF-8 bytes 0x98 and 0x80 inside a letter are no C1 controls.
      {"\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B", "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B"},
      {"  a b  ", "  a b  "},
      {"\xE2\x80\x94", "\xE2\x80\x94"},
      {"", ""},
  };
  for (const auto& [in, out] : rows) {
    SCOPED_TRACE(Hex(in));
    EXPECT_EQ(base::WithoutControls(in), out) << Hex(base::WithoutControls(in));
  }
  // Every byte of Windows-1251: the controls go, every other byte is kept in order.
  std::string all, kept;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
    if (b >= 0x20 && b != 0x7F && b != 0x98) kept += static_cast<char>(b);
  }
  EXPECT_EQ(base::Utf8ToCp1251(base::WithoutControls(base::Cp1251ToUtf8(all))),
            std::optional<std::string>(kept));
}

}  // namespace
