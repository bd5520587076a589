// The controls of the options window as the user meets them: hints, trees
// with their menus and keys, links, drop-down buttons, fonts and colours,
// driven with real input.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls.h"
#include "framework/form.h"
#include "framework/menu.h"
#include "framework/tree_view.h"
#include "framework/win32/handles.h"
#include "framework/win32/key_names.h"
#include "framework/win32/win32_application.h"
#include "framework/win32/win32_platform.h"
#include "test_support.h"

namespace {

using win32::WindowOf;

// ---- input

INPUT MouseAt(POINT screen, DWORD flags) {
  INPUT in{};
  // Every field the input does not set stays zero, so the event carries no wheel data, no
  // timestamp and no extra info.
  in.type = INPUT_MOUSE;
  // Absolute coordinates run from 0 to 65535 over the primary screen.
  in.mi.dx = static_cast<LONG>((screen.x * 65536 + GetSystemMetrics(SM_CXSCREEN) - 1) / GetSystemMetrics(SM_CXSCREEN));
  in.mi.dy = static_cast<LONG>((screen.y * 65536 + GetSystemMetrics(SM_CYSCREEN) - 1) / GetSystemMetrics(SM_CYSCREEN));
  // MOVE is always set, so a press or release also moves the pointer to the point first.
  in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  return in;
}

void MoveMouse(POINT screen) {
  INPUT in = MouseAt(screen, 0);
  SendInput(1, &in, sizeof(INPUT));
}

void ClickAt(POINT screen, bool right = false) {
  // The move, press and release go in one SendInput call, so no other input can come between them.
  INPUT in[3] = {MouseAt(screen, 0), MouseAt(screen, right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN),
                 MouseAt(screen, right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP)};
  SendInput(3, in, sizeof(INPUT));
}

INPUT Key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  // Delete, Insert, the menu key, and the range from PgUp to Down (which holds PgDn, End, Home and
  // the arrows) are sent as extended keys. Without the flag they could arrive as their
  // numeric-keypad twins.
  if (vk == VK_DELETE || vk == VK_INSERT || vk == VK_APPS || (vk >= VK_PRIOR && vk <= VK_DOWN))
    in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  return in;
}

// Presses the modifiers, taps the key, releases them.
void Type(std::vector<WORD> modifiers, WORD key) {
  // The whole chord goes in one SendInput call, so no other input can come between its keys.
  std::vector<INPUT> in;
  for (WORD m : modifiers) in.push_back(Key(m, false));
  in.push_back(Key(key, false));
  in.push_back(Key(key, true));
  // Modifiers are released in reverse order of pressing. With {Ctrl, Shift} the sequence is Ctrl
  // down, Shift down, key down, key up, Shift up, Ctrl up.
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) in.push_back(Key(*m, true));
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

POINT ScreenOf(HWND hwnd, POINT client) {
  // The client point becomes a screen point, the form SendInput's absolute coordinates need.
  ClientToScreen(hwnd, &client);
  return client;
}

// ---- looking at windows

struct Capture {
  int width = 0, height = 0;
  // Pixels are stored in rows from the top, each row left to right, in the order Grab reads them.
  std::vector<COLORREF> pixels;
  // The index is computed in size_t, so y * width does not overflow int.
  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Counts the pixels in the area that the predicate picks. The area is clipped to the capture, so
  // any part outside it, or an empty area, adds nothing.
  int Count(const std::function<bool(COLORREF)>& pick, RECT area) const {
    int n = 0;
    for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, height); ++y)
      for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, width); ++x) n += pick(At(x, y));
    return n;
  }
};

// What the window shows on the screen now.
// (Read from the window's own device context: the screen's may not have been
// brought up to date yet.)
Capture Grab(HWND hwnd) {
  // Forces the window and its children to paint now, so the copy below sees the current state and
  // not a pending update.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Capture c;
  RECT r;
  // The window rectangle includes the frame. It matches GetWindowDC, whose origin is the window's
  // top-left corner, not the client area's.
  GetWindowRect(hwnd, &r);
  c.width = r.right - r.left;
  c.height = r.bottom - r.top;
  // Releases the window's device context when Grab returns, whatever path it takes.
  struct WholeWindowDc {
    HWND hwnd;
    HDC dc = GetWindowDC(hwnd);
    ~WholeWindowDc() { ReleaseDC(hwnd, dc); }
  } window{hwnd};
  win32::MemoryDc mem(CreateCompatibleDC(window.dc));
  win32::Bitmap bmp(CreateCompatibleBitmap(window.dc, c.width, c.height));
  // The bitmap is selected into the memory context before the copy, and deselected at the end, so
  // it is no longer selected when the bitmap's owner releases it.
  HGDIOBJ old = SelectObject(mem.Get(), bmp.Get());
  BitBlt(mem.Get(), 0, 0, c.width, c.height, window.dc, 0, 0, SRCCOPY);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) c.pixels.push_back(GetPixel(mem.Get(), x, y));
  SelectObject(mem.Get(), old);
  return c;
}

// With STAVLO_SHOTS set to a folder, the window as a bitmap file there.
void SaveShot(HWND hwnd, const wchar_t* name) {
  wchar_t dir[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"STAVLO_SHOTS", dir, MAX_PATH);
  // A zero result means the variable is not set. A result of MAX_PATH or more is the size needed,
  // because the folder did not fit. Either way no shot is saved.
  if (n == 0 || n >= MAX_PATH) return;
  Capture c = Grab(hwnd);
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = c.width;
  // A negative height makes the file's rows run top-down, matching the capture's first row being
  // the window's top.
  info.biHeight = -c.height;
  info.biPlanes = 1;
  info.biBitCount = 32;
  std::string bits;
  for (COLORREF p : c.pixels) {
    // Each COLORREF is written as blue, green, red and a zero fourth byte, the 32-bit pixel order
    // the header declares.
    const char bgra[4] = {static_cast<char>(GetBValue(p)), static_cast<char>(GetGValue(p)),
                          static_cast<char>(GetRValue(p)), 0};
    bits.append(bgra, 4);
  }
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  // The pixel data starts right after the two headers.
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = static_cast<DWORD>(file.bfOffBits + bits.size());
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  // n is the length of the folder name without its terminator, so the name is joined with a single
  // backslash.
  test_support::WriteBytes(std::wstring(dir, n) + L"\\" + name, bytes + bits);
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = L"";
  // Class names longer than the buffer are cut off, so a comparison with a longer name fails.
  GetClassNameW(hwnd, name, 64);
  return name;
}

struct WindowSearch {
  const wchar_t* cls;
  std::vector<HWND> found;
};

BOOL CALLBACK NoteWindow(HWND hwnd, LPARAM p) {
  auto& s = *reinterpret_cast<WindowSearch*>(p);
  // A null class collects every window. Returning TRUE keeps the enumeration going over all of the
  // thread's windows.
  if (!s.cls || ClassOf(hwnd) == s.cls) s.found.push_back(hwnd);
  return TRUE;
}

// The top-level windows of this thread, of a class or all.
std::vector<HWND> ThreadWindows(const wchar_t* cls) {
  WindowSearch search{cls, {}};
  // Only top-level windows of the calling thread are visited, so menus and tooltips of other
  // programs are not counted.
  EnumThreadWindows(GetCurrentThreadId(), &NoteWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int VisibleThreadWindows() {
  int n = 0;
  for (HWND hwnd : ThreadWindows(nullptr)) n += IsWindowVisible(hwnd) ? 1 : 0;
  return n;
}

// The text of the control's tool in a tooltip of the form; empty for none.
std::wstring TipText(HWND form, HWND control, HWND* tooltip = nullptr) {
  // Asks each tooltip window of the thread in turn. The first one that holds a tool for this form
  // and control gives the text.
  for (HWND tip : ThreadWindows(TOOLTIPS_CLASSW)) {
    wchar_t text[512] = L"";
    TOOLINFOW tool{};
    // The V2 size is used so that the structure the tooltip fills matches what it expects.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = form;
    // The tool is looked up by the control's window handle used as its id within the form.
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    // A tooltip that holds no such tool answers zero and is skipped.
    if (!SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) continue;
    tool.lpszText = text;
    // A text buffer of 512 characters is passed, and longer hints are cut off.
    SendMessageW(tip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    if (tooltip) *tooltip = tip;
    return text;
  }
  return {};
}

LOGFONTW FontOf(HWND hwnd) {
  LOGFONTW lf{};
  // The font is read from the control itself through WM_GETFONT, and its description is copied
  // out.
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof lf, &lf);
  return lf;
}

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Returning zero stops the enumeration at the first face found. One match is enough.
  return 0;
}

bool TahomaInstalled() {
  LOGFONTW lf{};
  // DEFAULT_CHARSET with a face name lists that face in every character set, so any installed
  // Tahoma counts.
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpyW(lf.lfFaceName, L"Tahoma");
  bool found = false;
  win32::WindowDc screen(nullptr);
  EnumFontFamiliesExW(screen.Get(), &lf, &NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// ---- popup menus

// The first popup menu that shows while the watch runs: where it was, then
// closed, as a user's Escape would. A menu that never shows is given up on.
struct MenuWatch {
  // Only one watch is live at a time. The timer callback finds it through this pointer, because a
  // thread timer has no window and no user data to carry it.
  static MenuWatch* current;
  RECT shown{};
  int opened = 0;
  UINT_PTR timer = 0;
  // Set when the watch is made, so the five seconds at Tick run from its construction.
  DWORD start = GetTickCount();
  MenuWatch() {
    current = this;
    // A thread timer with no window fires only while messages are dispatched, either in Pump or in
    // a menu's own loop. A menu opened with TrackPopupMenu runs such a loop.
    timer = SetTimer(nullptr, 0, 30, &Tick);
  }
  ~MenuWatch() {
    KillTimer(nullptr, timer);
    // Clearing the pointer makes a tick that is already queued after destruction do nothing.
    current = nullptr;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    MenuWatch* w = current;
    if (!w) return;
    // The popup menu window class. The first visible one is recorded and closed, so each watch
    // counts at most one menu per tick.
    for (HWND menu : ThreadWindows(L"#32768")) {
      if (!IsWindowVisible(menu)) continue;
      GetWindowRect(menu, &w->shown);
      ++w->opened;
      EndMenu();
      return;
    }
    // After five seconds with no menu seen, EndMenu is sent on every tick, so a test whose menu
    // never appears does not hang.
    if (GetTickCount() - w->start > 5000) EndMenu();
  }
};
MenuWatch* MenuWatch::current = nullptr;

// ---- the form

struct OptionsControls : ::testing::Test {
  win32::Win32Platform platform{nullptr};
  fw::Application& app = platform.Get().app;

  void TearDown() override {
    // Keys a failed case may have left down.
    INPUT ups[] = {Key(VK_CONTROL, true), Key(VK_SHIFT, true), Key(VK_MENU, true)};
    SendInput(3, ups, sizeof(INPUT));
    // The form was a local of the test body, which has already returned by the time TearDown runs,
    // so the application's pointer to it is cleared.
    app.MainForm = nullptr;
  }

  // Shows the form in front with the keyboard, as the options window is when
  // the user works in it; its messages go through the program's own loop.
  void ShowInFront(fw::Form& form) {
    app.MainForm = &form;
    form.Show();
    HWND hwnd = reinterpret_cast<HWND>(form.Handle());
    // Brings the form to the front and gives it the keyboard, so the keys the tests send reach its
    // controls.
    SetForegroundWindow(hwnd);
    // Waits up to 200 ms for the form to be in front, then lets 100 ms of messages settle whatever
    // the activation started.
    Pump(200, [&] { return GetForegroundWindow() == hwnd; });
    Pump(100);
  }

  // Runs the program's own message processing until done says yes or ms have passed. It returns
  // true only when done succeeded. The condition is checked before the timeout, so a condition met
  // on the last pass still counts. With ms = 0 exactly one pass runs.
  bool Pump(DWORD ms, const std::function<bool()>& done = [] { return false; }) {
    const DWORD start = GetTickCount();
    for (;;) {
      app.ProcessMessages();
      if (done()) return true;
      if (GetTickCount() - start >= ms) return false;
      // Sleeps for at most 10 ms, waking early when input or a message arrives. This keeps the
      // loop from spinning and keeps timers on time.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
};

// A tree of three nodes, the middle one with two children.
struct SampleTree {
  fw::TreeView& tree;
  fw::TreeNode *alpha, *beta, *gamma, *betaChild;
  // The nodes are added in display order: alpha, beta with its child shown expanded, then gamma.
  // The rows of the tests rely on this layout.
  explicit SampleTree(fw::TreeView& t) : tree(t) {
    alpha = &tree.Items().AddChild();
    alpha->Text = "Альфа";
    beta = &tree.Items().AddChild();
    beta->Text = "Бета";
    beta->Expanded = true;
    betaChild = &beta->AddChild();
    betaChild->Text = "Бета-один";
    gamma = &tree.Items().AddChild();
    gamma->Text = "Гамма";
  }
  HWND Window() const { return WindowOf(tree); }
  // Finds the control's item for a model node. Each item's lParam is read and compared with the
  // node's address. Returns null if no item has it.
  HTREEITEM ItemOf(const fw::TreeNode* node) const {
    HWND hwnd = Window();
    // A depth-first walk with an explicit stack, starting from the first root item.
    std::vector<HTREEITEM> stack{reinterpret_cast<HTREEITEM>(SendMessageW(hwnd, TVM_GETNEXTITEM, TVGN_ROOT, 0))};
    while (!stack.empty()) {
      HTREEITEM item = stack.back();
      stack.pop_back();
      // Handles past the last sibling or child come back null and are skipped.
      if (!item) continue;
      TVITEMW it{};
      it.mask = TVIF_PARAM;
      it.hItem = item;
      SendMessageW(hwnd, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
      if (reinterpret_cast<const fw::TreeNode*>(it.lParam) == node) return item;
      // The next sibling is pushed before the first child, so the child is popped first and the
      // walk goes in display order.
      stack.push_back(reinterpret_cast<HTREEITEM>(SendMessageW(hwnd, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))));
      stack.push_back(reinterpret_cast<HTREEITEM>(SendMessageW(hwnd, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))));
    }
    return nullptr;
  }
  // The text rectangle of the node in the tree's client area.
  RECT TextRect(const fw::TreeNode* node) const {
    HTREEITEM item = ItemOf(node);
    RECT r{};
    // TVM_GETITEMRECT reads the item handle from the start of the RECT it is given and writes the
    // rectangle over it.
    std::memcpy(&r, &item, sizeof item);  // the item goes in the rectangle it fills
    // TRUE asks for the rectangle of the text only, without the lines, button or box to its left.
    SendMessageW(Window(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  POINT OnScreen(const fw::TreeNode* node) const {
    RECT r = TextRect(node);
    // The point aimed at by clicks is the centre of the node's text.
    return ScreenOf(Window(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // The item the control itself has selected, which may differ from the model's selection.
  HTREEITEM Caret() const {
    return reinterpret_cast<HTREEITEM>(SendMessageW(Window(), TVM_GETNEXTITEM, TVGN_CARET, 0));
  }
};

TEST(ShortCutText, NamesKeysWithTheModifiersInOrder) {
  struct Row {
    UINT vk;
    bool ctrl, shift, alt;
    const char* text;
  } rows[] = {
      {'G', true, false, false, "Ctrl+G"},
      {VK_DELETE, false, false, false, "Del"},
      {VK_DELETE, true, true, true, "Ctrl+Shift+Alt+Del"},
      {VK_INSERT, false, true, false, "Shift+Ins"},
      {'7', false, false, true, "Alt+7"},
      {VK_F1, false, false, false, "F1"},
      {VK_F12, true, false, false, "Ctrl+F12"},
      {VK_UP, false, false, false, "Up"},
      {VK_RIGHT, false, false, false, "Right"},
      {VK_HOME, false, false, false, "Home"},
      {VK_END, false, false, false, "End"},
      {VK_RETURN, false, false, false, "Enter"},
      {VK_ESCAPE, false, false, false, "Esc"},
      {VK_TAB, false, true, false, "Shift+Tab"},
      {VK_SPACE, true, false, false, "Ctrl+Space"},
      {VK_BACK, false, false, false, "BkSp"},
      {VK_PRIOR, false, false, false, "PgUp"},
      {VK_NEXT, false, false, false, "PgDn"},
      // A modifier alone names nothing.
      {VK_CONTROL, true, false, false, ""},
      {VK_SHIFT, false, true, false, ""},
  };
  // The key code is printed with a failure, because the row table has no other name for the case.
  for (const Row& row : rows)
    EXPECT_EQ(win32::ShortCutText(row.vk, row.ctrl, row.shift, row.alt), row.text) << "key " << row.vk;
}

TEST_F(OptionsControls, HintedControlsShowTheirHintsAsTooltips) {
  // The form holds a button, a check box, an edit, a label and a combo box inside a tab page. The
  // combo box checks that controls nested in other controls are also found.
  fw::Form form(app, "StavloOptionsHints");
  form.SetBounds({40, 40, 420, 300});
  fw::Button button(&form, "button");
  button.SetCaption("Очистить...");
  button.SetBounds({10, 10, 100, 25});
  button.Hint = "Очистить \"Недавние документы\"";
  fw::CheckBox check(&form, "check");
  check.SetCaption(" Флажок");
  check.SetBounds({10, 40, 200, 20});
  check.Hint = "Ярлыки проверяются при запуске программы, и эта подсказка нарочно длинная, чтобы она "
               "переносилась на несколько строк, а не уходила за край экрана";
  fw::Edit edit(&form, "edit");
  edit.SetBounds({10, 70, 200, 22});
  fw::Label label(&form, "label");
  label.SetCaption("Подпись");
  label.SetBounds({220, 10, 100, 16});
  label.Hint = "Подсказка подписи";
  fw::TabControl tabs(&form, "tabs");
  tabs.SetBounds({10, 100, 380, 150});
  fw::Panel page(&tabs, "page");
  page.SetCaption("Вкладка");
  page.SetBounds({6, 28, 360, 110});
  tabs.AddTab(page);
  fw::ComboBox box(&page, "box");
  box.SetItems({"один", "два"});
  box.SetBounds({10, 10, 200, 200});
  box.Hint = "Доступные цветовые темы";
  form.Realize();
  // Realize builds the model. The controls' windows, and so their tools, exist only after the
  // first Show.
  form.Show();  // the controls' windows come with the first show
  HWND hwnd = reinterpret_cast<HWND>(form.Handle());

  struct Row {
    fw::Control& control;
  } rows[] = {{button}, {check}, {edit}, {label}, {box}};
  HWND tooltip = nullptr;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control.Name());
    // tooltip keeps the last tooltip window found, which is used below for the counts.
    EXPECT_EQ(win32::Narrow(TipText(hwnd, WindowOf(row.control), &tooltip)), row.control.Hint);
  }
  ASSERT_NE(tooltip, nullptr);
  // Four of the five controls have a hint. The edit has none, so it has no tool.
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 4) << "one tooltip holds every hinted control";
  EXPECT_GT(SendMessageW(tooltip, TTM_GETMAXTIPWIDTH, 0, 0), 0) << "long hints must wrap";

  // Hints follow the model: changed, added, taken away.
  button.Hint = "Другая подсказка";
  edit.Hint = "Поле";
  label.Hint.clear();
  for (fw::Control* c : {static_cast<fw::Control*>(&button), static_cast<fw::Control*>(&edit), static_cast<fw::Control*>(&label)})
    app.ControlChanged(*c);
  EXPECT_EQ(TipText(hwnd, WindowOf(button)), L"Другая подсказка");
  EXPECT_EQ(TipText(hwnd, WindowOf(edit)), L"Поле");
  EXPECT_EQ(TipText(hwnd, WindowOf(label)), L"");
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 4);

  // The pointer resting on the combo box on the tab page brings its hint up.
  ShowInFront(form);
  RECT r;
  GetWindowRect(WindowOf(box), &r);
  // The pointer is moved twice, a little apart, so that the tooltip sees movement over the combo
  // box and starts its delay.
  MoveMouse({r.left + 20, r.top + 8});
  Pump(100);
  MoveMouse({r.left + 22, r.top + 9});
  // The timeout is long because the delay before a hint appears can vary from one system to
  // another.
  ASSERT_TRUE(Pump(4000, [&] { return IsWindowVisible(tooltip) != FALSE; })) << "no tooltip came up";
  wchar_t text[256] = L"";
  TOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.lpszText = text;
  // TTM_GETCURRENTTOOLW reports the tool whose hint is showing, so this checks that the combo
  // box's own tool came up.
  ASSERT_TRUE(SendMessageW(tooltip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
  EXPECT_EQ(reinterpret_cast<HWND>(tool.uId), WindowOf(box));
  EXPECT_STREQ(text, L"Доступные цветовые темы");
  // Moves the pointer well away from the form, so that no hint is left pending.
  MoveMouse({600, 700});
}

TEST_F(OptionsControls, TreeStylesFollowTheFlags) {
  fw::Form form(app, "StavloOptionsTreeStyles");
  form.SetBounds({40, 40, 420, 300});
  struct Row {
    bool lines, buttons, hotTrack;
  } rows[] = {{true, true, false}, {false, false, true}, {false, true, false}, {true, false, true}};
  std::vector<std::unique_ptr<fw::TreeView>> trees;
  for (const Row& row : rows) {
    trees.push_back(std::make_unique<fw::TreeView>(&form, "tree"));
    trees.back()->ShowLines = row.lines;
    trees.back()->ShowButtons = row.buttons;
    trees.back()->HotTrack = row.hotTrack;
    // Each tree is placed 100 pixels right of the one before, at x = 10, 110, 210 and 310.
    trees.back()->SetBounds({10 + 100 * static_cast<int>(trees.size() - 1), 10, 90, 200});
  }
  form.Realize();
  form.Show();
  for (size_t i = 0; i < trees.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const LONG_PTR style = GetWindowLongPtrW(WindowOf(*trees[i]), GWL_STYLE);
    EXPECT_EQ((style & TVS_HASLINES) != 0, rows[i].lines);
    // Lines at the root are expected to follow the lines flag too.
    EXPECT_EQ((style & TVS_LINESATROOT) != 0, rows[i].lines);
    EXPECT_EQ((style & TVS_HASBUTTONS) != 0, rows[i].buttons);
    EXPECT_EQ((style & TVS_TRACKSELECT) != 0, rows[i].hotTrack);
  }
}

TEST_F(OptionsControls, ClicksOnATreeSelectBeforeTheHandlersRun) {
  fw::Form form(app, "StavloOptionsTreeClicks");
  form.SetBounds({40, 40, 360, 320});
  fw::TreeView tree(&form, "tree");
  tree.SetBounds({10, 10, 320, 260});
  SampleTree sample(tree);
  // Gives alpha a box, so the row that clicks left of its text can tick it.
  sample.alpha->CheckboxType = 1;
  fw::PopupMenu menu(app);
  menu.Items.Add("Открыть");
  tree.ContextMenu = &menu;
  std::vector<std::string> log;
  auto selectedText = [&] { return tree.Selected() ? tree.Selected()->Text : std::string("-"); };
  // Each handler logs the model's selection at the moment it runs. The expected logs then show
  // both the order of the events and which node was selected.
  tree.OnChange = [&] { log.push_back("change " + selectedText()); };
  tree.OnClick = [&] {
    // The control's own selection agrees with the model's when the handler runs.
    fw::TreeNode* shown = nullptr;
    if (HTREEITEM caret = sample.Caret()) {
      TVITEMW it{};
      it.mask = TVIF_PARAM;
      it.hItem = caret;
      SendMessageW(sample.Window(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
      shown = reinterpret_cast<fw::TreeNode*>(it.lParam);
    }
    log.push_back("click " + selectedText() + (shown == tree.Selected() ? "" : " (control differs)"));
  };
  menu.OnPopup = [&] { log.push_back("popup " + selectedText()); };
  form.Realize();
  ShowInFront(form);
  HWND hwnd = sample.Window();

  struct Row {
    const char* what;
    std::function<POINT()> at;
    bool right;
    std::vector<std::string> log;
  } rows[] = {
      {"left click on a node", [&] { return sample.OnScreen(sample.gamma); }, false,
       {"change Гамма", "click Гамма"}},
      {"left click on a child", [&] { return sample.OnScreen(sample.betaChild); }, false,
       {"change Бета-один", "click Бета-один"}},
      {"left click below the nodes", [&] { return ScreenOf(hwnd, {100, 240}); }, false, {"click Бета-один"}},
      {"left click on the selected node", [&] { return sample.OnScreen(sample.betaChild); }, false,
       {"click Бета-один"}},
      // Left of the text: the node's box (the tree has no images).
      {"left click on a node's box, which ticks it", [&] {
         RECT r = sample.TextRect(sample.alpha);
         // The tree has no images, so the node's box sits just left of its text. Eight pixels to
         // the left lands on it.
         return ScreenOf(hwnd, {r.left - 8, (r.top + r.bottom) / 2});
       }, false, {"click Бета-один"}},
      {"right click on a node", [&] { return sample.OnScreen(sample.alpha); }, true, {"change Альфа", "popup Альфа"}},
      {"right click below the nodes", [&] { return ScreenOf(hwnd, {100, 240}); }, true, {"popup Альфа"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    log.clear();
    const POINT at = row.at();
    MenuWatch watch;
    ClickAt(at, row.right);
    // A right-click row also waits for MenuWatch to see its menu, because the popup handler runs
    // before the menu shows.
    Pump(3000, [&] { return log.size() >= row.log.size() && (!row.right || watch.opened); });
    Pump(100);
    EXPECT_EQ(log, row.log);
    // Only the row that clicks alpha's box should leave it ticked. The box is cleared after each
    // row so the next row starts unticked.
    EXPECT_EQ(sample.alpha->Checked, std::string(row.what).find("ticks") != std::string::npos);
    sample.alpha->Checked = false;
    if (row.right) {
      ASSERT_EQ(watch.opened, 1) << "no menu opened";
      // The context menu from a click opens with its top-left corner at the pointer.
      EXPECT_EQ(watch.shown.left, at.x) << "the menu opens at the pointer";
      EXPECT_EQ(watch.shown.top, at.y);
    }
    // After every row, the control's caret matches the model's selection.
    EXPECT_EQ(sample.Caret(), sample.ItemOf(tree.Selected())) << "the control shows the model's selection";
  }
}

TEST_F(OptionsControls, MenuKeyOpensTheTreesMenuUnderTheSelectedNode) {
  fw::Form form(app, "StavloOptionsTreeMenuKey");
  form.SetBounds({40, 40, 360, 320});
  fw::TreeView tree(&form, "tree");
  tree.SetBounds({10, 10, 320, 260});
  SampleTree sample(tree);
  fw::PopupMenu menu(app);
  menu.Items.Add("Открыть");
  tree.ContextMenu = &menu;
  int popups = 0;
  menu.OnPopup = [&] { ++popups; };
  // Selects beta before the form is shown, so the menu key has a node to open under.
  tree.Select(sample.beta);
  form.Realize();
  ShowInFront(form);
  tree.SetFocus();
  ASSERT_TRUE(tree.Focused());
  struct Row {
    const char* what;
    std::vector<WORD> modifiers;
    WORD key;
  } rows[] = {{"Shift+F10", {VK_SHIFT}, VK_F10}, {"menu key", {}, VK_APPS}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    popups = 0;
    MenuWatch watch;
    Type(row.modifiers, row.key);
    Pump(3000, [&] { return watch.opened > 0; });
    Pump(100);
    ASSERT_EQ(watch.opened, 1) << "no menu opened";
    EXPECT_EQ(popups, 1);
    RECT item = sample.TextRect(sample.beta);
    // The menu is expected at the bottom-left corner of the selected node's text, the point these
    // keys have in place of a pointer.
    const POINT corner = ScreenOf(sample.Window(), {item.left, item.bottom});
    EXPECT_EQ(watch.shown.left, corner.x);
    EXPECT_EQ(watch.shown.top, corner.y);
    EXPECT_EQ(tree.Selected(), sample.beta);
    EXPECT_TRUE(tree.Focused()) << "the tree has the keyboard back after the menu";
  }
}

TEST_F(OptionsControls, KeysTypedInATreeRunShortcutsOrReachOnKeyDown) {
  fw::Form form(app, "StavloOptionsTreeKeys");
  form.SetBounds({40, 40, 360, 320});
  fw::Panel panel(&form, "panel");
  panel.SetBounds({0, 0, 340, 280});
  fw::TreeView tree(&panel, "tree");
  tree.SetBounds({10, 10, 320, 260});
  SampleTree sample(tree);
  std::vector<std::string> log;
  fw::PopupMenu menu(app);
  menu.Items.Add("Перейти", [&] { log.push_back("goto"); }).ShortCut = "Ctrl+G";
  menu.Items.Add("Удалить", [&] { log.push_back("delete"); }).ShortCut = "Del";
  fw::MenuItem& off = menu.Items.Add("Вставить", [&] { log.push_back("insert"); });
  off.ShortCut = "Ins";
  off.Enabled = false;
  tree.ContextMenu = &menu;
  fw::PopupMenu panelMenu(app);
  panelMenu.Items.Add("Удалить всё", [&] { log.push_back("delete all"); }).ShortCut = "Shift+Del";
  panel.ContextMenu = &panelMenu;
  // The modifier keys of a chord reach OnKeyDown too. They are left out, so that each row logs
  // exactly one entry.
  tree.OnKeyDown = [&](uint16_t key) {
    if (key != VK_CONTROL && key != VK_SHIFT) log.push_back("key " + std::to_string(key));
  };
  tree.Select(sample.beta);
  form.Realize();
  ShowInFront(form);
  tree.SetFocus();
  ASSERT_TRUE(tree.Focused());

  struct Row {
    const char* what;
    std::vector<WORD> modifiers;
    WORD key;
    const char* logged;
  } rows[] = {
      {"Ctrl+G", {VK_CONTROL}, 'G', "goto"},
      {"Del", {}, VK_DELETE, "delete"},
      {"Shift+Del, the panel's", {VK_SHIFT}, VK_DELETE, "delete all"},
      {"Ins, whose item is off", {}, VK_INSERT, "key 45"},
      {"Ctrl+Shift+G, no item", {VK_CONTROL, VK_SHIFT}, 'G', "key 71"},
      {"F5, no item", {}, VK_F5, "key 116"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    log.clear();
    Type(row.modifiers, row.key);
    Pump(2000, [&] { return !log.empty(); });
    Pump(100);
    EXPECT_EQ(log, std::vector<std::string>{row.logged});
    // No shortcut or plain key in these rows may move the tree's selection.
    EXPECT_EQ(tree.Selected(), sample.beta) << "the key moved the selection";
  }
}

TEST_F(OptionsControls, LinkLabelLooksLikeALinkAndRunsOnClick) {
  fw::Form form(app, "StavloOptionsLinks");
  form.SetBounds({40, 40, 420, 300});
  fw::Label link(&form, "link");
  link.SetCaption("Домашняя страница");
  link.Link = true;
  link.SetBounds({10, 10, 200, 16});
  int clicks = 0;
  link.OnClick = [&] { ++clicks; };
  fw::Label plain(&form, "plain");
  // A CR LF pair in the caption puts the text on two lines, which the checks below look for.
  plain.SetCaption("Обычная подпись\r\nв две строки");
  plain.SetBounds({10, 40, 200, 30});
  fw::TabControl tabs(&form, "tabs");
  tabs.SetBounds({10, 80, 380, 150});
  fw::Panel page(&tabs, "page");
  page.SetCaption("Вкладка");
  page.SetBounds({6, 28, 360, 110});
  tabs.AddTab(page);
  fw::Label onTab(&page, "onTab");
  onTab.SetCaption("На вкладке");
  onTab.SetBounds({10, 10, 200, 16});
  form.Realize();
  ShowInFront(form);
  SaveShot(reinterpret_cast<HWND>(form.Handle()), L"links.bmp");

  EXPECT_TRUE(FontOf(WindowOf(link)).lfUnderline);
  EXPECT_FALSE(FontOf(WindowOf(plain)).lfUnderline);
  // A link is drawn in pure blue. More than 20 pixels of that colour means its text is showing.
  auto blue = [](COLORREF c) { return c == RGB(0, 0, 255); };
  const Capture linkShot = Grab(WindowOf(link)), plainShot = Grab(WindowOf(plain));
  EXPECT_GT(linkShot.Count(blue, {0, 0, linkShot.width, linkShot.height}), 20) << "the link is not blue";
  EXPECT_EQ(plainShot.Count(blue, {0, 0, plainShot.width, plainShot.height}), 0);

  // Both lines of the plain label show, on the window's colour.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  auto ink = [&](COLORREF c) { return c != face; };
  EXPECT_EQ(plainShot.At(plainShot.width - 1, 0), face);
  // The first line is looked for in rows 0 to 12 and the second from row 15 down. Each must have
  // more than 10 pixels that are not the window colour.
  EXPECT_GT(plainShot.Count(ink, {0, 0, plainShot.width, 13}), 10) << "no first line";
  EXPECT_GT(plainShot.Count(ink, {0, 15, plainShot.width, plainShot.height}), 10) << "no second line";
  // The label on the tab page takes the page's colour.
  const Capture tabShot = Grab(WindowOf(tabs)), onTabShot = Grab(WindowOf(onTab));
  // The label's top-right pixel, which is background, must match a pixel of the tab page 10 pixels
  // above the bottom of the tab control, halfway across it.
  EXPECT_EQ(onTabShot.At(onTabShot.width - 1, 0), tabShot.At(tabShot.width / 2, tabShot.height - 10));

  // The hand over the link, and a click on it runs its OnClick.
  RECT r;
  GetWindowRect(WindowOf(link), &r);
  MoveMouse({r.left + 20, r.top + 8});
  // Cursor changes reach the thread only when the pointer's move is handled, so the check waits
  // for them in Pump.
  Pump(300, [] { return GetCursor() == LoadCursorW(nullptr, IDC_HAND); });
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  ClickAt({r.left + 20, r.top + 8});
  Pump(2000, [&] { return clicks > 0; });
  EXPECT_EQ(clicks, 1);
  MoveMouse({600, 700});
}

TEST_F(OptionsControls, DropDownButtonShowsAnArrowAndOpensItsMenuBelowItself) {
  fw::Form form(app, "StavloOptionsDropDown");
  form.SetBounds({40, 40, 420, 300});
  fw::PopupMenu menu(app);
  menu.Items.Add("Из файла...");
  menu.Items.Add("Из папки...");
  fw::Button drop(&form, "drop");
  drop.SetCaption("Добавить");
  drop.SetBounds({10, 10, 100, 25});
  drop.DropDown = &menu;
  int clicks = 0;
  drop.OnClick = [&] { ++clicks; };
  fw::Button plain(&form, "plain");
  plain.SetCaption("Добавить");
  plain.SetBounds({120, 10, 100, 25});
  form.Realize();
  ShowInFront(form);
  SaveShot(reinterpret_cast<HWND>(form.Handle()), L"dropdown.bmp");

  wchar_t caption[64] = L"";
  GetWindowTextW(WindowOf(drop), caption, 64);
  EXPECT_STREQ(caption, L"Добавить");
  // The arrow: dark pixels right of the caption, narrowing downwards; the
  // caption still in the middle.
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  auto dark = [&](COLORREF c) { return c == text; };
  const Capture dropShot = Grab(WindowOf(drop)), plainShot = Grab(WindowOf(plain));
  // The arrow is looked for in a strip from 18 to 4 pixels left of the button's right edge, with 4
  // pixels left clear at the top and bottom.
  const RECT arrowArea{dropShot.width - 18, 4, dropShot.width - 4, dropShot.height - 4};
  EXPECT_GE(dropShot.Count(dark, arrowArea), 10) << "no arrow";
  EXPECT_EQ(plainShot.Count(dark, arrowArea), 0);
  // The caption is checked between 20 pixels from the left and 24 from the right, so the arrow's
  // strip is not counted as caption.
  EXPECT_GE(dropShot.Count(dark, {20, 4, dropShot.width - 24, dropShot.height - 4}), 20) << "no caption";
  std::vector<int> widths;
  for (int y = arrowArea.top; y < arrowArea.bottom; ++y)
    if (int n = dropShot.Count(dark, {arrowArea.left, y, arrowArea.right, y + 1})) widths.push_back(n);
  ASSERT_GE(widths.size(), 3u);
  for (size_t i = 1; i < widths.size(); ++i) EXPECT_LT(widths[i], widths[i - 1]) << "the arrow points down";

  RECT r;
  GetWindowRect(WindowOf(drop), &r);
  MenuWatch watch;
  ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  Pump(3000, [&] { return watch.opened > 0; });
  Pump(100);
  ASSERT_EQ(watch.opened, 1) << "no menu opened";
  // The menu drops from the bottom-left corner of the button.
  EXPECT_EQ(watch.shown.left, r.left);
  EXPECT_EQ(watch.shown.top, r.bottom);
  EXPECT_EQ(clicks, 0) << "a drop-down button opens its menu instead";
}

TEST_F(OptionsControls, PagesUseTahomaAndEditsTakeNoMoreThanTheirLength) {
  fw::Form form(app, "StavloOptionsFonts");
  form.SetBounds({40, 40, 420, 300});
  fw::Label header(&form, "header");
  header.Header = true;
  header.SetCaption("Настройки");
  header.SetBounds({0, 0, 356, 35});
  fw::CheckBox check(&form, "check");
  check.SetCaption(" Показывать подменю \"Недавние документы\"");
  check.SetBounds({18, 50, 320, 20});
  fw::Edit edit(&form, "edit");
  edit.MaxLength = 5;
  edit.SetBounds({18, 80, 200, 22});
  form.Realize();
  ShowInFront(form);
  SaveShot(reinterpret_cast<HWND>(form.Handle()), L"fonts.bmp");

  const LOGFONTW page = FontOf(WindowOf(check));
  if (TahomaInstalled()) {
    win32::WindowDc screen(nullptr);
    EXPECT_STREQ(page.lfFaceName, L"Tahoma");
    // The expected height is 8 points at the screen's resolution. At 96 dpi, MulDiv(8, 96, 72)
    // rounds 10.67 to 11, so the height is -11. The negative sign asks for the character height
    // rather than the cell height.
    EXPECT_EQ(page.lfHeight, -MulDiv(8, GetDeviceCaps(screen.Get(), LOGPIXELSY), 72));
  } else {
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof ncm;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    // Without Tahoma, the pages are expected to fall back to the system's message font.
    EXPECT_STREQ(page.lfFaceName, ncm.lfMessageFont.lfFaceName);
  }
  // The edit uses the same font as the page's other controls.
  EXPECT_EQ(FontOf(WindowOf(edit)).lfHeight, page.lfHeight);
  // The longest captions of the options window fit their boxes beside the
  // box and its gap.
  struct Fit {
    const wchar_t* caption;
    int width;
  } fits[] = {
      {L" Минимизация окон по SHIFT+CTRL+левая кнопка мыши", 310},
      {L" Вызывать по левому клику на иконке в SystemTray", 310},
      {L" Не показывать подменю если список документов пуст", 320},
      {L" Показывать программы во второй части меню  ", 300},
  };
  {
    win32::WindowDc dc(WindowOf(check));
    HGDIOBJ old = SelectObject(dc.Get(), reinterpret_cast<HFONT>(SendMessageW(WindowOf(check), WM_GETFONT, 0, 0)));
    for (const Fit& fit : fits) {
      SIZE size{};
      GetTextExtentPoint32W(dc.Get(), fit.caption, lstrlenW(fit.caption), &size);
      // Each caption's width plus the system's check box width and a 6-pixel gap must fit within
      // the width given.
      EXPECT_LE(size.cx + GetSystemMetrics(SM_CXMENUCHECK) + 6, fit.width) << win32::Narrow(fit.caption);
    }
    SelectObject(dc.Get(), old);
  }

  HWND editWnd = WindowOf(edit);
  // MaxLength reaches the control as its text limit.
  EXPECT_EQ(SendMessageW(editWnd, EM_GETLIMITTEXT, 0, 0), 5);
  edit.SetFocus();
  // The letters are typed without Shift, so they come out in lower case. Of the seven, the control
  // keeps only the first five.
  for (WORD key : {'A', 'B', 'C', 'D', 'E', 'F', 'G'}) Type({}, key);
  Pump(2000, [&] { return edit.Text().size() >= 5; });
  Pump(100);
  EXPECT_EQ(edit.Text(), "abcde");
}

TEST_F(OptionsControls, MenuAfterMenuLeavesNoHandlesBehind) {
  fw::Form form(app, "StavloOptionsHandles");
  form.SetBounds({40, 40, 360, 320});
  fw::TreeView tree(&form, "tree");
  tree.SetBounds({10, 10, 320, 200});
  SampleTree sample(tree);
  fw::PopupMenu menu(app);
  menu.Items.Add("Открыть").ShortCut = "Enter";
  menu.Items.AddSeparator();
  menu.Items.Add("Удалить").ShortCut = "Del";
  tree.ContextMenu = &menu;
  fw::Button drop(&form, "drop");
  drop.SetCaption("Ещё");
  drop.SetBounds({10, 220, 100, 25});
  drop.DropDown = &menu;
  drop.Hint = "Ещё действия";
  form.Realize();
  ShowInFront(form);
  RECT r;
  GetWindowRect(WindowOf(drop), &r);
  const POINT button{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // Odd rounds left-click the drop-down button. Even rounds right-click a node: gamma when i is a
  // multiple of 3, alpha otherwise. So rounds 0, 1 and 2 go to gamma, the button and alpha.
  auto cycle = [&](int i) {
    MenuWatch watch;
    ClickAt(i % 2 ? button : sample.OnScreen(i % 3 ? sample.alpha : sample.gamma), i % 2 == 0);
    Pump(3000, [&] { return watch.opened > 0; });
    Pump(30);
    return watch.opened;
  };
  // The first two rounds open one menu of each kind before the counts are taken, so anything built
  // once and kept is already in the baseline.
  ASSERT_EQ(cycle(0), 1);  // caches fill once
  ASSERT_EQ(cycle(1), 1);
  const int handles = win32::LiveHandles().Total();
  const int windows = static_cast<int>(ThreadWindows(nullptr).size());
  const int visible = VisibleThreadWindows();
  const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  int opened = 0;
  // Thirty rounds alternate between both paths to the same menu. Each must open exactly one menu.
  for (int i = 0; i < 30; ++i) opened += cycle(i);
  EXPECT_EQ(opened, 30);
  EXPECT_EQ(win32::LiveHandles().Total(), handles);
  EXPECT_EQ(static_cast<int>(ThreadWindows(nullptr).size()), windows);
  EXPECT_EQ(VisibleThreadWindows(), visible) << "a window of a menu stays on screen";
  // Only where the system counts (Wine says 0 throughout).
  if (gdi > 0) {
    // A margin of two objects is allowed over the baseline, not growth with the number of rounds.
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi + 2);
  }
  if (user > 0) {
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), user + 2);
  }
}

}  // namespace
