// Files dropped on the real options window: a WM_DROPFILES made as the shell
// makes it, handled by the program on the real system, files and all.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/shell_link.h"
#include "framework/win32/win32_platform.h"
#include "main/main_form.h"
#include "test_support.h"

namespace {

using win32::Narrow;
using win32::Wide;

// Returns the running program's folder with its trailing backslash by cutting the module path just
// after the last backslash, so "C:\t\tests.exe" gives "C:\t\"; with no backslash, npos plus one
// wraps to 0 and the result is empty.
std::wstring ExeFolder() {
  wchar_t exe[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring path(exe, n);
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

// A shortcut written by the system's own shell-link object.
bool WriteSystemShortcut(const std::wstring& file, const std::wstring& target, const std::wstring& args) {
  // Both pointers start null so the releases below skip whichever was never obtained, and the &&
  // chain stops at the first failing step.
  IShellLinkW* link = nullptr;
  IPersistFile* persist = nullptr;
  bool ok = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                       reinterpret_cast<void**>(&link))) &&
            SUCCEEDED(link->SetPath(target.c_str())) && SUCCEEDED(link->SetArguments(args.c_str())) &&
            SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
            SUCCEEDED(persist->Save(file.c_str(), TRUE));
  if (persist) persist->Release();
  if (link) link->Release();
  return ok;
}

// The drop handle the shell gives a window: DROPFILES and the wide paths,
// each ended by a zero, the list by another.
HGLOBAL MakeDrop(const std::vector<std::wstring>& paths) {
  // Each path gets its own zero and one more zero ends the list, so the paths "a" and "b" give
  // five wide characters: a, 0, b, 0, 0.
  std::wstring list;
  for (const auto& p : paths) list += p + L'\0';
  list += L'\0';
  // GHND zero-fills the block, so the drop point and the non-client flag stay zero; the size is
  // the header plus two bytes per wide character of the list.
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  // pFiles is the offset from the start of DROPFILES to the list, which is copied right after the
  // header; fWide tells the reader the paths are wide.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return memory;
}

// Any message box the program shows is answered and remembered, so a wrong
// turn fails the test instead of waiting for a user.
std::vector<std::string> g_boxes;
// A thread timer fires only while a message loop of this thread dispatches, such as a message
// box's own modal loop, so boxes shown while the drop is being handled are still answered.
void CALLBACK AnswerBoxes(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = nullptr;
  while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr))) {
    DWORD pid = 0;
    GetWindowThreadProcessId(box, &pid);
    // Only visible dialog-class windows of this process count; all of their child texts are joined
    // with spaces and kept for the check.
    if (pid != GetCurrentProcessId() || !IsWindowVisible(box)) continue;
    std::string text;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      wchar_t buf[1024] = L"";
      GetWindowTextW(c, buf, 1024);
      text += Narrow(buf) + " ";
    }
    g_boxes.push_back(text);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
}

class DroppedFiles : public ::testing::Test {
 protected:
  // The shell-link object needs COM, and the settings file beside the program keeps the form's
  // start-up from showing its own windows.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    program_ = ExeFolder();
    source_ = test_support::MakeTempFolder(L"stavlo-drop-test-");
    ASSERT_FALSE(source_.empty());
    CreateDirectoryW((program_ + L"Data").c_str(), nullptr);
    ASSERT_TRUE(test_support::WriteBytes(program_ + L"stavlo.ini",
                                         "[View]\r\nWhatsNew=No\r\nLogo=No\r\nCheckLinks=No\r\n"));
  }
  void TearDown() override {
    for (const wchar_t* f : {L"Data\\Other.lnk", L"Data\\Tool.lnk", L"Data\\Отчёт.txt.lnk", L"Data\\links.dat",
                             L"stavlo.ini"})
      DeleteFileW((program_ + f).c_str());
    // RemoveDirectoryW removes only an empty folder, so any file the program wrote that TearDown
    // does not list keeps the Data folder in place.
    RemoveDirectoryW((program_ + L"Data").c_str());
    for (const wchar_t* f : {L"Other.lnk", L"Other.exe", L"Tool.exe", L"Отчёт.txt"}) DeleteFileW((source_ + f).c_str());
    RemoveDirectoryW((source_ + L"Папка").c_str());
    RemoveDirectoryW(source_.c_str());
    CoUninitialize();
  }
  std::wstring program_, source_;
};

TEST_F(DroppedFiles, ShortcutProgramDocumentAndFolderEachGetTheirOutcome) {
  // The bytes of a real program are copied, so Tool.exe and Other.exe are real executables rather
  // than empty files.
  const std::string program = test_support::ReadBytes(ExeFolder() + L"pointer_bits.exe");
  ASSERT_FALSE(program.empty()) << "a real program to link to";
  ASSERT_TRUE(test_support::WriteBytes(source_ + L"Tool.exe", program));
  ASSERT_TRUE(test_support::WriteBytes(source_ + L"Other.exe", program));
  ASSERT_TRUE(test_support::WriteBytes(source_ + L"Отчёт.txt", "report\r\n"));
  ASSERT_TRUE(CreateDirectoryW((source_ + L"Папка").c_str(), nullptr));
  ASSERT_TRUE(WriteSystemShortcut(source_ + L"Other.lnk", source_ + L"Other.exe", L"--from-the-shortcut"));
  // The shortcut's bytes are read before the drop, to be compared with the copy the program keeps.
  const std::string dropped = test_support::ReadBytes(source_ + L"Other.lnk");

  win32::Win32Platform platform{nullptr};
  {
    // The form lives in its own scope, so the Data files are read only after it has been
    // destroyed.
    TMainForm form(platform.Get());
    g_boxes.clear();
    UINT_PTR timer = SetTimer(nullptr, 0, 200, AnswerBoxes);
    form.Form.Show();
    // SendMessageW runs the drop handler on this thread and returns when it is done, so the timer
    // can be killed right after.
    SendMessageW(reinterpret_cast<HWND>(form.Form.Handle()), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(MakeDrop({source_ + L"Other.lnk", source_ + L"Tool.exe",
                                                    source_ + L"Отчёт.txt", source_ + L"Папка"})),
                 0);
    KillTimer(nullptr, timer);
    EXPECT_EQ(g_boxes, std::vector<std::string>{});

    std::vector<std::string> roots;
    for (int i = 0; i < form.LinksTree.Items().Count(); ++i) roots.push_back(form.LinksTree.Items().Item(i).Text);
    // The folder adds no root; it brings up the folders page instead.
    EXPECT_EQ(roots, (std::vector<std::string>{"Отчёт.txt", "Tool", "Other"}));
    EXPECT_TRUE(form.FoldersPage.Visible()) << "the folder shows the folders page";
    form.Form.Hide();
  }

  // The shortcut is a byte copy of the dropped one; the others the system reads as made.
  EXPECT_EQ(test_support::ReadBytes(program_ + L"Data\\Other.lnk"), dropped);
  // The same flag is reused for both decodes, each reset to its result.
  bool ok = false;
  auto tool = formats::DecodeShellLink(test_support::ReadBytes(program_ + L"Data\\Tool.lnk"), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(tool.target, Narrow(source_ + L"Tool.exe"));
  auto document = formats::DecodeShellLink(test_support::ReadBytes(program_ + L"Data\\Отчёт.txt.lnk"), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(document.target, Narrow(source_ + L"Отчёт.txt"));
}

}  // namespace
