// The Win32 backend against the real system.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "framework/controls.h"
#include "framework/form.h"
#include "framework/menu.h"
#include "framework/timer.h"
#include "framework/tray_icon.h"
#include "framework/win32/handles.h"
#include "framework/win32/win32_application.h"
#include "framework/win32/win32_platform.h"

namespace {

// Builds a path in the user's temp folder; GetTempPathW's result already ends with a backslash, so
// the name is simply appended.
std::wstring TempFile(const wchar_t* name) {
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  return std::wstring(dir) + name;
}

// Returns "<missing>" when the file cannot be opened, so a comparison with expected text fails
// readably. A single ReadFile call of at most 4096 bytes is enough for the short contents these
// tests write.
std::string ReadAll(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  char buf[4096];
  DWORD n = 0;
  ReadFile(h, buf, sizeof buf, &n, nullptr);
  CloseHandle(h);
  return std::string(buf, n);
}

// Every test gets a fresh platform. app and os are references into what platform.Get() returns, so
// platform must be declared, and therefore built, before them.
struct Win32Backend : ::testing::Test {
  win32::Win32Platform platform{nullptr};
  fw::Application& app = platform.Get().app;
  fw::Os& os = platform.Get().os;
};

TEST_F(Win32Backend, LibraryCallLoadsLooksUpCallsAndUnloads) {
  // GetCurrentProcessId takes no arguments, hence LibArg::None(). Its result is checked against
  // the same call made directly.
  auto pid = os.CallLibrary("kernel32.dll", "GetCurrentProcessId", fw::LibArg::None());
  ASSERT_TRUE(pid.has_value());
  EXPECT_EQ(*pid, GetCurrentProcessId());
  // "Привет" is six letters: 12 bytes in UTF-8 but 6 UTF-16 units, so a result of 6 shows the text
  // was converted before the call.
  auto len = os.CallLibrary("kernel32.dll", "lstrlenW", fw::LibArg::Text("Привет"));
  ASSERT_TRUE(len.has_value());
  EXPECT_EQ(*len, 6u);  // passed as UTF-16
  // A missing library and a missing export both yield an empty optional, not a value.
  EXPECT_FALSE(os.CallLibrary("no-such-library.dll", "Anything", fw::LibArg::None()).has_value());
  EXPECT_FALSE(os.CallLibrary("kernel32.dll", "NoSuchExport", fw::LibArg::None()).has_value());
  // A library that was not loaded before is gone again after the call.
  // (DwmIsCompositionEnabled writes one BOOL through its pointer: the text's buffer holds it.)
  ASSERT_EQ(GetModuleHandleW(L"dwmapi.dll"), nullptr);
  // The backend's own count of library handles, so the call below can be shown to release what it
  // loaded.
  int before = win32::LiveHandles().libraries;
  EXPECT_TRUE(os.CallLibrary("dwmapi.dll", "DwmIsCompositionEnabled", fw::LibArg::Text("four")).has_value());
  EXPECT_EQ(GetModuleHandleW(L"dwmapi.dll"), nullptr);
  EXPECT_EQ(win32::LiveHandles().libraries, before);
}

TEST_F(Win32Backend, AtomicWriteReplacesWholeOrNotAtAll) {
  std::wstring path = TempFile(L"stavlo-atomic-test.ini");
  std::string utf8 = win32::Narrow(path);
  // Clears a read-only flag and file that an earlier run may have left behind, so the first write
  // starts from no file.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path.c_str());
  ASSERT_TRUE(os.WriteFileAtomic(utf8, "first"));
  EXPECT_EQ(ReadAll(path), "first");
  ASSERT_TRUE(os.WriteFileAtomic(utf8, "second, longer"));
  EXPECT_EQ(ReadAll(path), "second, longer");
  // No sibling named path plus ".new~" is left behind after a successful write.
  EXPECT_EQ(GetFileAttributesW((path + L".new~").c_str()), INVALID_FILE_ATTRIBUTES);
  auto back = os.ReadFile(utf8, 1 << 20);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, "second, longer");
  // Under a 5-byte limit, the 14-byte "second, longer" is refused; the 1 << 20 limit above is one
  // MiB.
  EXPECT_FALSE(os.ReadFile(utf8, 5).has_value()) << "larger than allowed";

  // A read-only target makes the write fail, and the old content stays whole.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(os.WriteFileAtomic(utf8, "third"));
  EXPECT_EQ(ReadAll(path), "second, longer");
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path.c_str());
  // A write into a folder that does not exist fails instead of creating it.
  EXPECT_FALSE(os.WriteFileAtomic(win32::Narrow(TempFile(L"no-such-folder\\x.ini")), "x"));
}

TEST_F(Win32Backend, FormMirrorsItsControlsBothWays) {
  fw::Form form(app, "StavloBackendTest");
  form.SetCaption("Проверка");
  form.SetBounds({30, 40, 300, 200});
  form.AlwaysOnTop = true;
  form.AcceptFiles = true;
  form.SystemMenuOnly = true;
  form.FixedSize = true;
  fw::CheckBox check(&form, "check");
  check.SetCaption("Флажок");
  check.SetBounds({10, 10, 150, 20});
  fw::ComboBox box(&form, "box");
  box.SetItems({"один", "два"});
  box.SetBounds({10, 40, 150, 100});
  int clicks = 0;
  check.OnClick = [&] { ++clicks; };
  form.Realize();
  // On this backend, the opaque Handle() value is the HWND.
  HWND hwnd = reinterpret_cast<HWND>(form.Handle());
  ASSERT_TRUE(IsWindow(hwnd));
  wchar_t text[64];
  GetWindowTextW(hwnd, text, 64);
  EXPECT_STREQ(text, L"Проверка");
  LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  EXPECT_TRUE(ex & WS_EX_ACCEPTFILES);
  LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  // SystemMenuOnly and FixedSize appear as a missing minimize box and a missing sizing frame.
  EXPECT_FALSE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(IsWindowVisible(hwnd));
  // A form never shown has no control windows; what changed meanwhile is
  // there when they are made.
  EXPECT_EQ(win32::WindowOf(check), nullptr);
  EXPECT_EQ(win32::WindowOf(box), nullptr);
  // The index is set while the combo box has no window yet; after Show, CB_GETCURSEL returning 1
  // proves it was applied.
  box.SetItemIndex(1);
  form.Show();
  EXPECT_TRUE(IsWindowVisible(hwnd));
  HWND checkWnd = win32::WindowOf(check);
  HWND boxWnd = win32::WindowOf(box);
  ASSERT_TRUE(checkWnd && boxWnd);
  EXPECT_TRUE(IsWindowVisible(checkWnd));
  EXPECT_EQ(SendMessageW(boxWnd, CB_GETCURSEL, 0, 0), 1);

  // Clicks through the real button, so both Checked() and OnClick must follow the system's click.
  SendMessageW(checkWnd, BM_CLICK, 0, 0);
  EXPECT_TRUE(check.Checked());
  EXPECT_EQ(clicks, 1);
  // The opposite direction: a change made in the framework reaches the window.
  check.SetChecked(false);
  EXPECT_EQ(SendMessageW(checkWnd, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  box.SetItemIndex(0);
  EXPECT_EQ(SendMessageW(boxWnd, CB_GETCURSEL, 0, 0), 0);

  form.DisableCloseCommand();
  UINT state = GetMenuState(GetSystemMenu(hwnd, FALSE), SC_CLOSE, MF_BYCOMMAND);
  EXPECT_TRUE(state & MF_GRAYED);
  // The close box no longer closes it.
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(app.Terminated());
  form.Hide();
  EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST_F(Win32Backend, FunctionKeyChoosesTheMainMenuItemItNames) {
  fw::Form form(app, "StavloShortCutTest");
  form.SetBounds({30, 40, 300, 200});
  fw::CheckBox check(&form, "check");
  check.SetBounds({10, 10, 150, 20});
  int help = 0, other = 0;
  fw::MenuItem& menu = form.MainMenu.Add("Справка");
  menu.Add(" Помощь", [&] { ++help; }).ShortCut = "F1";
  menu.Add(" Другое", [&] { ++other; });
  form.Realize();
  app.MainForm = &form;
  form.Show();
  HWND checkWnd = win32::WindowOf(check);
  struct Case {
    bool shown;
    WPARAM key;
    int help;
  } cases[] = {{true, VK_F1, 1}, {true, VK_F2, 0}, {false, VK_F1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "shown " << c.shown << " key " << c.key);
    help = 0;
    if (c.shown) form.Show(); else form.Hide();
    // Pressed in a control of the window, as a user would.
    PostMessageW(checkWnd, WM_KEYDOWN, c.key, 1);
    app.ProcessMessages();
    EXPECT_EQ(help, c.help);
  }
  EXPECT_EQ(other, 0);
  // Reset before the local form is destroyed.
  app.MainForm = nullptr;
}

TEST_F(Win32Backend, FilterSeesRegisteredMessagesAndDelayRunsTimers) {
  fw::Form form(app, "StavloBackendTest2");
  form.Realize();
  // The id must match the system's registration of the same string.
  uint32_t id = app.RegisterMessage("MIDMOUSE");
  EXPECT_EQ(id, RegisterWindowMessageW(L"MIDMOUSE"));
  int seen = 0;
  app.OnMessage = [&](const fw::Message& m, bool&) {
    if (m.msg == id) ++seen;
  };
  fw::Timer timer(app);
  int fired = 0;
  // The handler disables the timer on its first tick, so fired stays 1, although 300 ms would
  // allow about six 50 ms ticks.
  timer.SetInterval(50);
  timer.OnTimer = [&] {
    ++fired;
    timer.SetEnabled(false);
  };
  timer.SetEnabled(true);
  app.Post(form.Handle(), id, 0, 0);
  DWORD start = GetTickCount();
  // Delay must keep pumping messages for at least 300 ms, so both the posted message and the timer
  // reach their handlers.
  app.Delay(300);
  EXPECT_GE(GetTickCount() - start, 300u);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(fired, 1);
}

}  // namespace

namespace {

// A thread timer with no window. It kills itself so it fires once, then EndMenu ends the open menu
// so Popup returns.
void CALLBACK EndMenuSoon(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  EndMenu();
}

TEST_F(Win32Backend, TrayIconAndMenusKeepNoHandlesTheyNoLongerUse) {
  fw::Form owner(app, "StavloBackendTest3");
  owner.Realize();
  app.MainForm = &owner;
  fw::ImageList images;
  fw::Image dot;
  for (int i = 0; i < 16; ++i) dot.At(i, i) = 0xFF204080;
  images.Add(dot);
  images.Add(dot);
  // Baseline of every handle the backend counts, taken after the images exist.
  const int before = win32::LiveHandles().Total();
  {
    fw::TrayIcon tray(app);
    tray.Images = &images;
    tray.SetHint("Stavlo");
    tray.SetVisible(true);
    // Fifty alternating image changes, each of which replaces the tray's icon.
    for (int i = 0; i < 50; ++i) tray.SetImageIndex(i % 2);
    EXPECT_EQ(win32::LiveHandles().icons, 1) << "one icon for the tray at a time";
    tray.ShowBalloon({"Stavlo", "Проверка", fw::BalloonIcon::Info, 10});
    tray.HideBalloon();
  }
  // Leaving the scope destroys the tray, so the total returns to the baseline.
  EXPECT_EQ(win32::LiveHandles().Total(), before);

  fw::PopupMenu menu(app);
  menu.Images = &images;
  menu.Items.Add(" Первый").ImageIndex = 0;
  menu.Items.AddSeparator();
  fw::MenuItem& group = menu.Items.Add(" Группа");
  group.Add(" Вложенный").ImageIndex = 1;
  // Leave the modal menu from inside it, as a user's Escape would.
  for (int round = 0; round < 3; ++round) {
    // Each round arms a 150 ms one-shot timer and opens the menu. Popup blocks until EndMenuSoon
    // ends it, and three rounds show that nothing piles up from one popup to the next.
    SetTimer(nullptr, 0, 150, &EndMenuSoon);
    menu.Popup({100, 100});
  }
  EXPECT_EQ(win32::LiveHandles().Total(), before);
  app.MainForm = nullptr;
}

}  // namespace
