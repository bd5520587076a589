// Mouse gestures: which one opens the launch menu, and the window-minimising one.
#include "base/text.h"
#include "base/winpath.h"
#include "formats/gesture_protocol.h"
#include "framework/guard.h"
#include "framework/system_codes.h"
#include "main/main_form.h"
#include "main/settings/settings_file.h"
#include "main/triggers/full_screen.h"

bool TMainForm::GestureOpensMenu(clicktap::Gesture gesture, const std::string& chosen) {
  if (!LauncherOn()) return false;
  for (int index : kGestureReadOrder) {
    const GestureChoice& g = kGestureChoices[index];
    if (chosen == g.value && gesture == g.gesture) return true;
  }
  return false;
}

bool TMainForm::LaunchMenuAllowed() {
  if (OptionsWindowShown) return false;
  if (!HKeyCheck.Checked()) return false;
  if (IsExplorerBlocked()) return false;
  bool program = IsProgramExcluded();
  bool title = IsTitleExcluded();
  return !program && !title && !IsFullScreenUnderPointer();
}

bool TMainForm::IsFullScreenUnderPointer() {
  if (!FullScreenCheck.Checked()) return false;
  return triggers::FullScreenAt(os.ScreenAt(os.CursorPos()));
}

void TMainForm::HandleGesture(clicktap::Gesture gesture) {
  // What the press began (WantsGesture) ends with the menu, whatever happens in it.
  struct PressEnds {
    TMainForm& form;
    ~PressEnds() {
      form.linkIcons.Hold(false);
      form.app.UnprepareMenu();
    }
  } ends{*this};
  if (GestureOpensMenu(gesture, settings.Gesture())) PopupLaunchMenu();
}

fw::Point TMainForm::LaunchMenuCorner() {
  const fw::Point p = os.CursorPos();
  return {p.x - 55, p.y - 12};
}

void TMainForm::PopupLaunchMenu() {
  if (!LaunchMenuAllowed()) return;
  Form.BringToForeground();
  ProgMenu.Popup(LaunchMenuCorner());
  app.Post(Form.Handle(), 0, 0, 0);
}

std::string TMainForm::GetWindowExeName(fw::WindowRef window) { return os.WindowExeName(window); }

bool TMainForm::IsExplorerBlocked() {
  if (!ExplorCheck.Checked()) return false;
  const fw::WindowRef foreground = os.ForegroundWindow();
  const std::string name = base::AsciiUpper(base::ExtractFileName(GetWindowExeName(foreground)));
  // The desktop itself never blocks the menu.
  return name == "EXPLORER.EXE" && foreground != os.FindWindowByClass("ProgMan");
}

bool TMainForm::IsProgramExcluded() {
  // Naming the window's program takes a snapshot of every process: not for an empty list.
  if (ProgList.Items().empty()) return false;
  const std::string name = base::AsciiUpper(base::ExtractFileName(GetWindowExeName(os.ForegroundWindow())));
  for (const auto& item : ProgList.Items())
    if (base::AsciiUpper(item.caption) == name) return true;
  return false;
}

bool TMainForm::IsTitleExcluded() {
  if (WinList.Items().empty()) return false;
  const std::string title = os.WindowText(os.ForegroundWindow(), 255);
  if (title.empty()) return false;
  for (const auto& item : WinList.Items())
    if (!item.caption.empty() && base::ContainsNoCase(title, item.caption)) return true;
  return false;
}

void TMainForm::MinimizeForegroundWindow() {
  if (!MinCheck.Checked()) return;
  const fw::WindowRef window = os.ForegroundWindow();
  if (!os.IsWindowVisible(window)) return;
  // The gesture's own click reaches the window first, or it would restore it.
  constexpr uint32_t kBeforeMinimizeMs = 350;
  app.Delay(kBeforeMinimizeMs);
  os.PostToWindow(window, fw::kWmSysCommand, fw::kScMinimize, 0);
}

// The hook asks this on a gesture's press: true keeps the click from the
// window under the pointer, so it must agree with what the release will do.
bool TMainForm::WantsGesture(int gestureIndex) {
  if (gestureIndex < 0 || gestureIndex >= clicktap::kGestureCount) return false;
  auto gesture = static_cast<clicktap::Gesture>(gestureIndex);
  // Shift+Ctrl+click minimises instead of clicking into the window.
  if (gesture == clicktap::Gesture::RunStop)
    return MinCheck.Checked() && os.IsWindowVisible(os.ForegroundWindow());
  // The copy: no file is read while the hook waits.
  if (!GestureOpensMenu(gesture, settings.GestureCopy()) || !LaunchMenuAllowed()) return false;
  // Between the press and the release: fetching icons would compete with the
  // menu's pop-up for the processor, and the menu can be got ready.
  linkIcons.Hold(true);
  app.PrepareMenu(LaunchMenuCorner());
  return true;
}
