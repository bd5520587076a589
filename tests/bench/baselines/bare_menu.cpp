// A plain pop-up menu of N items (the first argument) on a middle-button
// release, seen through the program's own low-level mouse hook: what the launch
// menu's gesture-to-menu time is set against. A tray icon too, as a resident
// launcher has one.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

constexpr UINT kShowMenu = WM_APP + 1;
HWND g_window = nullptr;
HMENU g_menu = nullptr;

LRESULT CALLBACK MouseHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && (wp == WM_MBUTTONDOWN || wp == WM_MBUTTONUP)) {
    // The menu opens on the release; both halves of the click are ours.
    if (wp == WM_MBUTTONUP) {
      auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(lp);
      PostMessageW(g_window, kShowMenu, 0, MAKELPARAM(info->pt.x, info->pt.y));
    }
    return 1;
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kShowMenu:
      SetForegroundWindow(hwnd);
      TrackPopupMenuEx(g_menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD,
                       static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)), hwnd, nullptr);
      PostMessageW(hwnd, WM_NULL, 0, 0);
      return 0;
    case WM_DESTROY: {
      NOTIFYICONDATAW nid{};
      nid.cbSize = sizeof nid;
      nid.hWnd = hwnd;
      nid.uID = 1;
      Shell_NotifyIconW(NIM_DELETE, &nid);
      PostQuitMessage(0);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR args, int) {
  // The count may come quoted.
  while (args && (*args == L'"' || *args == L' ')) ++args;
  const int items = args && *args ? _wtoi(args) : 20;
  WNDCLASSW wc{};
  wc.lpfnWndProc = &Proc;
  wc.hInstance = instance;
  wc.lpszClassName = L"BareMenu";
  RegisterClassW(&wc);
  g_window = CreateWindowExW(0, wc.lpszClassName, L"BareMenu", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                             instance, nullptr);
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof nid;
  nid.hWnd = g_window;
  nid.uID = 1;
  nid.uFlags = NIF_ICON | NIF_TIP;
  nid.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  lstrcpynW(nid.szTip, L"BareMenu", ARRAYSIZE(nid.szTip));
  Shell_NotifyIconW(NIM_ADD, &nid);
  g_menu = CreatePopupMenu();
  for (int i = 0; i < items; ++i) {
    const std::wstring text = L" Ссылка " + std::to_wstring(i + 1);
    AppendMenuW(g_menu, MF_STRING, static_cast<UINT_PTR>(i + 1), text.c_str());
  }
  HHOOK hook = SetWindowsHookExW(WH_MOUSE_LL, &MouseHook, instance, 0);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  UnhookWindowsHookEx(hook);
  DestroyMenu(g_menu);
  return 0;
}
