// CLICKTAP.DLL: a low-level mouse hook on a thread of its own.
//
// The system holds every mouse event until the hook returns and silently drops
// a hook that is slow, so the callback decides from the key state at hand and
// asks the options window at most once per gesture press, with a short
// time-out. Everything else it does is posting. A witness of the buttons on
// the same thread puts the hook back when the system has dropped it.
#include <windows.h>
#include <wtsapi32.h>

#include "clicktap/clicktap.h"
#include "clicktap/gesture.h"
#include "clicktap/hook_health.h"
#include "clicktap/options_window.h"
#include "framework/win32/handles.h"
#include "framework/win32/system_library.h"

namespace {

using clicktap::Button;
using clicktap::Gesture;

HMODULE g_module = nullptr;

// Guards the thread bookkeeping below against SetHook from several threads.
SRWLOCK g_lock = SRWLOCK_INIT;
HANDLE g_thread = nullptr;
DWORD g_threadId = 0;

LRESULT CALLBACK LowLevelMouseProc(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK WitnessProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void CALLBACK DesktopSwitched(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD);
void CALLBACK OptionsWindowAnswered(HWND, UINT, ULONG_PTR, LRESULT);

constexpr wchar_t kWitnessClass[] = L"Stavlo.HookWitness";
constexpr UINT kDropHookNow = WM_APP + 1;
constexpr UINT_PTR kHealthTimer = 1;
// A question left unanswered this long is taken as lost (its window died).
constexpr DWORD kGiveUpWaitingMs = 2000;

// The thread lives as long as the program and needs little; the program's
// default stack (2 MB, and Wine commits all of it) would be most of its memory.
constexpr SIZE_T kHookThreadStack = 128 * 1024;

int EnvironmentNumber(const wchar_t* name) {
  wchar_t value[16] = {};
  const DWORD n = GetEnvironmentVariableW(name, value, 16);
  return n > 0 && n < 16 ? _wtoi(value) : 0;
}

// Everything the hook thread owns: the hook, the options window it reports to,
// and a hidden window of its own that witnesses the buttons through raw input
// and hears of resume, unlock and desktop switches, after which the system may
// have dropped the hook without a word.
class HookState {
 public:
  explicit HookState(DWORD uiThread) : options_(uiThread) {
    wantsMessage_ = RegisterWindowMessageW(clicktap::kWantsGestureMessageW);
    reinstalledMessage_ = RegisterWindowMessageW(clicktap::kHookReinstalledMessageW);
    for (int i = 0; i < clicktap::kGestureCount; ++i)
      gestureMessages_[i] = RegisterWindowMessageW(clicktap::kGestureMessages[i].wideName);
    dropAfter_ = EnvironmentNumber(clicktap::kDropHookAfterVariableW);
  }
  ~HookState() {
    if (desktopHook_) UnhookWinEvent(desktopHook_);
    if (witness_) {
      using UnregisterFn = BOOL(WINAPI*)(HPOWERNOTIFY);
      if (auto unreg = win32::SystemFunction<UnregisterFn>(L"user32.dll", "UnregisterSuspendResumeNotification"); unreg && resumeNotify_)
        unreg(resumeNotify_);
      RAWINPUTDEVICE mouse{0x01, 0x02, RIDEV_REMOVE, nullptr};
      RegisterRawInputDevices(&mouse, 1, sizeof mouse);
      WTSUnRegisterSessionNotification(witness_);
      DestroyWindow(witness_);
      // The class points into this library, which may be unloaded and loaded elsewhere.
      UnregisterClassW(kWitnessClass, g_module);
    }
    if (hook_) UnhookWindowsHookEx(hook_);
  }
  HookState(const HookState&) = delete;
  HookState& operator=(const HookState&) = delete;

  bool Install() {
    hook_ = SetWindowsHookExW(WH_MOUSE_LL, LowLevelMouseProc, g_module, 0);
    return hook_ != nullptr;
  }

  // Without a witness the hook works as before, only without healing.
  void StartWitness() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = WitnessProc;
    wc.hInstance = g_module;
    wc.lpszClassName = kWitnessClass;
    RegisterClassW(&wc);  // fails harmlessly when already there
    // Message-only: under Wine a top-level window gives its thread a display
    // connection of its own, over half a megabyte for a window never shown.
    // Such a window hears no power broadcast, so resume is asked for by name
    // (from Windows 8; before it, the first click after a resume heals the hook).
    witness_ = CreateWindowExW(0, kWitnessClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, g_module, nullptr);
    if (!witness_) return;
    RAWINPUTDEVICE mouse{0x01, 0x02, RIDEV_INPUTSINK, witness_};
    RegisterRawInputDevices(&mouse, 1, sizeof mouse);
    WTSRegisterSessionNotification(witness_, NOTIFY_FOR_THIS_SESSION);
    using RegisterFn = HPOWERNOTIFY(WINAPI*)(HANDLE, DWORD);
    if (auto reg = win32::SystemFunction<RegisterFn>(L"user32.dll", "RegisterSuspendResumeNotification"))
      resumeNotify_ = reg(witness_, DEVICE_NOTIFY_WINDOW_HANDLE);
    desktopHook_ = SetWinEventHook(EVENT_SYSTEM_DESKTOPSWITCH, EVENT_SYSTEM_DESKTOPSWITCH, nullptr,
                                   DesktopSwitched, 0, 0, WINEVENT_OUTOFCONTEXT);
  }

  // True when the event is to be kept from the window under the pointer.
  bool OnMouse(WPARAM message, const MSLLHOOKSTRUCT& info) {
    Button button;
    bool down;
    if (!Classify(message, info, button, down)) return false;
    health_.HookSaw(button, down, info.time);
    // The program's own synthetic input is marked and never a gesture.
    if (info.dwExtraInfo == clicktap::kSyntheticInputTag) return false;
    if (down) {
      return pairing_.OnDown(button, CurrentKeys(), [this](Gesture g) { return Wants(g); });
    }
    const clicktap::ClickPairing::Release release = pairing_.OnUp(button);
    if (release.report) {
      if (HWND w = options_.Get())
        PostMessageW(w, gestureMessages_[clicktap::GestureIndex(*release.report)], 0, 0);
    }
    if (release.swallow && dropAfter_ > 0 && --dropAfter_ == 0) PostMessageW(witness_, kDropHookNow, 0, 0);
    return release.swallow;
  }

  LRESULT OnWitness(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case WM_INPUT:
        OnRawInput(reinterpret_cast<HRAWINPUT>(lParam));
        break;  // DefWindowProc cleans up after WM_INPUT
      case WM_TIMER:
        if (wParam == kHealthTimer) {
          KillTimer(hwnd, kHealthTimer);
          if (health_.Lost(GetTickCount())) Reinstall();
          ArmHealthTimer();
        }
        return 0;
      case WM_POWERBROADCAST:
        if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND) Reinstall();
        return TRUE;
      case WM_WTSSESSION_CHANGE:
        if (wParam == WTS_SESSION_UNLOCK || wParam == WTS_CONSOLE_CONNECT || wParam == WTS_REMOTE_CONNECT)
          Reinstall();
        return 0;
      case kDropHookNow:
        // As the system does it: gone, and nobody told.
        if (hook_) UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
        return 0;
      default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }

  void Reinstall() {
    if (hook_) UnhookWindowsHookEx(hook_);  // fails harmlessly when the system removed it
    Install();  // on failure the next missed click tries again
    pairing_.Reset();
    health_.Reinstalled();
    if (HWND w = options_.Get())
      PostMessageW(w, reinstalledMessage_, static_cast<WPARAM>(health_.reinstalls()), 0);
  }

  void OptionsWindowAnsweredAgain() { waitingSince_ = 0; }

 private:
  static bool Classify(WPARAM message, const MSLLHOOKSTRUCT& info, Button& button, bool& down) {
    switch (message) {
      case WM_LBUTTONDOWN: button = Button::Left, down = true; return true;
      case WM_LBUTTONUP: button = Button::Left, down = false; return true;
      case WM_MBUTTONDOWN: button = Button::Middle, down = true; return true;
      case WM_MBUTTONUP: button = Button::Middle, down = false; return true;
      case WM_RBUTTONDOWN: button = Button::Right, down = true; return true;
      case WM_RBUTTONUP: button = Button::Right, down = false; return true;
      case WM_XBUTTONDOWN:
      case WM_XBUTTONUP:
        button = HIWORD(info.mouseData) == XBUTTON2 ? Button::X2 : Button::X1;
        down = message == WM_XBUTTONDOWN;
        return true;
      default:
        return false;
    }
  }

  void OnRawInput(HRAWINPUT input) {
    RAWINPUT raw{};
    UINT size = sizeof raw;
    if (GetRawInputData(input, RID_INPUT, &raw, &size, sizeof(RAWINPUTHEADER)) == static_cast<UINT>(-1) ||
        raw.header.dwType != RIM_TYPEMOUSE)
      return;
    struct Flag {
      USHORT flag;
      Button button;
      bool down;
    };
    static constexpr Flag kFlags[] = {
        {RI_MOUSE_LEFT_BUTTON_DOWN, Button::Left, true},   {RI_MOUSE_LEFT_BUTTON_UP, Button::Left, false},
        {RI_MOUSE_MIDDLE_BUTTON_DOWN, Button::Middle, true}, {RI_MOUSE_MIDDLE_BUTTON_UP, Button::Middle, false},
        {RI_MOUSE_RIGHT_BUTTON_DOWN, Button::Right, true}, {RI_MOUSE_RIGHT_BUTTON_UP, Button::Right, false},
        {RI_MOUSE_BUTTON_4_DOWN, Button::X1, true},        {RI_MOUSE_BUTTON_4_UP, Button::X1, false},
        {RI_MOUSE_BUTTON_5_DOWN, Button::X2, true},        {RI_MOUSE_BUTTON_5_UP, Button::X2, false},
    };
    const USHORT flags = raw.data.mouse.usButtonFlags;
    const DWORD time = static_cast<DWORD>(GetMessageTime());  // the event's, as the hook gets it
    for (const Flag& f : kFlags)
      if (flags & f.flag) health_.WitnessSaw(f.button, f.down, time);
    ArmHealthTimer();
  }

  // One-shot, and only while an edge waits for the hook: never a blind timer.
  void ArmHealthTimer() {
    if (const auto in = health_.NextCheckIn(GetTickCount())) SetTimer(witness_, kHealthTimer, *in, nullptr);
  }

  static clicktap::Modifiers CurrentKeys() {
    auto held = [](int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; };
    clicktap::Modifiers keys;
    keys.ctrl = held(VK_CONTROL);
    keys.shift = held(VK_SHIFT);
    keys.alt = held(VK_MENU);
    keys.win = held(VK_LWIN) || held(VK_RWIN);
    keys.space = held(VK_SPACE);
    return keys;
  }

  bool Wants(Gesture g) {
    HWND w = options_.Get();
    if (!w) return false;
    // The window has not answered the last question yet (a modal loop that
    // does not pump, a stall): waiting again would only hold up the mouse.
    if (waitingSince_ && GetTickCount() - waitingSince_ < kGiveUpWaitingMs) return false;
    DWORD_PTR answer = 0;
    const LRESULT answered =
        SendMessageTimeoutW(w, wantsMessage_, static_cast<WPARAM>(clicktap::GestureIndex(g)), 0,
                            SMTO_ABORTIFHUNG | SMTO_BLOCK, clicktap::kWantsGestureTimeoutMs, &answer);
    if (answered) return answer == 1;
    waitingSince_ = GetTickCount() | 1;  // never 0, which means "not waiting"
    SendMessageCallbackW(w, WM_NULL, 0, 0, OptionsWindowAnswered, 0);
    return false;
  }

  HHOOK hook_ = nullptr;
  HWND witness_ = nullptr;
  HWINEVENTHOOK desktopHook_ = nullptr;
  HPOWERNOTIFY resumeNotify_ = nullptr;
  clicktap::OptionsWindowCache options_;
  clicktap::ClickPairing pairing_;
  clicktap::HookHealth health_;
  DWORD waitingSince_ = 0;
  int dropAfter_ = 0;
  UINT wantsMessage_ = 0;
  UINT reinstalledMessage_ = 0;
  UINT gestureMessages_[clicktap::kGestureCount] = {};
};

// Touched by the hook thread only: the callbacks below all run on the thread
// that installed the hook and made the witness window.
HookState* g_state = nullptr;

LRESULT CALLBACK LowLevelMouseProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && g_state) {
    const auto& info = *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    bool swallow = false;
    try {
      swallow = g_state->OnMouse(wParam, info);
    } catch (...) {
      swallow = false;  // a click is never lost to our failure
    }
    if (swallow) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK WitnessProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (g_state) return g_state->OnWitness(hwnd, msg, wParam, lParam);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void CALLBACK DesktopSwitched(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {
  if (g_state) g_state->Reinstall();
}

void CALLBACK OptionsWindowAnswered(HWND, UINT, ULONG_PTR, LRESULT) {
  if (g_state) g_state->OptionsWindowAnsweredAgain();
}

struct StartInfo {
  DWORD uiThread = 0;
  HANDLE ready = nullptr;
  bool hooked = false;
};

DWORD WINAPI HookThreadProc(void* param) {
  auto* start = static_cast<StartInfo*>(param);
  DWORD exitCode = 1;
  {
    HookState state(start->uiThread);
    MSG msg;
    // Create the queue now, so SetHook(0) can post the quit at any time.
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    g_state = &state;
    const bool hooked = state.Install();
    // Watching from the first click SetHook's caller may make.
    if (hooked) state.StartWitness();
    start->hooked = hooked;
    SetEvent(start->ready);  // start belongs to SetHook from here on
    if (hooked) {
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      exitCode = 0;
    }
    g_state = nullptr;
  }
  // The thread holds a reference on the library so a FreeLibrary while hooked
  // cannot unload the code under it.
  FreeLibraryAndExitThread(g_module, exitCode);
}

void StopLocked() {
  if (!g_thread) return;
  PostThreadMessageW(g_threadId, WM_QUIT, 0, 0);
  // Bounded: the callback waits on the options window for at most the query
  // time-out, and that window's thread is most likely the one waiting here.
  WaitForSingleObject(g_thread, INFINITE);
  CloseHandle(g_thread);
  g_thread = nullptr;
  g_threadId = 0;
}

void StartLocked() {
  if (g_thread) {
    if (WaitForSingleObject(g_thread, 0) == WAIT_TIMEOUT) return;  // already hooked
    CloseHandle(g_thread);  // it ended on its own
    g_thread = nullptr;
    g_threadId = 0;
  }
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCWSTR>(&HookThreadProc), &module))
    return;
  // The reference goes to the hook thread once it runs; until then it is ours.
  win32::Library self(module);
  const win32::KernelHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!ready) return;
  StartInfo start;
  start.uiThread = GetCurrentThreadId();
  start.ready = ready.Get();
  DWORD id = 0;
  win32::KernelHandle thread(
      CreateThread(nullptr, kHookThreadStack, HookThreadProc, &start, STACK_SIZE_PARAM_IS_A_RESERVATION, &id));
  if (!thread) return;
  self.Release();
  HANDLE waitFor[2] = {ready.Get(), thread.Get()};
  WaitForMultipleObjects(2, waitFor, FALSE, INFINITE);
  if (WaitForSingleObject(thread.Get(), 0) != WAIT_TIMEOUT || !start.hooked) {
    // No hook: the thread ends by itself.
    WaitForSingleObject(thread.Get(), INFINITE);
    return;
  }
  g_thread = thread.Release();
  g_threadId = id;
}

}  // namespace

extern "C" void __stdcall SetHook(int enable) {
  AcquireSRWLockExclusive(&g_lock);
  if (enable)
    StartLocked();
  else
    StopLocked();
  ReleaseSRWLockExclusive(&g_lock);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      g_module = instance;
      DisableThreadLibraryCalls(instance);
      break;
    case DLL_PROCESS_DETACH:
      // At process exit (reserved != null) the hook thread is already gone and
      // the system drops its hook. On FreeLibrary the hook thread cannot be
      // running (it holds a reference), so only its handle may be left.
      if (!reserved && g_thread) {
        CloseHandle(g_thread);
        g_thread = nullptr;
      }
      break;
    default:
      break;
  }
  return TRUE;
}
