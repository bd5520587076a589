// Our Windows-1251 codec against the system's own conversions for code page
// 1251: every byte decodes to the system's character, and a character encodes
// exactly when the system has a byte for it without a best fit.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "base/text.h"

namespace {

constexpr UINT kCp1251 = 1251;

std::string Hex(unsigned value, int digits = 4) {
  char b[12];
  std::snprintf(b, sizeof b, "%0*X", digits, value);
  return b;
}

TEST(Windows1251, EveryByteDecodesAsTheSystemDecodesIt) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE("byte " + Hex(static_cast<unsigned>(b), 2));
    const char byte = static_cast<char>(b);
    wchar_t system[4] = {};
    ASSERT_EQ(MultiByteToWideChar(kCp1251, 0, &byte, 1, system, 4), 1);
    const std::u16string ours = base::Utf8ToUtf16(base::Cp1251ToUtf8(std::string(1, byte)));
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_EQ(static_cast<unsigned>(ours[0]), static_cast<unsigned>(system[0]))
        << "ours U+" << Hex(ours[0]) << ", the system's U+" << Hex(system[0]);
  }
}

// Every UTF-16 unit but the surrogates: what the system converts without its
// default character, we convert to the same byte; the rest we refuse.
TEST(Windows1251, EveryCharacterEncodesAsTheSystemEncodesIt) {
  int encodable = 0;
  for (unsigned u = 0; u < 0x10000; ++u) {
    if (u >= 0xD800 && u < 0xE000) continue;
    const wchar_t wide = static_cast<wchar_t>(u);
    char system[4] = {};
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(kCp1251, WC_NO_BEST_FIT_CHARS, &wide, 1, system, 4, nullptr,
                                      &usedDefault);
    ASSERT_EQ(n, 1) << "U+" << Hex(u);
    const std::optional<std::string> ours =
        base::Utf8ToCp1251(base::Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(u))));
    if (usedDefault) {
      EXPECT_FALSE(ours) << "U+" << Hex(u) << ": the system has no byte, ours "
                         << Hex(static_cast<unsigned char>((*ours)[0]), 2);
      continue;
    }
    ++encodable;
    if (!ours) {
      ADD_FAILURE() << "U+" << Hex(u) << ": refused, the system gives byte "
                    << Hex(static_cast<unsigned char>(system[0]), 2);
      continue;
    }
    EXPECT_EQ(*ours, std::string(1, system[0])) << "U+" << Hex(u);
  }
  EXPECT_EQ(encodable, 256) << "one character a byte";
}

}  // namespace
