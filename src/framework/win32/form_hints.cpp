// The hints of a form's controls, in one tooltip window the form owns.
#include <windows.h>
#include <commctrl.h>

#include "framework/win32/common_controls.h"
#include "framework/win32/form_peer.h"
#include "framework/win32/win32_platform.h"

namespace win32 {

// The control's tool in the form's tooltip follows its hint: added, changed
// or taken away.
void UpdateHint(FormPeer& peer, const fw::Control& c, HWND hwnd) {
  std::wstring text = Wide(c.Hint);
  auto known = peer.hints.find(&c);
  if (known == peer.hints.end() ? text.empty() : known->second == text) return;
  if (!peer.tooltip) {
    common_controls::Ready();
    peer.tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, peer.hwnd, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    if (!peer.tooltip) return;
    // Long hints wrap rather than run off the screen.
    SendMessageW(peer.tooltip, TTM_SETMAXTIPWIDTH, 0, peer.Px(400));
  }
  // The size the version 5 controls know; the later ones take it too.
  TOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = peer.hwnd;
  tool.uId = reinterpret_cast<UINT_PTR>(hwnd);
  tool.lpszText = text.data();
  if (text.empty()) {
    SendMessageW(peer.tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    peer.hints.erase(known);
    return;
  }
  if (known != peer.hints.end()) {
    SendMessageW(peer.tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    known->second = text;
    return;
  }
  if (ControlAdapter* adapter = AdapterOf(c)) adapter->HintAdded(hwnd);
  if (SendMessageW(peer.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) peer.hints[&c] = text;
}

}  // namespace win32
