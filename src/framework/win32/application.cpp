// The Win32 application: the message loop with its filter, timers, forms and
// their controls, tray icons and popup menus.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "framework/controls.h"
#include "framework/form.h"
#include "framework/guard.h"
#include "framework/image_list.h"
#include "framework/menu.h"
#include "framework/timer.h"
#include "framework/tray_icon.h"
#include "framework/win32/handles.h"
#include "framework/win32/images.h"
#include "framework/win32/menu_anchor.h"
#include "framework/win32/popup_menus.h"
#include "framework/win32/win32_application.h"
#include "framework/win32/win32_platform.h"

namespace win32 {
namespace {

constexpr UINT kTrayCallback = WM_APP + 1;
constexpr UINT kPrepareMenu = WM_APP + 2;
// On the anchor window: a prepared menu that never came is given up.
constexpr UINT_PTR kPreparedMenuTimer = 1;
constexpr UINT kLongestPreparationMs = 2000;
constexpr wchar_t kUtilityClass[] = L"StavloUtility";

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

}  // namespace

struct TrayPeer : fw::Peer {
  UINT id = 0;
  bool added = false;
  Icon icon;
  int iconIndex = -2;
  uint64_t iconGeneration = 0;
  std::optional<fw::Balloon> shownBalloon;
};

Win32Application::Win32Application() : threadId_(GetCurrentThreadId()) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &Win32Application::UtilityProc;
  wc.hInstance = Instance();
  wc.lpszClassName = kUtilityClass;
  RegisterClassExW(&wc);
  // A hidden top-level window, not a message-only one: the shell broadcasts
  // "TaskbarCreated" only to top-level windows.
  utility_ = CreateWindowExW(WS_EX_TOOLWINDOW, kUtilityClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                             nullptr, Instance(), this);
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
  // Measures and draws the owner-drawn items of the menus it owns, as the utility window does.
  anchor_ = std::make_unique<MenuAnchor>(utility_, &Win32Application::UtilityProc, this);
  // The application's default error report, under its title.
  OnException = [this](const std::string& text) {
    MessageBoxW(nullptr, Wide(text).c_str(), Wide(Title).c_str(), MB_ICONERROR | MB_OK | MB_TASKMODAL);
  };
}

Win32Application::~Win32Application() {
  prepared_.reset();  // these two hold the anchor
  typedHold_.reset();
  anchor_.reset();
  for (auto& [id, timer] : timers_) KillTimer(utility_, id);
  if (utility_) DestroyWindow(utility_);
}

uint32_t Win32Application::RegisterMessage(const std::string& name) {
  return RegisterWindowMessageW(Wide(name).c_str());
}

bool Win32Application::Post(uintptr_t window, uint32_t msg, uintptr_t wParam,
                                   intptr_t lParam) {
  if (window == 0) return PostThreadMessageW(threadId_, msg, wParam, lParam) != FALSE;
  return PostMessageW(reinterpret_cast<HWND>(window), msg, wParam, lParam) != FALSE;
}

void Win32Application::FilterSent(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  bool queued = dispatching_ && dispatching_->hwnd == hwnd && dispatching_->message == msg;
  if (!queued) Filter({reinterpret_cast<uintptr_t>(hwnd), msg, wp, lp});
}

void Win32Application::FilterPostedElsewhere(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // While a menu is open its loop takes the messages, and nothing else is handled.
  if (InSendMessage() || menuOpen_) return;
  FilterSent(hwnd, msg, wp, lp);
}

// A function key named as the shortcut of a main-menu item chooses that item.
bool Win32Application::ShortCutKey(const MSG& m) {
  if (m.wParam < VK_F1 || m.wParam > VK_F12) return false;
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0) return false;
  fw::MenuItem* item = MainForm->MainMenu.FindShortCut("F" + std::to_string(m.wParam - VK_F1 + 1));
  if (!item) return false;
  // As a click on the item: an error goes to the application's report.
  try {
    item->Click();
  } catch (...) {
    ReportException();
  }
  return true;
}

namespace {

// Enter or Escape in a combo box whose list is open only close the list, as
// in a system dialog; the window's default button must not see them.
bool ClosesDroppedList(const MSG& m) {
  if (m.message != WM_KEYDOWN || (m.wParam != VK_RETURN && m.wParam != VK_ESCAPE)) return false;
  for (HWND w = m.hwnd; w; w = GetParent(w)) {
    wchar_t cls[16] = L"";
    GetClassNameW(w, cls, 16);
    if (lstrcmpiW(cls, L"ComboBox") == 0) return SendMessageW(w, CB_GETDROPPEDSTATE, 0, 0) != 0;
  }
  return false;
}

}  // namespace

void Win32Application::Dispatch(MSG& m) {
  Filter({reinterpret_cast<uintptr_t>(m.hwnd), m.message, m.wParam, m.lParam});
  const MSG* outer = dispatching_;
  dispatching_ = &m;
  struct Restore {
    const MSG*& slot;
    const MSG* value;
    ~Restore() { slot = value; }
  } restore{dispatching_, outer};
  // Tab, Enter and Escape in the options window work as in a dialog.
  if (MainForm && MainForm->Realized() && MainForm->Visible()) {
    HWND main = reinterpret_cast<HWND>(MainForm->Handle());
    if (m.message == WM_KEYDOWN && (m.hwnd == main || IsChild(main, m.hwnd)) && ShortCutKey(m)) return;
    // Shift+F10 asks for the context menu as the menu key does; Wine's
    // controls leave it unanswered.
    if (m.message == WM_SYSKEYDOWN && m.wParam == VK_F10 && !(HIWORD(m.lParam) & KF_ALTDOWN) &&
        GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0 && IsChild(main, m.hwnd)) {
      SendMessageW(m.hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m.hwnd), -1);
      return;
    }
    if (!ClosesDroppedList(m) && IsDialogMessageW(main, &m)) return;
  }
  TranslateMessage(&m);
  DispatchMessageW(&m);
}

void Win32Application::Run() {
  MSG m;
  while (!Terminated()) {
    BOOL r = GetMessageW(&m, nullptr, 0, 0);
    if (r <= 0) break;
    Dispatch(m);
  }
}

void Win32Application::ProcessMessages() {
  MSG m;
  while (!Terminated() && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      Terminate();
      break;
    }
    Dispatch(m);
  }
}

uint32_t Win32Application::TickCount() { return GetTickCount(); }

void Win32Application::WaitForWork(uint32_t until) {
  int32_t left = static_cast<int32_t>(until - GetTickCount());
  if (left <= 0) return;
  MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left < 50 ? left : 50), QS_ALLINPUT,
                              MWMO_INPUTAVAILABLE);
}

void Win32Application::WakeUp() { PostThreadMessageW(threadId_, WM_NULL, 0, 0); }

// ---- timers

void Win32Application::TimerChanged(fw::Timer& timer) {
  UINT_PTR id = 0;
  for (auto& [k, t] : timers_)
    if (t == &timer) id = k;
  if (timer.Enabled()) {
    if (!id) id = nextTimerId_++;
    timers_[id] = &timer;
    SetTimer(utility_, id, timer.Interval() ? timer.Interval() : 1, nullptr);
  } else if (id) {
    KillTimer(utility_, id);
    timers_.erase(id);
  }
}

void Win32Application::TimerDestroyed(fw::Timer& timer) {
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->second == &timer) {
      KillTimer(utility_, it->first);
      timers_.erase(it);
      return;
    }
  }
}

// ---- tray icons

void Win32Application::TrayChanged(fw::TrayIcon& tray) {
  auto* peer = fw::PeerAs<TrayPeer>(tray.peer);
  if (!peer) {
    tray.peer = std::make_unique<TrayPeer>();
    peer = fw::PeerAs<TrayPeer>(tray.peer);
    peer->id = nextTrayId_++;
    trays_[peer->id] = &tray;
  }
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof(nid);
  nid.hWnd = utility_;
  nid.uID = peer->id;
  if (!tray.Visible()) {
    if (peer->added) Shell_NotifyIconW(NIM_DELETE, &nid);
    peer->added = false;
    peer->shownBalloon.reset();
    return;
  }
  const fw::Image* image = tray.Images ? tray.Images->Get(tray.ImageIndex()) : nullptr;
  uint64_t generation = tray.Images ? tray.Images->Generation() : 0;
  if (peer->iconIndex != tray.ImageIndex() || peer->iconGeneration != generation) {
    // At the system's small-icon size, which grows with its DPI.
    peer->icon = image ? MakeIcon(*image, GetSystemMetrics(SM_CXSMICON)) : Icon();
    peer->iconIndex = tray.ImageIndex();
    peer->iconGeneration = generation;
  }
  nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  nid.uCallbackMessage = kTrayCallback;
  nid.hIcon = peer->icon.Get();
  lstrcpynW(nid.szTip, Wide(tray.Hint()).c_str(), ARRAYSIZE(nid.szTip));
  const auto& balloon = tray.CurrentBalloon();
  bool balloonChanged = balloon.has_value() != peer->shownBalloon.has_value() ||
                        (balloon && (balloon->title != peer->shownBalloon->title ||
                                     balloon->text != peer->shownBalloon->text));
  if (balloonChanged) {
    nid.uFlags |= NIF_INFO;
    if (balloon) {
      lstrcpynW(nid.szInfoTitle, Wide(balloon->title).c_str(), ARRAYSIZE(nid.szInfoTitle));
      lstrcpynW(nid.szInfo, Wide(balloon->text).c_str(), ARRAYSIZE(nid.szInfo));
      nid.uTimeout = static_cast<UINT>(balloon->timeoutSeconds) * 1000;
      static const DWORD kFlags[] = {NIIF_NONE, NIIF_INFO, NIIF_WARNING, NIIF_ERROR};
      nid.dwInfoFlags = kFlags[static_cast<int>(balloon->icon)];
    }
    peer->shownBalloon = balloon;
  }
  if (!peer->added) {
    peer->added = Shell_NotifyIconW(NIM_ADD, &nid) != FALSE;
  } else {
    Shell_NotifyIconW(NIM_MODIFY, &nid);
  }
}

void Win32Application::TrayDestroyed(fw::TrayIcon& tray) {
  auto* peer = fw::PeerAs<TrayPeer>(tray.peer);
  if (!peer) return;
  if (peer->added) {
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof(nid);
    nid.hWnd = utility_;
    nid.uID = peer->id;
    Shell_NotifyIconW(NIM_DELETE, &nid);
  }
  trays_.erase(peer->id);
  tray.peer.reset();
}

LRESULT CALLBACK Win32Application::UtilityProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Application*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  try {
    if (msg == WM_MEASUREITEM && MeasureMenuItem(lp)) return TRUE;
    if (msg == WM_DRAWITEM && DrawMenuItem(lp)) return TRUE;
    if (msg == WM_MENUCHAR) {
      LRESULT result = 0;
      if (MenuChar(hwnd, wp, lp, result)) return result;
    }
    if (MenuSelectionCheck(hwnd, msg, wp, lp)) return 0;
    if (msg == WM_TIMER && wp == kPreparedMenuTimer && hwnd == self->anchor_->Window()) {
      self->UnprepareMenu();
      return 0;
    }
    // The menu anchor shares this procedure for its menus' items; the rest is the utility window's.
    if (hwnd != self->utility_) return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == kPrepareMenu) {
      self->HoldPreparedMenu();
      return 0;
    }
    if (msg == WM_TIMER) {
      auto it = self->timers_.find(wp);
      if (it != self->timers_.end()) it->second->Fire();
      return 0;
    }
    if (msg == kTrayCallback) {
      // The shell may send its notice rather than post it. Taken from our own
      // queue instead, a menu it opens runs as after any posted input (under
      // Wine the keyboard goes only to a window made foreground after the click).
      if (InSendMessage()) {
        PostMessageW(hwnd, msg, wp, lp);
        return 0;
      }
      auto it = self->trays_.find(static_cast<UINT>(wp));
      if (it == self->trays_.end()) return 0;
      fw::TrayIcon& tray = *it->second;
      switch (LOWORD(lp)) {
        case WM_LBUTTONDOWN: if (tray.OnMouseDown) tray.OnMouseDown(fw::MouseButton::Left); break;
        case WM_RBUTTONDOWN: if (tray.OnMouseDown) tray.OnMouseDown(fw::MouseButton::Right); break;
        case WM_MBUTTONDOWN: if (tray.OnMouseDown) tray.OnMouseDown(fw::MouseButton::Middle); break;
        case WM_LBUTTONUP: if (tray.OnMouseUp) tray.OnMouseUp(fw::MouseButton::Left); break;
        case WM_RBUTTONUP: if (tray.OnMouseUp) tray.OnMouseUp(fw::MouseButton::Right); break;
        case WM_MBUTTONUP: if (tray.OnMouseUp) tray.OnMouseUp(fw::MouseButton::Middle); break;
        case WM_LBUTTONDBLCLK: if (tray.OnDblClick) tray.OnDblClick(); break;
      }
      return 0;
    }
    if (msg == self->taskbarCreated_ && msg != 0) {
      // The shell restarted: our icons are gone from it.
      for (auto& [id, tray] : self->trays_) {
        fw::PeerAs<TrayPeer>(tray->peer)->added = false;
        fw::PeerAs<TrayPeer>(tray->peer)->shownBalloon.reset();
        self->TrayChanged(*tray);
      }
      return 0;
    }
  } catch (...) {
    self->ReportException();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// ---- popup menus

void Win32Application::PrepareMenu(fw::Point screen) {
  // Asked while the hook thread waits for our answer: done once it has it.
  preparedAt_ = POINT{screen.x, screen.y};
  PostMessageW(utility_, kPrepareMenu, 0, 0);
}

void Win32Application::HoldPreparedMenu() {
  if (!preparedAt_ || prepared_ || menuOpen_) return;
  // Showing the anchor and taking the keyboard is most of the wait between a
  // gesture's release and its menu: done between the press and the release.
  prepared_ = std::make_unique<MenuAnchor::Hold>(*anchor_, *preparedAt_);
  SetTimer(anchor_->Window(), kPreparedMenuTimer, kLongestPreparationMs, nullptr);
}

void Win32Application::UnprepareMenu() {
  // Also when TrackPopup has taken the hold over: its clock stops with it.
  preparedAt_.reset();
  KillTimer(anchor_->Window(), kPreparedMenuTimer);
  prepared_.reset();
}

fw::MenuItem* Win32Application::TrackPopup(fw::PopupMenu& menu, fw::Point screen) {
  // The anchor owns the menu and has the keyboard while it is open; the window
  // that was in front gets the keyboard back before the chosen item runs.
  if (menuOpen_ || searchOpen_) return nullptr;
  typedHold_.reset();
  const POINT at{screen.x, screen.y};
  std::unique_ptr<MenuAnchor::Hold> keyboard = std::move(prepared_);
  UnprepareMenu();
  if (keyboard) {
    keyboard->MoveTo(at);
  } else {
    keyboard = std::make_unique<MenuAnchor::Hold>(*anchor_, at);
  }
  menuOpen_ = true;
  struct Closed {
    bool& open;
    ~Closed() { open = false; }
  } closed{menuOpen_};
  fw::MenuItem* chosen = TrackMenu(menu, screen, anchor_->Window());
  // A letter closed it for the search: the keyboard stays with us for it,
  // rather than going back to the window in front and being taken again.
  if (menu.ClosedForTyping()) typedHold_ = std::move(keyboard);
  return chosen;
}

}  // namespace win32
