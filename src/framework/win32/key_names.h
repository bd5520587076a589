#pragma once
// Key combinations as menu shortcuts read them ("Ctrl+G", "Shift+Del").
#include <windows.h>

#include <string>

namespace win32 {

// The name of a virtual key as shortcuts spell it; empty for a key that
// names no shortcut (a modifier on its own, an unknown key).
std::string KeyName(UINT vk);

// The key with the modifiers held, "Ctrl+", "Shift+", "Alt+" in that order;
// empty when the key has no name.
std::string ShortCutText(UINT vk, bool ctrl, bool shift, bool alt);

// The same, with the modifiers held now.
std::string ShortCutTextNow(UINT vk);

}  // namespace win32
