// The system calls behind the launch menu's system components, against the
// real system: starting a program by its command line, a special folder opened
// by its item-id list, the shell's Run dialog and the shutdown privilege. The
// exit call itself is never made here.
//
// What this Wine does, where it could differ from Windows, is printed.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/win32/handles.h"
#include "framework/win32/icon_pixels.h"
#include "framework/win32/win32_platform.h"
#include "test_support.h"

namespace {

using win32::Narrow;
using win32::Wide;

class OsSystemComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test_support::MakeTempFolder(L"stavlo-components-test-");
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override {
    for (const std::wstring& file : made_) DeleteFileW(file.c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  std::wstring File(const std::wstring& name) {
    made_.push_back(folder_ + name);
    return made_.back();
  }

  win32::Win32Platform platform{nullptr};
  fw::Os& os = platform.Get().os;
  std::wstring folder_;
  std::vector<std::wstring> made_;
};

bool NonEmptyFile(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  return GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow > 0;
}

TEST_F(OsSystemComponents, StartProgramRunsACommandLineAsTheSystemFindsIt) {
  const int before = win32::LiveHandles().kernelObjects;
  // cmd named without a path, as the Control Panel's program is; it writes a
  // file, so the run shows.
  const std::wstring out = File(L"started.txt");
  EXPECT_TRUE(os.StartProgram("cmd.exe /c echo started with \"two words\">\"" + Narrow(out) + "\"", SW_HIDE));
  EXPECT_TRUE(test_support::PumpUntil(10000, [&] { return NonEmptyFile(out); })) << "cmd did not run";
  const std::string want = "started with \"two words\"";
  const std::string text = os.ReadFileStart(Narrow(out), 100).value_or("");
  EXPECT_EQ(text.substr(0, want.size()), want) << text;

  EXPECT_FALSE(os.StartProgram("stavlo-no-such-program.exe /x", SW_SHOWNORMAL));
  EXPECT_FALSE(os.StartProgram("", SW_SHOWNORMAL));
  EXPECT_EQ(win32::LiveHandles().kernelObjects, before) << "the process and thread handles are closed";
}

// ---- The Run dialog is modal: a timer, run by the dialog's own loop, looks at
// it and closes it.

struct RunDialogSeen {
  HWND dialog = nullptr;
  std::wstring title;
  HWND owner = nullptr;
  bool description = false;
  std::optional<fw::Image> icon;
  bool timedOut = false;
};
RunDialogSeen* g_seen = nullptr;
std::wstring g_description;
DWORD g_watchStart = 0;

BOOL CALLBACK FirstDialog(HWND hwnd, LPARAM param) {
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  if (std::wstring(cls) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
  *reinterpret_cast<HWND*>(param) = hwnd;
  return FALSE;
}

BOOL CALLBACK LookAtChild(HWND child, LPARAM) {
  wchar_t text[512] = {};
  GetWindowTextW(child, text, 512);
  if (g_description == text) g_seen->description = true;
  wchar_t cls[64] = {};
  GetClassNameW(child, cls, 64);
  const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
  if (_wcsicmp(cls, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON && !g_seen->icon) {
    HICON icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    if (icon) g_seen->icon = win32::IconPixels(icon);
  }
  return TRUE;
}

void CALLBACK WatchRunDialog(HWND, UINT, UINT_PTR, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FirstDialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog) {
    if (GetTickCount() - g_watchStart > 15000) g_seen->timedOut = true;
    return;
  }
  if (g_seen->dialog) return;  // closing already
  g_seen->dialog = dialog;
  wchar_t title[256] = {};
  GetWindowTextW(dialog, title, 256);
  g_seen->title = title;
  g_seen->owner = GetWindow(dialog, GW_OWNER);
  EnumChildWindows(dialog, &LookAtChild, 0);
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

fw::Image Checkerboard() {
  fw::Image image;
  for (int y = 0; y < fw::Image::kSize; ++y)
    for (int x = 0; x < fw::Image::kSize; ++x)
      image.At(x, y) = ((x / 4 + y / 4) % 2) ? 0xFFC02010u : 0xFF1060E0u;
  return image;
}

TEST_F(OsSystemComponents, RunDialogShowsTitleTextAndIconAndReturnsWhenClosed) {
  const std::string title = " Запуск программы";
  const std::string description =
      "Введите имя программы, папки, документа или ресурса Интернета, и Windows откроет их.";
  // A hidden owner, as the options window is while the program waits in the tray.
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(owner);
  const fw::Image icon = Checkerboard();
  RunDialogSeen seen;
  g_seen = &seen;
  g_description = Wide(description);
  g_watchStart = GetTickCount();
  const int handlesBefore = win32::LiveHandles().Total();
  UINT_PTR timer = SetTimer(nullptr, 0, 100, &WatchRunDialog);
  ASSERT_NE(timer, 0u);
  const bool shown = os.ShowRunDialog(fw::WindowRef(reinterpret_cast<uintptr_t>(owner)), &icon, title, description);
  KillTimer(nullptr, timer);
  g_seen = nullptr;
  std::printf("[ wine ] Run dialog: shown %d, title \"%s\", description %s, icon %s\n", shown,
              Narrow(seen.title).c_str(), seen.description ? "found" : "not found",
              seen.icon ? "found" : "not found");

  EXPECT_TRUE(shown);
  ASSERT_TRUE(seen.dialog) << "no dialog appeared";
  EXPECT_FALSE(IsWindow(seen.dialog)) << "returned before the dialog was closed";
  EXPECT_EQ(Narrow(seen.title), title);
  EXPECT_EQ(seen.owner, owner);
  EXPECT_TRUE(seen.description);
  ASSERT_TRUE(seen.icon.has_value());
  EXPECT_EQ(seen.icon->argb, icon.argb) << "our picture, not the system's";
  EXPECT_EQ(win32::LiveHandles().Total(), handlesBefore) << "the icon and the shell library are released";

  // Without an icon the system shows its own.
  RunDialogSeen plain;
  g_seen = &plain;
  g_watchStart = GetTickCount();
  timer = SetTimer(nullptr, 0, 100, &WatchRunDialog);
  EXPECT_TRUE(os.ShowRunDialog(fw::WindowRef(reinterpret_cast<uintptr_t>(owner)), nullptr, title, description));
  KillTimer(nullptr, timer);
  g_seen = nullptr;
  EXPECT_TRUE(plain.dialog);
  EXPECT_EQ(Narrow(plain.title), title);
  DestroyWindow(owner);
}

// ---- Special folders

BOOL CALLBACK AddVisible(HWND hwnd, LPARAM param) {
  if (IsWindowVisible(hwnd)) reinterpret_cast<std::set<HWND>*>(param)->insert(hwnd);
  return TRUE;
}

std::set<HWND> VisibleTopWindows() {
  std::set<HWND> out;
  EnumWindows(&AddVisible, reinterpret_cast<LPARAM>(&out));
  return out;
}

// A new visible top-level window with a title, waited for; null when none came.
HWND NewWindow(fw::Os& os, const std::set<HWND>& before, DWORD ms) {
  HWND opened = nullptr;
  test_support::PumpUntil(ms, [&] {
    for (HWND hwnd : VisibleTopWindows())
      if (!before.count(hwnd) && !os.WindowText(fw::WindowRef(reinterpret_cast<uintptr_t>(hwnd)), 256).empty()) opened = hwnd;
    return opened != nullptr;
  });
  return opened;
}

void CloseAndWait(HWND window) {
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(test_support::PumpUntil(10000, [&] { return !IsWindow(window); })) << "window not closed";
}

TEST_F(OsSystemComponents, SpecialFoldersOpenByTheirItemIdList) {
  // A folder with a path on disk: its window shows that the item-id list was opened.
  std::set<HWND> before = VisibleTopWindows();
  EXPECT_TRUE(os.ExecuteSpecialFolder({}, CSIDL_PERSONAL, "open", SW_SHOWNORMAL));
  HWND documents = NewWindow(os, before, 15000);
  ASSERT_TRUE(documents) << "no window for the Documents folder";
  const fw::WindowRef w(reinterpret_cast<uintptr_t>(documents));
  std::printf("[ wine ] Documents folder window: \"%s\" of %s\n", os.WindowText(w, 256).c_str(),
              os.WindowExeName(w).c_str());
  CloseAndWait(documents);

  // The Recycle Bin itself is not opened here: it has no path, so the shell
  // hands its class to the file manager, and Wine's cannot show it ("Failed to
  // create PIDL") and takes the virtual desktop down with it.

  // No such folder: nothing is opened.
  EXPECT_FALSE(os.ExecuteSpecialFolder({}, 0x70, "open", SW_SHOWNORMAL));
}

// ---- The shutdown privilege: enabling it is harmless, and nothing here asks
// the system to end anything.

// nullopt when the token does not hold the privilege at all.
std::optional<bool> ShutdownPrivilegeEnabled() {
  HANDLE opened = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return std::nullopt;
  win32::KernelHandle token(opened);
  LUID shutdown{};
  if (!LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &shutdown)) return std::nullopt;
  DWORD size = 0;
  GetTokenInformation(token.Get(), TokenPrivileges, nullptr, 0, &size);
  std::vector<BYTE> buf(size);
  if (!GetTokenInformation(token.Get(), TokenPrivileges, buf.data(), size, &size)) return std::nullopt;
  const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buf.data());
  for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
    const LUID& luid = privileges->Privileges[i].Luid;
    if (luid.LowPart == shutdown.LowPart && luid.HighPart == shutdown.HighPart)
      return (privileges->Privileges[i].Attributes & SE_PRIVILEGE_ENABLED) != 0;
  }
  return std::nullopt;
}

TEST_F(OsSystemComponents, ShutdownPrivilegeIsEnabledInOurOwnToken) {
  const std::optional<bool> before = ShutdownPrivilegeEnabled();
  std::printf("[ wine ] shutdown privilege before: %s\n",
              !before ? "not held" : *before ? "enabled" : "held, disabled");
  ASSERT_TRUE(before.has_value()) << "the token does not hold the privilege";
  const int handles = win32::LiveHandles().kernelObjects;
  EXPECT_TRUE(os.EnableShutdownPrivilege());
  EXPECT_EQ(ShutdownPrivilegeEnabled(), std::optional<bool>(true));
  EXPECT_TRUE(os.EnableShutdownPrivilege()) << "once more, already enabled";
  EXPECT_EQ(win32::LiveHandles().kernelObjects, handles) << "the token is closed";
}

}  // namespace
