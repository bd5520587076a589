/*
 * Turns a virtual-key code into the text a menu shortcut shows. KeyName spells the key on its own,
 * ShortCutText puts the held modifiers in front of it, and ShortCutTextNow reads those modifiers
 * from the keyboard state of the calling thread.
 */
#include "framework/win32/key_names.h"

namespace win32 {

std::string KeyName(UINT vk) {
  // Letters and digits have virtual-key codes equal to their uppercase ASCII characters, so the
  // code is its own name.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, static_cast<char>(vk));
  // The function keys are consecutive codes, so VK_F1 + 4 gives "F5".
  if (vk >= VK_F1 && vk <= VK_F24) return "F" + std::to_string(vk - VK_F1 + 1);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return "Num " + std::to_string(vk - VK_NUMPAD0);
  switch (vk) {
    case VK_BACK: return "BkSp";
    case VK_TAB: return "Tab";
    case VK_RETURN: return "Enter";
    case VK_ESCAPE: return "Esc";
    case VK_SPACE: return "Space";
    case VK_PRIOR: return "PgUp";
    case VK_NEXT: return "PgDn";
    case VK_END: return "End";
    case VK_HOME: return "Home";
    case VK_LEFT: return "Left";
    case VK_UP: return "Up";
    case VK_RIGHT: return "Right";
    case VK_DOWN: return "Down";
    case VK_INSERT: return "Ins";
    case VK_DELETE: return "Del";
    default: return {};
  }
}

std::string ShortCutText(UINT vk, bool ctrl, bool shift, bool alt) {
  std::string key = KeyName(vk);
  if (key.empty()) return {};
  std::string text;
  if (ctrl) text += "Ctrl+";
  if (shift) text += "Shift+";
  if (alt) text += "Alt+";
  return text + key;
}

std::string ShortCutTextNow(UINT vk) {
  // GetKeyState sets the high bit, which makes the value negative, while the key is down.
  return ShortCutText(vk, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_MENU) < 0);
}

}  // namespace win32
