// The system services behind the recent-documents submenu against the real
// system: HKCU text values, the known Recent folder, folder listings, the
// process error mode, and a shortcut the shell itself leaves in Recent.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "framework/shell_link.h"
#include "framework/win32/handles.h"
#include "framework/win32/win32_platform.h"
#include "test_support.h"

namespace {

using win32::Narrow;
using win32::Wide;

// True only for an existing folder: a missing path gives INVALID_FILE_ATTRIBUTES, which has every
// bit set, including the folder bit, so it must be ruled out first.
bool IsFolder(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates the file, or empties an existing one (CREATE_ALWAYS), and writes the bytes in one call;
// false if the open or the write fails.
bool Touch(const std::wstring& path, const std::string& bytes = "x") {
  win32::KernelHandle file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file && WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Keeps the listing's order, so comparing two results of Names checks the order as well as the
// names.
std::vector<std::string> Names(const std::vector<fw::Os::FolderEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  return names;
}

// Each test gets a fresh temporary folder that is removed afterwards; folder_ ends in a separator,
// since names are appended to it directly.
class RecentFolderOs : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test_support::MakeTempFolder(L"stavlo-recent-test-");
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override { test_support::RemoveTree(folder_); }
  // os is a reference into platform, so platform must stay declared first: members are initialised
  // in declaration order.
  win32::Win32Platform platform{nullptr};
  fw::Os& os = platform.Get().os;
  std::wstring folder_;
};

TEST_F(RecentFolderOs, ListFolderGivesEveryEntryOnceWithItsAttributes) {
  // Made out of name order, so an order of our own would show.
  struct Made {
    const wchar_t* name;
    DWORD attributes;  // 0: a plain file; FILE_ATTRIBUTE_DIRECTORY: a folder
  } made[] = {
      {L"b.lnk", 0},
      {L"Ярлык документа.lnk", 0},
      {L"a.LNK", 0},
      {L"hidden.lnk", FILE_ATTRIBUTE_HIDDEN},
      {L"system.lnk", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN},
      {L"folder.lnk", FILE_ATTRIBUTE_DIRECTORY},
      {L"notes.txt", 0},
      {L"c.lnk", FILE_ATTRIBUTE_READONLY},
  };
  // Folders are created rather than touched; attributes go on after the write, because a read-only
  // file could no longer be opened for writing.
  for (const auto& m : made) {
    const std::wstring path = folder_ + m.name;
    if (m.attributes & FILE_ATTRIBUTE_DIRECTORY) {
      ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    } else {
      ASSERT_TRUE(Touch(path));
      if (m.attributes) {
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), m.attributes));
      }
    }
  }
  // A file inside folder.lnk, so a listing that went below the top level would give nine entries
  // instead of eight.
  ASSERT_TRUE(Touch(folder_ + L"folder.lnk\\inside.lnk")) << "a file below is not listed";

  // Kernel objects counted before and after, so a handle ListFolder leaves open shows as a
  // difference; counted again at the end, after the failing listings.
  const int kernelBefore = win32::LiveHandles().kernelObjects;
  const auto entries = os.ListFolder(Narrow(folder_));
  EXPECT_EQ(win32::LiveHandles().kernelObjects, kernelBefore) << "the search handle was not closed";
  std::string order;
  for (const auto& e : entries) order += " \"" + e.name + "\"";
  std::printf("[ wine ] listing order:%s\n", order.c_str());

  // Exactly the eight made entries, so ".", ".." and the nested file must all be left out.
  ASSERT_EQ(entries.size(), std::size(made));
  for (const auto& m : made) {
    SCOPED_TRACE(Narrow(m.name));
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == Narrow(m.name); });
    ASSERT_NE(it, entries.end());
    // Only these four bits are compared, because the system may add others: a plain file made with
    // 0 may read back as FILE_ATTRIBUTE_ARCHIVE, which masks to 0.
    const DWORD kinds = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
    EXPECT_EQ(it->attributes & kinds, m.attributes);
  }

  // The order is the system's own listing's, whatever that is.
  std::vector<std::string> raw;
  {
    // The reference order comes straight from FindFirstFileW and FindNextFileW with the dot
    // entries dropped; ListFolder must match it exactly, not sorted.
    WIN32_FIND_DATAW found;
    win32::FindHandle search(FindFirstFileW((folder_ + L"*").c_str(), &found));
    ASSERT_TRUE(search);
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") raw.push_back(Narrow(name));
    } while (FindNextFileW(search.Get(), &found));
  }
  EXPECT_EQ(Names(entries), raw);

  // With or without the trailing backslash alike; nothing for what is no folder.
  EXPECT_EQ(Names(os.ListFolder(Narrow(folder_.substr(0, folder_.size() - 1)))), raw);
  // Each of these must give an empty list rather than fail, and none may leave a handle open.
  struct Empty {
    const char* what;
    std::string path;
  } empties[] = {
      {"a missing folder", Narrow(folder_) + "no such folder"},
      {"a file", Narrow(folder_) + "notes.txt"},
      {"no name", ""},
  };
  for (const auto& e : empties) {
    SCOPED_TRACE(e.what);
    EXPECT_TRUE(os.ListFolder(e.path).empty());
  }
  EXPECT_EQ(win32::LiveHandles().kernelObjects, kernelBefore);
}

TEST_F(RecentFolderOs, CurrentUserStringReadsTextAndNoKeyIsMade) {
  // The process id in the key name keeps runs at the same time apart.
  const std::wstring root = L"Software\\StavloRecentTest." + std::to_wstring(GetCurrentProcessId());
  HKEY made = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, root.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr),
            ERROR_SUCCESS);
  win32::RegistryKey key(made);
  // The size counts the terminating zero unless withZero is false: "no zero" gives 14 bytes with
  // no terminator, so the reader must not rely on one.
  auto put = [&](const wchar_t* name, DWORD type, const std::wstring& data, bool withZero = true) {
    DWORD bytes = static_cast<DWORD>((data.size() + (withZero ? 1 : 0)) * sizeof(wchar_t));
    ASSERT_EQ(RegSetValueExW(key.Get(), name, 0, type, reinterpret_cast<const BYTE*>(data.c_str()), bytes),
              ERROR_SUCCESS);
  };
  put(L"Recent", REG_SZ, L"C:\\Users\\Иван\\Recent");
  put(L"Expand", REG_EXPAND_SZ, L"%SystemRoot%\\Recent");
  put(L"Unterminated", REG_SZ, L"no zero", false);
  // 1003 characters, longer than MAX_PATH, so a reader with a fixed 260-character buffer would cut
  // it short.
  put(L"Long", REG_SZ, std::wstring(1000, L'x') + L"end");
  put(L"Empty", REG_SZ, L"");
  DWORD number = 42;
  // A number, not text: its row expects an empty string.
  ASSERT_EQ(RegSetValueExW(key.Get(), L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
            ERROR_SUCCESS);
  wchar_t systemRoot[MAX_PATH] = L"";
  ASSERT_GT(GetEnvironmentVariableW(L"SystemRoot", systemRoot, MAX_PATH), 0u);

  const std::string sub = Narrow(root);
  // "recent" matches the value "Recent" because registry value names ignore case; "Expand" must
  // come back with %SystemRoot% expanded from this process's environment.
  struct Row {
    const char* value;
    std::string want;
  } rows[] = {
      {"Recent", "C:\\Users\\Иван\\Recent"},
      {"recent", "C:\\Users\\Иван\\Recent"},
      {"Expand", Narrow(systemRoot) + "\\Recent"},
      {"Unterminated", "no zero"},
      {"Long", std::string(1000, 'x') + "end"},
      {"Empty", ""},
      {"Number", ""},
      {"Missing", ""},
  };
  // Each read must close the key it opened, so the count of open registry keys stays the same.
  const int keysBefore = win32::LiveHandles().registryKeys;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(os.CurrentUserString(sub, row.value), row.want);
  }
  EXPECT_EQ(win32::LiveHandles().registryKeys, keysBefore);
  // Our handle is closed before the tree is deleted.
  key.Reset();
  ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str()), ERROR_SUCCESS);

  // Reading a key that is gone gives an empty string, and the open below proves the read did not
  // create the key.
  EXPECT_EQ(os.CurrentUserString(sub, "Recent"), "");
  HKEY probe = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, root.c_str(), 0, KEY_READ, &probe), ERROR_FILE_NOT_FOUND)
      << "reading made the key";
  if (probe) RegCloseKey(probe);
}

// The Shell Folders value may be absent; when present it must name the same folder, compared
// without regard to case.
TEST_F(RecentFolderOs, KnownRecentFolderIsTheOneTheShellFoldersValueNames) {
  const std::string known = os.SpecialFolderPath(fw::kCsidlRecent);
  const std::string value = os.CurrentUserString(
      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Recent");
  std::printf("[ wine ] known Recent folder \"%s\", Shell Folders value \"%s\"\n", known.c_str(), value.c_str());
  ASSERT_FALSE(known.empty());
  EXPECT_TRUE(IsFolder(Wide(known)));
  if (!value.empty()) {
    EXPECT_EQ(base::UpperCase(value), base::UpperCase(known));
  }
  // A number no special folder has.
  EXPECT_EQ(os.SpecialFolderPath(0x7E), "");
}

// SetErrorMode returns the mode before the call; setting that mode back restores the process's
// original mode for later tests.
TEST_F(RecentFolderOs, SetErrorModeGivesTheModeBefore) {
  const UINT original = GetErrorMode();
  const uint32_t before = os.SetErrorMode(fw::Os::kSemFailCriticalErrors);
  EXPECT_EQ(before, original);
  // Only the critical-errors bit is checked, since other bits of the original mode stay as they
  // were.
  EXPECT_EQ(GetErrorMode() & SEM_FAILCRITICALERRORS, static_cast<UINT>(SEM_FAILCRITICALERRORS));
  EXPECT_EQ(os.SetErrorMode(before), fw::Os::kSemFailCriticalErrors);
  EXPECT_EQ(GetErrorMode(), original);
}

// Recent is listed before the document is added, so only a new entry that is not a folder counts
// as the shell's shortcut.
TEST_F(RecentFolderOs, ShortcutTheShellAddsToRecentIsListedAndRead) {
  const std::string recent = os.SpecialFolderPath(fw::kCsidlRecent);
  ASSERT_FALSE(recent.empty());
  std::set<std::string> before;
  for (const auto& e : os.ListFolder(recent)) before.insert(e.name);

  // An ASCII name given as ANSI: this Wine's shell takes a wide path for an
  // ANSI one and names the shortcut in the ANSI code page.
  const std::wstring document = folder_ + L"Report 2004.ini";
  ASSERT_TRUE(Touch(document, "[report]\r\n"));
  const std::string ansi = Narrow(document);
  SHAddToRecentDocs(SHARD_PATHA, ansi.c_str());
  std::vector<std::string> added;
  for (const auto& e : os.ListFolder(recent))
    if (!before.count(e.name) && !(e.attributes & FILE_ATTRIBUTE_DIRECTORY)) added.push_back(e.name);
  // The test is skipped when no shortcut appears; more than one new entry fails it.
  if (added.empty()) GTEST_SKIP() << "this system's shell keeps no shortcut in the Recent folder";
  ASSERT_EQ(added.size(), 1u);
  const std::string path = recent + "\\" + added[0];
  std::printf("[ wine ] the shell added \"%s\"\n", added[0].c_str());
  // The user's Recent folder is left as it was, whatever fails below.
  struct Remove {
    std::wstring path;
    ~Remove() { DeleteFileW(path.c_str()); }
  } remove{Wide(path)};

  fw::ShellLink link(os);
  EXPECT_TRUE(link.SetShortcutFile(path));
  // The target the shortcut records is compared with the document without regard to case.
  EXPECT_EQ(base::UpperCase(link.LinkTarget), base::UpperCase(Narrow(document)));
  EXPECT_TRUE(os.FileExists(link.LinkTarget));
  EXPECT_TRUE(link.SmallIcon().has_value());
  // Deleting the shortcut through the shell must remove only the .lnk file, not the document it
  // points to.
  EXPECT_TRUE(os.ShellDeleteFile(path));
  EXPECT_FALSE(os.FileExists(path));
  EXPECT_TRUE(os.FileExists(Narrow(document))) << "the document stays";
}

}  // namespace
