// Forms over real windows: the window, its menu bar and icon, the child
// controls made through their adapters, and the model mirrored into them.
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>

#include <memory>

#include "framework/controls.h"
#include "framework/form.h"
#include "framework/image_list.h"
#include "framework/menu.h"
#include "framework/win32/common_controls.h"
#include "framework/win32/form_peer.h"
#include "framework/win32/images.h"
#include "framework/win32/win32_application.h"
#include "framework/win32/win32_platform.h"

namespace win32 {

// Forms and controls keep different peer types, so the control's kind picks the cast. A control
// whose window has not been made yet has no peer and gives null.
HWND WindowOf(const fw::Control& c) {
  if (!c.peer) return nullptr;
  if (c.Kind() == fw::ControlKind::Form) return fw::PeerAs<FormPeer>(c.peer)->hwnd;
  return fw::PeerAs<ControlPeer>(c.peer)->hwnd;
}

// Null for a form and for a control without a peer. CreateControls gives a peer only to controls
// for which MakeControlAdapter returned an adapter.
ControlAdapter* AdapterOf(const fw::Control& c) {
  if (!c.peer || c.Kind() == fw::ControlKind::Form) return nullptr;
  return fw::PeerAs<ControlPeer>(c.peer)->adapter.get();
}

// One system list per model list per form, made on first use at the small-icon size for the form's
// DPI. Later calls only refresh it when the model's generation has moved, so every control already
// holding the handle sees the change.
HIMAGELIST ImagesFor(FormPeer& peer, const fw::ImageList* images) {
  if (!images) return nullptr;
  auto& entry = peer.systemImages[images];
  if (!entry.list) {
    entry.list = MakeSystemImageList(*images, fw::SmallIconSize(peer.dpi));
    entry.generation = images->Generation();
  } else if (entry.generation != images->Generation()) {
    // Updated in place: other controls hold the same handle.
    UpdateSystemImageList(entry.list.Get(), *images, entry.generation, fw::SmallIconSize(peer.dpi));
    entry.generation = images->Generation();
  }
  return entry.list.Get();
}

HICON IconFor(FormPeer& peer, const fw::ImageList* images, int index) {
  // Null for no list or for an empty slot at that index.
  if (!images || !images->Get(index)) return nullptr;
  // The cache holds one generation for all lists. Asking for a list whose generation differs from
  // the last one seen drops every cached icon, whichever list it came from. For example, list A
  // cached at generation 3, then list B at generation 7, clears A's icons too, and they are made
  // again when next asked for.
  if (peer.iconsGeneration != images->Generation()) {
    peer.icons.clear();
    peer.iconsGeneration = images->Generation();
  }
  auto key = std::make_pair(images, index);
  auto it = peer.icons.find(key);
  if (it == peer.icons.end())
    it = peer.icons.emplace(key, MakeIcon(*images->Get(index), fw::SmallIconSize(peer.dpi))).first;
  return it->second.Get();
}

POINT MessagePoint() {
  // GetMessagePos packs screen coordinates into two 16-bit words. The GET_X/Y_LPARAM macros
  // sign-extend them, so a point on a monitor left of or above the primary comes out negative.
  DWORD pos = GetMessagePos();
  return POINT{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
}

namespace {

// Leaf items of the menu bar are numbered upward from here, in the order of BuildMenuBar's
// depth-first walk. Control ids count up separately from 100.
constexpr UINT kFirstMenuBarId = 40000;

// Sums the Bounds offsets of c and each ancestor below the form, because panels have no window and
// their children sit directly in the form's client area. A button at (5,8) in a panel at (10,20)
// gives (15,28), still in 96-DPI model pixels.
POINT ClientOrigin(const fw::Control& c) {
  POINT p{0, 0};
  for (const fw::Control* k = &c; k && k->Kind() != fw::ControlKind::Form; k = k->Parent()) {
    p.x += k->Bounds().left;
    p.y += k->Bounds().top;
  }
  return p;
}

// Hidden if c or any ancestor below the form is hidden. The form's own visibility is handled by
// its window.
bool EffectivelyVisible(const fw::Control& c) {
  for (const fw::Control* k = &c; k && k->Kind() != fw::ControlKind::Form; k = k->Parent())
    if (!k->Visible()) return false;
  return true;
}

FormPeer* PeerOf(fw::Control& c) {
  fw::Form* form = c.OwnerForm();
  return form ? fw::PeerAs<FormPeer>(form->peer) : nullptr;
}

// nextId is passed by reference so numbering carries on through submenus. Each leaf is recorded in
// menuItems so a command id leads back to its item. Separators take id 0 and get no entry, and an
// item's Enabled state is read only when the bar is built.
void BuildMenuBar(FormPeer& peer, HMENU hmenu, fw::MenuItem& parent, UINT& nextId) {
  for (int i = 0; i < parent.Count(); ++i) {
    fw::MenuItem& item = parent.Item(i);
    if (item.IsSeparator()) {
      AppendMenuW(hmenu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::wstring text = Wide(item.Caption);
    // A tab in a menu item's text right-aligns what follows, putting the shortcut in its own
    // column.
    if (!item.ShortCut.empty()) text += L"\t" + Wide(item.ShortCut);
    if (item.Count() > 0) {
      HMENU sub = CreatePopupMenu();
      // The submenu is filled before it is appended, and it is destroyed along with hmenu.
      BuildMenuBar(peer, sub, item, nextId);
      AppendMenuW(hmenu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
    } else {
      UINT id = nextId++;
      peer.menuItems[id] = &item;
      AppendMenuW(hmenu, MF_STRING | (item.Enabled ? 0 : MF_GRAYED), id, text.c_str());
    }
  }
}

// The form's window class, registered once per class name.
void RegisterFormClass(const std::wstring& name, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  // A class already registered is left as it is, keeping its first procedure.
  if (GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &wc)) return;
  wc = WNDCLASSEXW{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour index plus one, given as a brush, asks for that system colour's brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = name.c_str();
  RegisterClassExW(&wc);
}

void SetWindowIcon(FormPeer& peer, const fw::Image& icon) {
  // The icon is kept in the peer because WM_SETICON only lends it to the window. The same
  // small-size icon fills both slots.
  peer.windowIcon = MakeIcon(icon, SystemMetricForDpi(SM_CXSMICON, peer.dpi));
  SendMessageW(peer.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(peer.windowIcon.Get()));
  SendMessageW(peer.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(peer.windowIcon.Get()));
}

void SyncFormWindow(FormPeer& peer, fw::Form& form) {
  SetWindowTextW(peer.hwnd, Wide(form.Caption()).c_str());
  // While the model is being updated from the window (the user moved or sized it), the bounds are
  // not pushed back, so the two do not fight.
  if (!peer.fromWindow) {
    const fw::Rect& b = form.Bounds();
    const SIZE size = peer.WindowSize(b);
    SetWindowPos(peer.hwnd, nullptr, b.left, b.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  bool shown = IsWindowVisible(peer.hwnd) != FALSE;
  // A minimized window is restored when shown, not merely shown minimized.
  if (form.Visible() && !shown)
    ShowWindow(peer.hwnd, IsIconic(peer.hwnd) ? SW_RESTORE : SW_SHOW);
  else if (!form.Visible() && shown)
    ShowWindow(peer.hwnd, SW_HIDE);
  EnableWindow(peer.hwnd, form.Enabled());
}

// What every child window mirrors of its model; its adapter adds the rest.
void SyncControlWindow(FormPeer& peer, fw::Control& c, HWND hwnd) {
  // Only reached for controls in peer.windows, each of which got a ControlPeer with an adapter.
  ControlAdapter& adapter = *AdapterOf(c);
  POINT o = ClientOrigin(c);
  // The RECT holds left, top, width and height, matching SetWindowPos's arguments; EqualRect
  // compares all four fields alike.
  const RECT place{peer.Px(o.x), peer.Px(o.y), peer.Px(c.Bounds().width), peer.Px(c.Bounds().height)};
  auto last = peer.placed.find(&c);
  if (last == peer.placed.end() || !EqualRect(&last->second, &place)) {
    SetWindowPos(hwnd, nullptr, place.left, place.top, place.right, place.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    peer.placed[&c] = place;
  }
  if (adapter.ShowsCaption()) {
    std::wstring text = Wide(c.Caption());
    wchar_t current[1024] = L"";
    // Reads at most 1023 characters. The text is set only when it differs.
    GetWindowTextW(hwnd, current, 1024);
    if (text != current) SetWindowTextW(hwnd, text.c_str());
  }
  EnableWindow(hwnd, c.Enabled());
  UpdateHint(peer, c, hwnd);
  adapter.Sync(peer, hwnd);
  // SW_SHOWNA shows the window without activating it, so a sync never moves activation.
  ShowWindow(hwnd, EffectivelyVisible(c) ? SW_SHOWNA : SW_HIDE);
}

// The trees and lists below c that show images.
void InvalidateShowing(const fw::Control& c, const fw::ImageList& images) {
  const ControlAdapter* adapter = AdapterOf(c);
  // Repaints without erasing. The walk goes through every child, panels included, since a panel
  // has no adapter but its children may.
  if (HWND hwnd = adapter && adapter->Shows(images) ? WindowOf(c) : nullptr) InvalidateRect(hwnd, nullptr, FALSE);
  for (const fw::Control* child : c.Children()) InvalidateShowing(*child, images);
}

}  // namespace

void Win32Application::RealizeForm(fw::Form& form) {
  auto peer = std::make_unique<FormPeer>();
  peer->app = this;
  peer->form = &form;
  std::wstring cls = Wide(form.ClassName());
  RegisterFormClass(cls, &Win32Application::FormProc);
  // With no window yet, the DPI is taken from the requested top-left corner. ApplyDpi corrects it
  // once the window exists.
  peer->dpi = DpiAtPoint(POINT{form.Bounds().left, form.Bounds().top});
  MakeFonts(*peer);

  DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  // SystemMenuOnly drops the minimize and maximize boxes; FixedSize drops the sizing border.
  if (!form.SystemMenuOnly) style |= WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  if (!form.FixedSize) style |= WS_THICKFRAME;
  // WS_EX_CONTROLPARENT lets dialog-style keyboard navigation step into the child controls.
  DWORD exStyle = WS_EX_CONTROLPARENT;
  if (form.AlwaysOnTop) exStyle |= WS_EX_TOPMOST;
  if (form.AcceptFiles) exStyle |= WS_EX_ACCEPTFILES;

  HMENU bar = nullptr;
  if (form.MainMenu.Count() > 0) {
    bar = CreateMenu();
    UINT id = kFirstMenuBarId;
    BuildMenuBar(*peer, bar, form.MainMenu, id);
  }
  const fw::Rect& b = form.Bounds();
  FormPeer* raw = peer.get();
  // The raw pointer goes to CreateWindowExW as the create parameter, which FormProc stores on
  // WM_NCCREATE. The peer is already in form.peer, so lookups through the form find it during
  // creation.
  form.peer = std::move(peer);
  // The window owns the menu bar from here on and destroys it with itself.
  // Its place is in screen pixels; its size is the model's, scaled.
  const SIZE size = raw->WindowSize(b, style, exStyle);
  HWND hwnd = CreateWindowExW(exStyle, cls.c_str(), Wide(form.Caption()).c_str(), style, b.left,
                              b.top, size.cx, size.cy, nullptr, bar, GetModuleHandleW(nullptr), raw);
  raw->hwnd = hwnd;
  form.SetHandle(reinterpret_cast<uintptr_t>(hwnd));
  if (form.Icon) SetWindowIcon(*raw, *form.Icon);
  // The system may have put it on another monitor than the one asked for.
  ApplyDpi(*raw, WindowDpi(hwnd));
  // Makes the child controls now if the form starts out visible.
  Sync(*raw, form);
}

void Win32Application::MakeControls(FormPeer& peer, fw::Form& form) {
  // Sync checks this flag, so the controls are made once per form.
  peer.controlsMade = true;
  common_controls::Ready();
  CreateControls(peer, form);
  // Frames go under the controls they frame.
  for (auto& [control, child] : peer.windows)
    if (AdapterOf(*control)->Frames())
      SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Walks the model depth-first, handing out ids from nextId. Windowless panels are skipped, but
// their children are still created, placed through ClientOrigin.
void Win32Application::CreateControls(FormPeer& peer, fw::Control& parent) {
  for (fw::Control* c : parent.Children()) {
    // A panel has no window: it groups its children only.
    if (std::unique_ptr<ControlAdapter> adapter = MakeControlAdapter(*c)) {
      const ControlAdapter::WindowClass cls = adapter->Class();
      int id = peer.nextId++;
      POINT o = ClientOrigin(*c);
      HWND hwnd = CreateWindowExW(cls.exStyle, cls.name, Wide(c->Caption()).c_str(), WS_CHILD | cls.style,
                                  peer.Px(o.x), peer.Px(o.y), peer.Px(c->Bounds().width),
                                  peer.Px(c->Bounds().height), peer.hwnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
      // Link controls get the link font; every other control gets the form's font.
      SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>((adapter->Link() ? peer.linkFont : peer.font).Get()),
                   FALSE);
      peer.controlsById[id] = c;
      peer.windows[c] = hwnd;
      // The adapter sees its new window before it moves into the control's peer.
      adapter->Created(peer, hwnd);
      c->peer = std::make_unique<ControlPeer>(hwnd, std::move(adapter));
    }
    CreateControls(peer, *c);
  }
}

// Controls without a window yet are skipped. The first Sync after MakeControls walks every child,
// so changes made before then still reach the windows.
void Win32Application::Sync(FormPeer& peer, fw::Control& c) {
  if (c.Kind() == fw::ControlKind::Form) {
    auto& form = static_cast<fw::Form&>(c);
    // The controls are made before the form window is shown, so they exist when it appears.
    if (form.Visible() && !peer.controlsMade) MakeControls(peer, form);
    SyncFormWindow(peer, form);
  } else {
    auto it = peer.windows.find(&c);
    // fromWindow also holds back child windows while the model is being updated from the window.
    if (it != peer.windows.end() && !peer.fromWindow) SyncControlWindow(peer, c, it->second);
  }
  // A panel's visibility is its children's.
  for (fw::Control* child : c.Children()) Sync(peer, *child);
}

void Win32Application::ControlChanged(fw::Control& control) {
  // Does nothing for a control with no owning form.
  if (FormPeer* peer = PeerOf(control)) Sync(*peer, control);
}

void Win32Application::ImagesChanged(const fw::ImageList& images) {
  // Visits the thread's top-level windows; RefreshImages skips the ones that are not forms.
  EnumThreadWindows(threadId_, &Win32Application::RefreshImages, reinterpret_cast<LPARAM>(&images));
}

BOOL CALLBACK Win32Application::RefreshImages(HWND hwnd, LPARAM imageList) {
  // Form windows are recognised by their procedure, since only for them does GWLP_USERDATA hold a
  // FormPeer.
  if (GetWindowLongPtrW(hwnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&Win32Application::FormProc)) return TRUE;
  auto* peer = reinterpret_cast<FormPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  const auto& images = *reinterpret_cast<const fw::ImageList*>(imageList);
  // Each form keeps its own copy of the list at its DPI; only copies already
  // made are brought up to date, a form that has none makes it when it shows one.
  if (!peer || !peer->form || !peer->systemImages.count(&images)) return TRUE;
  ImagesFor(*peer, &images);
  // After the shared list is updated in place, the controls showing it are repainted.
  InvalidateShowing(*peer->form, images);
  return TRUE;
}

void Win32Application::DestroyForm(fw::Form& form) {
  auto* peer = fw::PeerAs<FormPeer>(form.peer);
  if (!peer) return;
  // Destroying the window ends in WM_NCDESTROY, where FormProc clears the link before the peer is
  // freed. The check skips a window that is already gone.
  if (peer->hwnd && IsWindow(peer->hwnd)) DestroyWindow(peer->hwnd);
  form.peer.reset();
}

void Win32Application::FocusControl(fw::Control& control) {
  if (HWND hwnd = WindowOf(control)) SetFocus(hwnd);
}

bool Win32Application::IsFocused(const fw::Control& control) const {
  HWND hwnd = WindowOf(control);
  return hwnd && GetFocus() == hwnd;
}

fw::Point Win32Application::ScreenPointOf(fw::Control& control, fw::Point client) {
  POINT p{client.x, client.y};
  // The point starts relative to the control; a child adds its offset within the form before
  // ClientToScreen. Without a form peer, the point is returned in form-client terms.
  if (control.Kind() != fw::ControlKind::Form) {
    POINT o = ClientOrigin(control);
    p.x += o.x;
    p.y += o.y;
  }
  fw::Form* form = control.OwnerForm();
  if (auto* peer = form ? fw::PeerAs<FormPeer>(form->peer) : nullptr) ClientToScreen(peer->hwnd, &p);
  return {p.x, p.y};
}

void Win32Application::DisableCloseCommand(fw::Form& form) {
  auto* peer = fw::PeerAs<FormPeer>(form.peer);
  if (!peer) return;
  // Greying SC_CLOSE in the system menu also disables the caption's close button.
  EnableMenuItem(GetSystemMenu(peer->hwnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
}

void Win32Application::BringToForeground(fw::Form& form) {
  auto* peer = fw::PeerAs<FormPeer>(form.peer);
  // A hidden window cannot take the keyboard; made foreground, it would only
  // take it from the program in front. A popup menu's anchor takes it instead.
  if (peer && IsWindowVisible(peer->hwnd)) SetForegroundWindow(peer->hwnd);
}

void Win32Application::MinimizeForm(fw::Form& form) {
  // Sent as WM_SYSCOMMAND, so the form's procedure handles it like a minimize chosen from the
  // system menu.
  if (auto* peer = fw::PeerAs<FormPeer>(form.peer)) SendMessageW(peer->hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

LRESULT CALLBACK Win32Application::FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  // Messages before WM_NCCREATE find no peer and go to DefWindowProcW.
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* peer = reinterpret_cast<FormPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // On the last message the link is cut both ways: the user data is cleared and the peer's hwnd
  // nulled, so later calls see the window as gone.
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    if (peer) peer->hwnd = nullptr;
  }
  // Until RealizeForm stores hwnd after CreateWindowExW returns, creation messages also go to
  // DefWindowProcW.
  if (!peer || !peer->hwnd) return DefWindowProcW(hwnd, msg, wp, lp);
  // No exception may leave the window procedure, which is noexcept. It is reported, and the
  // message is answered with 0.
  try {
    return peer->app->FormMessage(*peer, msg, wp, lp);
  } catch (...) {
    peer->app->ReportException();
    return 0;
  }
}

}  // namespace win32
