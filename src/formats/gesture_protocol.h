#pragma once
// What CLICKTAP.DLL, stavlo.dll and the program say to each other: the
// registered messages, the gestures they stand for, the window they go to.
// Header only; both sides include it, so a name is spelled once.
#include <array>
#include <cstddef>
#include <cstdint>

namespace clicktap {

// The order is the wParam of the query message: do not reorder.
enum class Gesture : int {
  MidMouse = 0,     // middle button alone
  CtrlMouse = 1,    // Ctrl + left
  CtrlMMouse = 2,   // Ctrl + middle
  ShiftMouse = 3,   // Shift + left
  ShiftMMouse = 4,  // Shift + middle
  SpaceMouse = 5,   // Space key held + left
  RunStop = 6,      // Shift + Ctrl + left
};
inline constexpr int kGestureCount = 7;

// The registered message the hook posts (wParam 0, lParam 0) to the options
// window when a gesture's button is released; the libraries register the
// wide spelling.
struct GestureMessage {
  Gesture gesture;
  const char* name;
  const wchar_t* wideName;
};
inline constexpr std::array<GestureMessage, kGestureCount> kGestureMessages = {{
    {Gesture::MidMouse, "MIDMOUSE", L"MIDMOUSE"},
    {Gesture::CtrlMouse, "CTRLMOUSE", L"CTRLMOUSE"},
    {Gesture::CtrlMMouse, "CTRLMMOUSE", L"CTRLMMOUSE"},
    {Gesture::ShiftMouse, "SHIFTMOUSE", L"SHIFTMOUSE"},
    {Gesture::ShiftMMouse, "SHIFTMMOUSE", L"SHIFTMMOUSE"},
    {Gesture::SpaceMouse, "SPACEMOUSE", L"SPACEMOUSE"},
    {Gesture::RunStop, "RUNSTOP", L"RUNSTOP"},
}};

constexpr int GestureIndex(Gesture g) { return static_cast<int>(g); }
constexpr const char* GestureName(Gesture g) { return kGestureMessages[GestureIndex(g)].name; }
constexpr const wchar_t* GestureNameW(Gesture g) { return kGestureMessages[GestureIndex(g)].wideName; }

constexpr bool RowsInGestureOrder() {
  for (int i = 0; i < kGestureCount; ++i)
    if (GestureIndex(kGestureMessages[i].gesture) != i) return false;
  return true;
}
static_assert(RowsInGestureOrder(), "kGestureMessages is indexed by Gesture");

// Sent (not posted) on a gesture's button press with wParam = GestureIndex and
// lParam 0. The options window answers 1 when it will open its menu for it, so
// the click is kept from the window under the pointer; any other answer, or none
// within kWantsGestureTimeoutMs, lets the click through.
inline constexpr char kWantsGestureMessage[] = "Stavlo.WantsGesture";
inline constexpr wchar_t kWantsGestureMessageW[] = L"Stavlo.WantsGesture";
// Short: the system holds all mouse input while the hook waits. Once a question
// went unanswered the hook asks no more, and waits for nothing, until the
// window answers again.
inline constexpr unsigned kWantsGestureTimeoutMs = 8;

// Posted by the hook to the options window each time it installed itself
// again after the system had dropped it; wParam is the count since SetHook(1).
inline constexpr char kHookReinstalledMessage[] = "Stavlo.HookReinstalled";
inline constexpr wchar_t kHookReinstalledMessageW[] = L"Stavlo.HookReinstalled";

// For tests: the environment variable that makes the hook drop itself silently,
// as the system does, right after the program took this many gestures (each
// one whose click the hook kept from the window), read by SetHook(1).
inline constexpr wchar_t kDropHookAfterVariableW[] = L"STAVLO_DROP_HOOK_AFTER";

// Posted by stavlo.dll's window picker after its WM_COPYDATA texts ("&1" +
// title per window picked).
inline constexpr char kAddWindowMessage[] = "addwin";
inline constexpr wchar_t kAddWindowMessageW[] = L"addwin";

// stavlo.dll answers the options window with WM_COPYDATA: a Windows-1251
// text, a tag and a title or a name, with its terminating zero. The options
// window reads at most this many bytes of it, as it always has.
inline constexpr std::size_t kCopyDataBytesRead = 100;
inline constexpr char kWindowTitleTag[] = "&1";
inline constexpr char kGroupNameTag[] = "&2";

// Window class of the options window; the hook and stavlo.dll look for the
// top-level window of this class on the program's user-interface thread.
inline constexpr char kOptionsWindowClass[] = "TMainForm";
inline constexpr wchar_t kOptionsWindowClassW[] = L"TMainForm";

// Posted (wParam 0, lParam 0) by a second start of the program to the options
// window of the one already running, which then shows it.
inline constexpr char kShowOptionsMessage[] = "Stavlo.ShowOptions";
inline constexpr wchar_t kShowOptionsMessageW[] = L"Stavlo.ShowOptions";

// Mouse input the program synthesises itself should carry this in
// MOUSEINPUT::dwExtraInfo: the hook then leaves it alone entirely.
inline constexpr std::uintptr_t kSyntheticInputTag = 0x53745631;  // "StV1"

}  // namespace clicktap
