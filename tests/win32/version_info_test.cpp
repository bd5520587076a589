// The version resource of every shipped file as the system's own functions
// read it (what Explorer's Properties page shows): Russian, named Stavlo, with
// the version of the latest entry of the version history beside it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using test_support::FindInProgramFolder;

// One shipped file to check: its name in the program folder, the Russian FileDescription it must
// carry, and the VS_FIXEDFILEINFO file type it must declare.
struct Shipped {
  const wchar_t* file;
  const wchar_t* description;
  DWORD fileType;
};

constexpr Shipped kShipped[] = {
    {L"stavlo.exe", L"Stavlo — меню запуска программ", VFT_APP},
    {L"stavlo.dll", L"Stavlo — библиотека диалогов", VFT_DLL},
    {L"CLICKTAP.DLL", L"Stavlo — перехватчик мыши", VFT_DLL},
    {L"stavlohlp.dll", L"Stavlo — справка", VFT_DLL},
    {L"stavloinfo.dll", L"Stavlo — о программе", VFT_DLL},
};

// Compared with the language word of each entry in the translation list.
constexpr WORD kRussian = 0x0419;

// Converts to UTF-8 so gtest prints Cyrillic readably on a mismatch; it sizes the buffer with a
// first call, then fills it with a second.
std::string Narrow(const std::wstring& text) {
  // Skips the conversion calls, which would otherwise get a zero length.
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// "1.0" from the first "Версия 1.0" line of the version history in the
// program folder; empty when there is none.
std::wstring LatestVersionInHistory() {
  const std::wstring path = FindInProgramFolder(L"Changelog.txt");
  if (path.empty()) return {};
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return {};
  std::string bytes;
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  fclose(f);
  // Matched byte for byte, so the history must hold "Версия" in the same encoding as this literal,
  // after a line break.
  const std::string marker = "\nВерсия ";
  const size_t at = bytes.find(marker);
  if (at == std::string::npos) return {};
  std::wstring version;
  for (size_t i = at + marker.size(); i < bytes.size(); ++i) {
    const char c = bytes[i];
    // Stops at the first character that is neither a digit nor a dot, so "Версия 1.2 (beta)"
    // yields "1.2".
    if ((c < '0' || c > '9') && c != '.') break;
    version += static_cast<wchar_t>(c);
  }
  return version;
}

// "1.0" as the four numbers of VS_FIXEDFILEINFO, missing parts zero.
void VersionNumbers(const std::wstring& version, DWORD& ms, DWORD& ls) {
  unsigned parts[4] = {};
  // The scan stops at the first part that doesn't match, and unmatched parts keep their zero, so
  // "1.2" gives {1, 2, 0, 0}.
  swscanf(version.c_str(), L"%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
  // MAKELONG takes the low word first, so "1.2" gives ms 0x00010002 and ls 0.
  ms = MAKELONG(parts[1], parts[0]);
  ls = MAKELONG(parts[3], parts[2]);
}

std::wstring StringValue(std::vector<BYTE>& info, const wchar_t* table, const wchar_t* name) {
  const std::wstring query = std::wstring(L"\\StringFileInfo\\") + table + L"\\" + name;
  wchar_t* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
    return L"<none>";
  // The reported length may count the terminating null; it is dropped so the string compares equal
  // to the expected text.
  return std::wstring(value, length && value[length - 1] == L'\0' ? length - 1 : length);
}

// A failed assertion ends the check of one file, not of the rest.
void CheckVersionResource(const Shipped& shipped, const std::wstring& version) {
  DWORD wantMs = 0, wantLs = 0;
  VersionNumbers(version, wantMs, wantLs);
  const std::wstring path = FindInProgramFolder(shipped.file);
  ASSERT_FALSE(path.empty()) << "not in the program folder";

  DWORD handle = 0;
  // The handle output is required by the call but not used afterwards.
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_GT(size, 0u) << "no version resource, error " << GetLastError();
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedLength = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedLength));
  // Checks the block is large enough before any field of it is read.
  ASSERT_GE(fixedLength, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, wantMs);
  EXPECT_EQ(fixed->dwFileVersionLS, wantLs);
  EXPECT_EQ(fixed->dwProductVersionMS, wantMs);
  EXPECT_EQ(fixed->dwProductVersionLS, wantLs);
  EXPECT_EQ(fixed->dwFileType, shipped.fileType);
  // Only flags that the mask marks as valid count, so a debug bit outside the mask is ignored.
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask & VS_FF_DEBUG, 0u) << "marked as a debug build";

  // The system picks the string table through the translation list.
  struct Translation {
    WORD language;
    WORD codePage;
  };
  Translation* translations = nullptr;
  UINT translationsLength = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translations), &translationsLength));
  const Translation* russian = nullptr;
  // The length is in bytes, and each entry is two WORDs, so it is divided by the entry size.
  for (UINT i = 0; i < translationsLength / sizeof(Translation); ++i) {
    // If several entries are Russian, the last one is kept.
    if (translations[i].language == kRussian) russian = &translations[i];
  }
  ASSERT_NE(russian, nullptr) << "no Russian translation";
  // Either the Cyrillic ANSI code page or Unicode is accepted.
  EXPECT_TRUE(russian->codePage == 1251 || russian->codePage == 1200) << russian->codePage;

  wchar_t table[9];
  // Eight lowercase hex digits, language then code page: 0x0419 with 1251 gives "041904e3".
  swprintf(table, 9, L"%04x%04x", russian->language, russian->codePage);
  EXPECT_EQ(Narrow(StringValue(info, table, L"ProductName")), "Stavlo");
  EXPECT_EQ(Narrow(StringValue(info, table, L"FileDescription")), Narrow(shipped.description));
  EXPECT_EQ(Narrow(StringValue(info, table, L"FileVersion")), Narrow(version));
  EXPECT_EQ(Narrow(StringValue(info, table, L"ProductVersion")), Narrow(version));
  EXPECT_EQ(Narrow(StringValue(info, table, L"OriginalFilename")), Narrow(shipped.file));
}

TEST(VersionInfo, EveryShippedFileSaysWhatItIsInRussianWithTheHistoryVersion) {
  const std::wstring version = LatestVersionInHistory();
  ASSERT_FALSE(version.empty()) << "no \"Версия N\" line in Changelog.txt of the program folder";
  for (const Shipped& shipped : kShipped) {
    // An ASSERT inside CheckVersionResource returns only from that call, so the loop goes on; the
    // trace names the file in each failure.
    SCOPED_TRACE(Narrow(shipped.file));
    CheckVersionResource(shipped, version);
  }
}

}  // namespace
