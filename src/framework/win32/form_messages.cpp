// The form window's messages: its own (moving, closing, the keyboard's
// return, dropped files, copied data, registered messages) handled here,
// its controls' commands and notifications routed to their adapters.
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "framework/controls.h"
#include "framework/form.h"
#include "framework/menu.h"
#include "framework/system_codes.h"
#include "framework/win32/form_peer.h"
#include "framework/win32/popup_menus.h"
#include "framework/win32/win32_application.h"
#include "framework/win32/win32_platform.h"

namespace win32 {
namespace {

// The system gives registered messages the numbers of this range.
constexpr UINT kFirstRegisteredMessage = 0xC000, kLastRegisteredMessage = 0xFFFF;
// More than any form of ours is ever sent; a sender may claim any count.
constexpr size_t kMostCopyDataBytes = 64 * 1024;

// The control whose window this is, or null.
fw::Control* ControlOfWindow(FormPeer& peer, HWND hwnd) {
  if (!hwnd || GetParent(hwnd) != peer.hwnd) return nullptr;
  auto it = peer.controlsById.find(GetDlgCtrlID(hwnd));
  return it != peer.controlsById.end() && peer.windows[it->second] == hwnd ? it->second : nullptr;
}

ControlAdapter* AdapterById(FormPeer& peer, UINT_PTR id) {
  auto it = peer.controlsById.find(static_cast<int>(id));
  return it != peer.controlsById.end() ? AdapterOf(*it->second) : nullptr;
}

// WM_COMMAND: a menu bar item, Enter or Escape, or a control's own command.
// False leaves it to the system.
bool Command(FormPeer& peer, WPARAM wp, LPARAM lp) {
  const UINT id = LOWORD(wp), code = HIWORD(wp);
  if (lp == 0) {
    auto it = peer.menuItems.find(id);
    if (it != peer.menuItems.end()) {
      it->second->Click();
      return true;
    }
  }
  // Escape in a modal form is its close box. A form that is not modal (the
  // options window) has no cancel, and its OK saves, which Escape must not
  // do unasked: there Escape does nothing.
  if (id == IDCANCEL) {
    if (peer.form->ModalRunning()) peer.form->Close();
    return true;
  }
  if (id == IDOK) {
    // Enter presses the default button.
    for (auto& [c, h] : peer.windows) AdapterOf(*c)->PressDefault();
    return true;
  }
  ControlAdapter* adapter = AdapterById(peer, id);
  return adapter && adapter->Command(reinterpret_cast<HWND>(lp), code);
}

// Controls on a tab page take the page's colour, which the theme may paint
// lighter than the window's; links are blue. Null leaves the control to the system.
HBRUSH StaticColours(FormPeer& peer, HDC dc, HWND child) {
  auto it = peer.controlsById.find(GetDlgCtrlID(child));
  if (it == peer.controlsById.end()) return nullptr;
  const fw::Control& c = *it->second;
  const ControlAdapter* adapter = AdapterOf(c);
  const bool link = adapter && adapter->Link();
  const fw::Control* tabs = c.Parent();
  while (tabs && !(AdapterOf(*tabs) && AdapterOf(*tabs)->HoldsPages())) tabs = tabs->Parent();
  HWND tab = tabs ? WindowOf(*tabs) : nullptr;
  if (!tab && !link) return nullptr;
  if (link) SetTextColor(dc, RGB(0, 0, 255));
  if (!tab) {
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return GetSysColorBrush(COLOR_BTNFACE);
  }
  if (!peer.tabBodyBrush) {
    RECT rc;
    GetClientRect(tab, &rc);
    WindowDc screen(tab);
    MemoryDc mem(CreateCompatibleDC(screen.Get()));
    Bitmap bmp(CreateCompatibleBitmap(screen.Get(), rc.right, rc.bottom));
    HGDIOBJ old = SelectObject(mem.Get(), bmp.Get());
    FillRect(mem.Get(), &rc, GetSysColorBrush(COLOR_BTNFACE));
    SendMessageW(tab, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem.Get()), PRF_CLIENT | PRF_ERASEBKGND);
    peer.tabBodyColor = GetPixel(mem.Get(), rc.right / 2, rc.bottom - 8);
    SelectObject(mem.Get(), old);
    peer.tabBodyBrush = Brush(CreateSolidBrush(peer.tabBodyColor));
  }
  SetBkColor(dc, peer.tabBodyColor);
  return peer.tabBodyBrush.Get();
}

// WM_CONTEXTMENU from a child window: a control with a menu of its own (a
// tree) opens it; others open theirs at the point clicked, or for the menu
// key at their top-left corner. False when the control has no menu to open.
bool ContextMenuOf(FormPeer& peer, HWND from, LPARAM lp) {
  fw::Control* c = ControlOfWindow(peer, from);
  if (!c) return false;
  if (AdapterOf(*c)->ContextMenu(peer, from, lp)) return true;
  if (!c->ContextMenu) return false;
  POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  if (lp == static_cast<LPARAM>(-1)) {
    const fw::Point corner = c->ScreenPoint({0, 0});
    at = POINT{corner.x, corner.y};
  }
  c->ContextMenu->Popup({at.x, at.y});
  return true;
}

// The hand over a link, as over one in a browser.
bool LinkCursor(FormPeer& peer, HWND over, LPARAM lp) {
  fw::Control* c = ControlOfWindow(peer, over);
  if (!c || !AdapterOf(*c)->Link() || LOWORD(lp) != HTCLIENT) return false;
  SetCursor(LoadCursorW(nullptr, IDC_HAND));
  return true;
}

// WM_ACTIVATE. The window is no dialog: the system would give the keyboard
// to the window itself on return, not to the control that had it. True when
// the control has it back.
bool KeyboardReturns(FormPeer& peer, WPARAM wp) {
  if (LOWORD(wp) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus && IsChild(peer.hwnd, focus)) peer.lastFocus = focus;
    return false;
  }
  if (HIWORD(wp) || !peer.lastFocus || !IsWindow(peer.lastFocus) || !IsChild(peer.hwnd, peer.lastFocus) ||
      !IsWindowVisible(peer.lastFocus) || !IsWindowEnabled(peer.lastFocus))
    return false;
  SetFocus(peer.lastFocus);
  return true;
}

void ModelFollowsMove(FormPeer& peer) {
  RECT r;
  GetWindowRect(peer.hwnd, &r);
  if (IsIconic(peer.hwnd)) return;
  peer.fromWindow = true;
  const fw::Point size = peer.ModelSize(r.right - r.left, r.bottom - r.top);
  peer.form->SetBounds({r.left, r.top, size.x, size.y});
  peer.fromWindow = false;
}

std::vector<std::string> DroppedFiles(HDROP drop) {
  std::vector<std::string> files;
  UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    UINT n = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(n + 1, L'\0');
    DragQueryFileW(drop, i, path.data(), n + 1);
    path.resize(n);
    files.push_back(Narrow(path));
  }
  DragFinish(drop);
  return files;
}

// The messages the form's handler hears of (system commands, copied data,
// dropped files, registered messages); false when msg is none of them, or
// the handler left a registered message to the system.
bool FormHears(FormPeer& peer, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  fw::Form& form = *peer.form;
  fw::WindowMessage wm;
  wm.message = {reinterpret_cast<uintptr_t>(peer.hwnd), msg, wp, lp};
  bool handled = false;
  const bool registered = msg >= kFirstRegisteredMessage && msg <= kLastRegisteredMessage;
  if (msg == WM_SYSCOMMAND) {
    // The usual handling first; the form hears of the command afterwards.
    result = DefWindowProcW(peer.hwnd, msg, wp, lp);
  } else if (msg == WM_COPYDATA) {
    auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    if (cds && cds->lpData && cds->cbData > 0) {
      // Never trust the sender's count beyond a sane size; the application
      // cuts what it reads further.
      size_t n = std::min<size_t>(cds->cbData, kMostCopyDataBytes);
      wm.copyData.assign(static_cast<const char*>(cds->lpData), n);
      wm.hasCopyData = true;
    }
    result = TRUE;
  } else if (msg == WM_DROPFILES) {
    wm.droppedFiles = DroppedFiles(reinterpret_cast<HDROP>(wp));
    result = 0;
  } else if (registered) {
    peer.app->FilterPostedElsewhere(peer.hwnd, msg, wp, lp);
  } else {
    return false;
  }
  if (form.OnWindowMessage) form.OnWindowMessage(wm, handled);
  if (registered) result = wm.result;
  return !registered || handled;
}

}  // namespace

LRESULT Win32Application::FormMessage(FormPeer& peer, UINT msg, WPARAM wp, LPARAM lp) {
  fw::Form& form = *peer.form;
  if (MenuSelectionCheck(peer.hwnd, msg, wp, lp)) return 0;
  LRESULT result = 0;
  switch (msg) {
    case WM_DPICHANGED: {
      // Moved to a monitor of another scale: laid out again for it, in the
      // place the system suggests.
      ApplyDpi(peer, LOWORD(wp));
      const RECT& r = *reinterpret_cast<const RECT*>(lp);
      const SIZE size = peer.WindowSize(form.Bounds());
      SetWindowPos(peer.hwnd, nullptr, r.left, r.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
      Sync(peer, form);
      return 0;
    }
    case WM_COMMAND:
      if (Command(peer, wp, lp)) return 0;
      break;
    case WM_NOTIFY: {
      const auto& hdr = *reinterpret_cast<const NMHDR*>(lp);
      ControlAdapter* adapter = AdapterById(peer, hdr.idFrom);
      if (adapter && adapter->Notify(peer, hdr, result)) return result;
      break;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (peer.mouseOwner && peer.mouseOwner->Mouse(peer, msg)) return 0;
      break;
    case WM_MEASUREITEM:
      if (MeasureMenuItem(lp)) return TRUE;
      break;
    case WM_MENUCHAR:
      if (MenuChar(peer.hwnd, wp, lp, result)) return result;
      break;
    case WM_DRAWITEM: {
      if (DrawMenuItem(lp)) return TRUE;
      const auto& di = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      ControlAdapter* adapter = AdapterById(peer, di.CtlID);
      if (!adapter) break;
      adapter->Draw(peer, di);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      if (HBRUSH brush = StaticColours(peer, reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp)))
        return reinterpret_cast<LRESULT>(brush);
      break;
    case WM_SETCURSOR:
      if (LinkCursor(peer, reinterpret_cast<HWND>(wp), lp)) return TRUE;
      break;
    case WM_ACTIVATE:
      if (KeyboardReturns(peer, wp)) return 0;
      break;
    case WM_CONTEXTMENU:
      if (ContextMenuOf(peer, reinterpret_cast<HWND>(wp), lp)) return 0;
      break;
    case WM_MOVE: ModelFollowsMove(peer); break;
    case WM_QUERYENDSESSION:
      peer.app->FilterSent(peer.hwnd, msg, wp, lp);
      return TRUE;
    case WM_CLOSE:
      // Closing is the model's business; the window lives until the form goes.
      if (!form.CloseCommandDisabled()) form.Close();
      return 0;
    case WM_SYSCOMMAND:
      if ((wp & fw::kScCommandMask) == SC_CLOSE && form.CloseCommandDisabled()) return 0;
      break;
    default: break;
  }
  if (FormHears(peer, msg, wp, lp, result)) return result;
  return DefWindowProcW(peer.hwnd, msg, wp, lp);
}

}  // namespace win32
