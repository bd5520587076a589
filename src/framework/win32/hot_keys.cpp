// Global hot keys over RegisterHotKey: each manager's combinations are held
// by a message window of its own, whose WM_HOTKEY reaches the manager.
#include <windows.h>

#include "framework/hot_keys.h"
#include "framework/win32/win32_application.h"
#include "framework/win32/win32_platform.h"

namespace win32 {
namespace {

// Registered on first use by WindowFor and shared by every manager.
constexpr wchar_t kHotKeyWindowClass[] = L"StavloHotKeys";
// The probe's identifier: the manager's own count up from 1 and never get here.
constexpr int kProbeId = 0xBFFF;

// Owns the manager's message-only window, destroyed with the peer when HotKeysDestroyed resets it.
struct HotKeyPeer : fw::Peer {
  explicit HotKeyPeer(HWND w) : window(w) {}
  ~HotKeyPeer() override {
    if (window) DestroyWindow(window);
  }
  HWND window;
};

LRESULT CALLBACK HotKeyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  // The manager pointer arrives through the create parameters. The application pointer is a window
  // property, set only after creation returns.
  auto* manager = reinterpret_cast<fw::HotKeyManager*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  // wp carries the id the combination was registered under.
  if (msg == WM_HOTKEY && manager) {
    auto* app = reinterpret_cast<Win32Application*>(GetPropW(hwnd, L"StavloApp"));
    try {
      manager->PressedFromSystem(static_cast<int>(wp));
    } catch (...) {
      // The exception stops at the window procedure; without an application pointer it is dropped.
      if (app) app->ReportException();
    }
    return 0;
  }
  if (msg == WM_DESTROY) RemovePropW(hwnd, L"StavloApp");
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Made lazily on the first register or probe and reused afterwards. Null on failure makes the
// register and probe calls return false.
HWND WindowFor(fw::HotKeyManager& manager, Win32Application& app) {
  if (auto* peer = fw::PeerAs<HotKeyPeer>(manager.peer)) return peer->window;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoExW(instance, kHotKeyWindowClass, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &HotKeyProc;
    wc.hInstance = instance;
    wc.lpszClassName = kHotKeyWindowClass;
    RegisterClassExW(&wc);
  }
  HWND window = CreateWindowExW(0, kHotKeyWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                                &manager);
  if (!window) return nullptr;
  SetPropW(window, L"StavloApp", &app);
  manager.peer = std::make_unique<HotKeyPeer>(window);
  return window;
}

}  // namespace

// The key's name in the current keyboard layout, or empty when it has no scan code or no name.
std::string Win32Application::KeyName(uint16_t key) {
  const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  if (scan == 0) return {};
  // GetKeyNameTextW reads the scan code from bits 16 to 23, as in a key message's lParam, and bit
  // 24 as the extended-key flag.
  LONG param = static_cast<LONG>(scan << 16);
  // Page up and down, end, home, the arrows, insert and delete: the extended
  // keys, not their twins on the number pad.
  if ((key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE) param |= 1 << 24;
  wchar_t name[64] = L"";
  // n counts the characters copied, not the terminator.
  const int n = GetKeyNameTextW(param, name, 64);
  return n > 0 ? Narrow(std::wstring(name, static_cast<size_t>(n))) : std::string();
}

bool Win32Application::HotKeyRegister(fw::HotKeyManager& manager, int id, fw::HotKey hotKey) {
  HWND window = WindowFor(manager, *this);
  // RegisterHotKey fails when the combination is already held elsewhere.
  return window && ::RegisterHotKey(window, id, hotKey.modifiers, hotKey.key);
}

void Win32Application::HotKeyUnregister(fw::HotKeyManager& manager, int id) {
  // Without a window, nothing was ever registered for this manager.
  if (auto* peer = fw::PeerAs<HotKeyPeer>(manager.peer)) ::UnregisterHotKey(peer->window, id);
}

bool Win32Application::HotKeyFree(fw::HotKeyManager& manager, fw::HotKey hotKey) {
  HWND window = WindowFor(manager, *this);
  // Probes by registering under a separate id. Success means the combination is free, and it is
  // released at once.
  if (!window || !::RegisterHotKey(window, kProbeId, hotKey.modifiers, hotKey.key)) return false;
  ::UnregisterHotKey(window, kProbeId);
  return true;
}

// Resetting the peer destroys its window.
void Win32Application::HotKeysDestroyed(fw::HotKeyManager& manager) { manager.peer.reset(); }

}  // namespace win32
