#include "main/triggers/full_screen.h"

#include "base/text.h"

namespace triggers {
namespace {

constexpr uint32_t kCaption = 0x00C00000;     // WS_CAPTION: a border and a title bar
constexpr uint32_t kToolWindow = 0x00000080;  // WS_EX_TOOLWINDOW

// The desktop behind the icons, its wallpaper layer and the taskbars: they
// cover a monitor, or sit on its edge, in every session.
bool IsShellWindow(const std::string& className) {
  static const char* const kShellClasses[] = {"PROGMAN", "WORKERW", "SHELL_TRAYWND",
                                              "SHELL_SECONDARYTRAYWND", "#32769"};
  const std::string upper = base::AsciiUpper(className);
  for (const char* c : kShellClasses)
    if (upper == c) return true;
  return false;
}

bool Covers(const fw::Rect& outer, const fw::Rect& inner) {
  if (inner.width <= 0 || inner.height <= 0) return false;
  return outer.left <= inner.left && outer.top <= inner.top &&
         outer.left + outer.width >= inner.left + inner.width &&
         outer.top + outer.height >= inner.top + inner.height;
}

bool SameRect(const fw::Rect& a, const fw::Rect& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

}  // namespace

bool FullScreenAt(const fw::Os::ScreenAtPoint& screen) {
  using State = fw::Os::ShellNotificationState;
  // The system's word is about the program in front, on its own monitor.
  if ((screen.state == State::D3DFullScreen || screen.state == State::PresentationMode) &&
      screen.foregroundMonitor.width > 0 && SameRect(screen.foregroundMonitor, screen.monitor))
    return true;
  if (!screen.hasWindow) return false;
  // A maximised window keeps its title bar; a full-screen one has none.
  if ((screen.style & kCaption) == kCaption) return false;
  // Palettes and overlays: no program of the taskbar's shows itself this way.
  if (screen.exStyle & kToolWindow) return false;
  if (IsShellWindow(screen.className)) return false;
  return Covers(screen.window, screen.monitor);
}

}  // namespace triggers
