// The launch menu's search window: a labelled edit line over an owner-drawn
// list box whose rows the menu's draw module paints as menu items. Real
// controls, so screen readers read the line, the results and "nothing found".
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "base/text.h"
#include "framework/dpi.h"
#include "framework/image_list.h"
#include "framework/menu.h"
#include "framework/search_box.h"
#include "framework/win32/canvas.h"
#include "framework/win32/dpi.h"
#include "framework/win32/handles.h"
#include "framework/win32/menu_anchor.h"
#include "framework/win32/win32_application.h"
#include "framework/win32/win32_platform.h"

namespace win32 {
namespace {

constexpr wchar_t kSearchClass[] = L"StavloSearch";
// Pixels at 96 DPI, scaled to the monitor the window opens on.
constexpr int kWidth = 400;
constexpr int kMargin = 3;
constexpr int kLabelWidth = 52;
constexpr int kEditHeight = 22;
enum : int { kLabelId = 1, kEditId, kListLabelId, kListId, kNothingId };
constexpr UINT kForegroundCheck = WM_APP + 28;

// A window of ours destroyed with its holder (children go with their parent).
struct OwnedWindow {
  HWND h = nullptr;
  OwnedWindow() = default;
  OwnedWindow(const OwnedWindow&) = delete;
  OwnedWindow& operator=(const OwnedWindow&) = delete;
  ~OwnedWindow() {
    if (h) DestroyWindow(h);
  }
};

struct SearchWindow {
  fw::SearchBox& box;
  int dpi = fw::kDefaultDpi;
  RECT work{};
  POINT at{};
  OwnedWindow window;
  HWND label = nullptr, edit = nullptr, listLabel = nullptr, list = nullptr, nothing = nullptr;
  Font normal, bold;
  Brush back;
  int rowHeight = 22;
  std::string filledFor;  // the text the list was filled for
  bool filled = false;
  bool syncing = false;

  explicit SearchWindow(fw::SearchBox& b) : box(b) {}
  int Px(int v) const { return fw::ScaleToDpi(v, dpi); }

  void MeasureRows() {
    fw::MenuItem item;
    item.Caption = " Wg";
    int width = 0;
    int height = std::max<int>(SystemMetricForDpi(SM_CYMENU, dpi), fw::SmallIconSize(dpi) + Px(4));
    fw::MeasureItemArgs args{item, width, height};
    args.dpi = dpi;
    if (box.Module && box.Module->OnMeasureItem) box.Module->OnMeasureItem(args);
    rowHeight = args.defaultMeasure ? height : std::max(args.height, 1);
  }

  // The model's state into the controls, and the window sized to its rows.
  void Sync() {
    syncing = true;
    const std::wstring text = Wide(box.Text());
    const int length = GetWindowTextLengthW(edit);
    std::wstring now(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(edit, now.data(), length + 1);
    now.resize(static_cast<size_t>(length));
    if (now != text) {
      SetWindowTextW(edit, text.c_str());
      SendMessageW(edit, EM_SETSEL, text.size(), text.size());
    }
    if (!filled || filledFor != box.Text()) {
      SendMessageW(list, WM_SETREDRAW, FALSE, 0);
      SendMessageW(list, LB_RESETCONTENT, 0, 0);
      for (const fw::SearchRow& row : box.Rows()) {
        // What a screen reader says of the row: its group, caption and why it is there.
        std::string spoken = row.group + base::TrimBlanks(row.caption);
        if (!row.note.empty()) spoken += " (" + row.note + ")";
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(spoken).c_str()));
      }
      SendMessageW(list, WM_SETREDRAW, TRUE, 0);
      filledFor = box.Text();
      filled = true;
    }
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(box.Selected()), 0);
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(box.Top(), 0)), 0);
    const bool none = box.Rows().empty() && !box.Text().empty();
    ShowWindow(nothing, none ? SW_SHOWNA : SW_HIDE);
    ShowWindow(list, box.Rows().empty() ? SW_HIDE : SW_SHOWNA);
    Layout();
    // Painted now, not when the queue is empty: a key's results show at once.
    InvalidateRect(list, nullptr, FALSE);
    UpdateWindow(window.h);
    UpdateWindow(list);
    syncing = false;
  }

  void Layout() {
    const int rows = std::max(1, std::min<int>(fw::SearchBox::kMaxRows, static_cast<int>(box.Rows().size())));
    const int width = Px(kWidth);
    const int listTop = Px(kMargin) * 2 + Px(kEditHeight);
    const int clientHeight = listTop + rows * rowHeight + Px(kMargin);
    RECT frame{0, 0, width, clientHeight};
    AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    // Where the menu stood, kept on its monitor's work area.
    const int x = std::max<int>(work.left, std::min<int>(at.x, work.right - w));
    const int y = std::max<int>(work.top, std::min<int>(at.y, work.bottom - h));
    SetWindowPos(window.h, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE);
    SetWindowPos(label, nullptr, Px(kMargin), Px(kMargin), Px(kLabelWidth), Px(kEditHeight), SWP_NOZORDER);
    SetWindowPos(edit, nullptr, Px(kMargin) + Px(kLabelWidth), Px(kMargin),
                 width - Px(kLabelWidth) - 2 * Px(kMargin), Px(kEditHeight), SWP_NOZORDER);
    SetWindowPos(list, nullptr, 0, listTop, width, rows * rowHeight, SWP_NOZORDER);
    SetWindowPos(nothing, nullptr, Px(kMargin), listTop, width - 2 * Px(kMargin), rowHeight, SWP_NOZORDER);
  }

  void DrawRow(const DRAWITEMSTRUCT& di) {
    const RECT& r = di.rcItem;
    const int index = static_cast<int>(di.itemID);
    if (index < 0 || index >= static_cast<int>(box.Rows().size())) return;
    const fw::SearchRow& row = box.Rows()[static_cast<size_t>(index)];
    fw::MenuItem item;
    // One blank before it, as the menu's own entries have.
    item.Caption = " " + base::TrimBlanks(row.caption);
    item.ImageIndex = row.image;
    DcCanvas canvas(di.hDC, normal.Get(), bold.Get());
    const bool selected = index == box.Selected();
    fw::DrawItemArgs args{item, box.Images, canvas, {r.left, r.top, r.right - r.left, r.bottom - r.top},
                          selected ? fw::kOdsSelected : 0u};
    args.dpi = dpi;
    if (!row.group.empty()) {
      args.dimBefore = " " + row.group;
      item.Caption = base::TrimBlanks(row.caption);
    }
    args.dimAfter = row.note;
    if (box.Module && box.Module->OnDrawItem) box.Module->OnDrawItem(args);
    if (!args.defaultDraw) return;
    // Plain, as the system draws a menu item.
    canvas.FillRect(args.rect, canvas.SystemColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    const int size = fw::SmallIconSize(dpi);
    if (const fw::Image* image = box.Images ? box.Images->Get(row.image) : nullptr)
      canvas.DrawImage(args.rect.left + Px(2), args.rect.top + (args.rect.height - size) / 2, *image, size);
    canvas.BrushClear = true;
    fw::Rect text{args.rect.left + size + Px(8), args.rect.top, args.rect.width - size - Px(12), args.rect.height};
    const auto draw = [&](const std::string& s, int color) {
      if (s.empty()) return;
      canvas.Font.color = canvas.SystemColor(color);
      canvas.DrawText(s, text, fw::kDtSingleLine | DT_VCENTER | fw::kDtEndEllipsis);
      const int w = canvas.TextExtent(s).x + Px(4);
      text.left += w;
      text.width -= w;
    };
    draw(args.dimBefore, COLOR_GRAYTEXT);
    draw(item.Caption, selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    draw(row.note, COLOR_GRAYTEXT);
  }

  LRESULT Message(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_COMMAND:
        if (LOWORD(wp) == kEditId && HIWORD(wp) == EN_CHANGE && !syncing) {
          const int length = GetWindowTextLengthW(edit);
          std::wstring now(static_cast<size_t>(length) + 1, L'\0');
          GetWindowTextW(edit, now.data(), length + 1);
          now.resize(static_cast<size_t>(length));
          box.SetText(base::Utf16ToUtf8(std::u16string(now.begin(), now.end())));
          Sync();
        }
        return 0;
      case WM_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        mi->itemHeight = static_cast<UINT>(rowHeight);
        return TRUE;
      }
      case WM_DRAWITEM:
        DrawRow(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
        return TRUE;
      case WM_CTLCOLORSTATIC:
        // The labels on the window's own background; "nothing found" dim.
        SetTextColor(reinterpret_cast<HDC>(wp),
                     GetSysColor(reinterpret_cast<HWND>(lp) == nothing ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
        SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      case WM_SETFOCUS:
        // The line has the keyboard whenever the window has.
        SetFocus(edit);
        return 0;
      case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) {
          SetFocus(edit);
          return 0;
        }
        // Another program, or a click elsewhere, may have taken the
        // foreground; looked at once the activation has settled, since taking
        // the keyboard passes through inactive states of its own.
        if (LOWORD(wp) == WA_INACTIVE) PostMessageW(window.h, kForegroundCheck, 0, 0);
        return 0;
      case kForegroundCheck:
        if (GetForegroundWindow() != window.h) box.Cancel();
        return 0;
      case WM_CLOSE:
        box.Cancel();
        return 0;
      default:
        break;
    }
    return DefWindowProcW(window.h, msg, wp, lp);
  }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    if (msg == WM_NCCREATE) {
      auto* self = static_cast<SearchWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      self->window.h = hwnd;
    }
    auto* self = reinterpret_cast<SearchWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    LRESULT result = 0;
    try {
      result = self->Message(msg, wp, lp);
    } catch (...) {
      self->box.Cancel();
    }
    return result;
  }

  HWND Child(const wchar_t* cls, const wchar_t* text, DWORD style, int id) {
    HWND h = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, window.h,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(normal.Get()), FALSE);
    return h;
  }

  bool Create(fw::Point screen, HWND owner) {
    at = POINT{screen.x, screen.y};
    const HMONITOR on = MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(on, &monitor);
    work = monitor.rcWork;
    dpi = MonitorDpi(on);
    normal = MenuFont(false, dpi);
    bold = MenuFont(true, dpi);
    MeasureRows();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &SearchWindow::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kSearchClass;
    RegisterClassExW(&wc);  // fails harmlessly once registered
    // Never on a taskbar: a tool window for Windows, an owned one for Wine.
    CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kSearchClass, L"Поиск в меню запуска", WS_POPUP | WS_BORDER,
                    at.x, at.y, 1, 1, owner, nullptr, wc.hInstance, this);
    if (!window.h) return false;
    label = Child(L"STATIC", L"Найти:", SS_CENTERIMAGE, kLabelId);
    edit = Child(L"EDIT", L"", WS_BORDER | ES_AUTOHSCROLL, kEditId);
    // The list's name for screen readers: the label just before it.
    listLabel = Child(L"STATIC", L"Результаты поиска", 0, kListLabelId);
    list = Child(L"LISTBOX", L"Результаты поиска",
                 LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL, kListId);
    nothing = Child(L"STATIC", Wide(box.NothingFound).c_str(), SS_CENTERIMAGE, kNothingId);
    return true;
  }

  // Which row of the list a point of it is on, or -1.
  int RowAt(LPARAM lp) const {
    const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, lp);
    if (HIWORD(hit)) return -1;
    const int row = LOWORD(hit);
    return row < static_cast<int>(box.Rows().size()) ? row : -1;
  }

  // Keys and clicks the window acts on itself before they reach a control;
  // true when handled.
  bool Intercept(const MSG& m) {
    if (m.hwnd != window.h && GetParent(m.hwnd) != window.h) return false;
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      using Key = fw::SearchBox::Key;
      switch (m.wParam) {
        case VK_UP: box.Move(Key::Up); break;
        case VK_DOWN: box.Move(Key::Down); break;
        case VK_PRIOR: box.Move(Key::PageUp); break;
        case VK_NEXT: box.Move(Key::PageDown); break;
        case VK_HOME: box.Move(Key::Home); break;
        case VK_END: box.Move(Key::End); break;
        case VK_RETURN: box.Enter(); break;
        case VK_ESCAPE: box.Cancel(); break;
        default: return false;
      }
      if (box.Running()) Sync();
      return true;
    }
    if (m.hwnd == list && (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONDBLCLK)) {
      // The edit line keeps the keyboard; the row under the pointer is selected.
      if (int row = RowAt(m.lParam); row >= 0) {
        box.Select(row);
        Sync();
      }
      return true;
    }
    if (m.hwnd == list && m.message == WM_LBUTTONUP) {
      if (int row = RowAt(m.lParam); row >= 0) box.Choose(row);
      return true;
    }
    return false;
  }
};

}  // namespace

void Win32Application::TrackSearch(fw::SearchBox& box, fw::Point screen) {
  // One at a time: a gesture while it is open opens no menu (TrackPopup).
  if (searchOpen_) return box.Cancel();
  searchOpen_ = true;
  struct Closed {
    bool& open;
    ~Closed() { open = false; }
  } closed{searchOpen_};
  SearchWindow search(box);
  if (!search.Create(screen, anchor_ ? anchor_->Window() : nullptr)) return box.Cancel();
  search.Sync();
  ShowWindow(search.window.h, SW_SHOWNA);
  // The keyboard, whatever program is in front, as the menu has it: from the
  // menu's anchor when a letter in the menu opened the search.
  HWND previous = GetForegroundWindow();
  if (std::unique_ptr<MenuAnchor::Hold> hold = std::move(typedHold_)) {
    previous = hold->HandOver(search.window.h);
  } else {
    TakeKeyboard(search.window.h, previous);
  }
  SetFocus(search.edit);
  UpdateWindow(search.window.h);
  while (box.Running()) {
    MSG m;
    if (GetMessageW(&m, nullptr, 0, 0) <= 0) {
      PostQuitMessage(static_cast<int>(m.wParam));
      box.Cancel();
      break;
    }
    Filter({reinterpret_cast<uintptr_t>(m.hwnd), m.message, m.wParam, m.lParam});
    // Keys that reach the window itself (its focus not yet passed on) are the line's.
    if (m.hwnd == search.window.h && m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) m.hwnd = search.edit;
    if (search.Intercept(m)) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  // Whatever the chosen entry starts may come to the front; without a choice
  // the window that was in front gets the keyboard back.
  AllowSetForegroundWindow(ASFW_ANY);
  const bool hadKeyboard = GetForegroundWindow() == search.window.h;
  ShowWindow(search.window.h, SW_HIDE);
  if (hadKeyboard && previous && previous != search.window.h && IsWindow(previous) && IsWindowVisible(previous))
    SetForegroundWindow(previous);
}

}  // namespace win32
