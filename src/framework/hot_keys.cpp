/*
 * Registers system-wide key combinations through the application and maps the system's reports
 * back to them. Text goes both ways between a combination and names such as "Ctrl+Shift+F5", using
 * the keyboard layout's key names as the application gives them. Register and ClearAll keep
 * hotKeys_ and ids_ as parallel vectors, so the identifier handed to PressedFromSystem finds the
 * combination and its index. Identifiers come from nextId_ and are used up even when the
 * application refuses a registration.
 */
#include "framework/hot_keys.h"

#include <algorithm>
#include <cctype>

#include "base/text.h"
#include "framework/application.h"

namespace fw {
namespace {

constexpr uint16_t kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12;
constexpr uint16_t kFirstNamedKey = 8, kLastNamedKey = 255;

// A modifier pressed alone cannot be the key of a combination: the system
// would take it as one and never report it.
bool IsModifierKey(uint16_t vk) {
  return (vk >= kVkShift && vk <= kVkMenu) || vk == 0x5B || vk == 0x5C || (vk >= 0xA0 && vk <= 0xA5);
}

bool SameNoCase(const std::string& a, const std::string& b) { return base::UpperCase(a) == base::UpperCase(b); }

}  // namespace

// Every kept combination is unregistered before the application is told this manager is gone.
HotKeyManager::~HotKeyManager() {
  ClearAll();
  app_.HotKeysDestroyed(*this);
}

std::string HotKeyManager::KeyName(uint16_t key) const { return app_.KeyName(key); }

std::string HotKeyManager::FormatHotKey(HotKey hotKey) const {
  std::string text;
  if (hotKey.modifiers & kModCtrl) text += KeyName(kVkControl) + "+";
  if (hotKey.modifiers & kModShift) text += KeyName(kVkShift) + "+";
  if (hotKey.modifiers & kModAlt) text += KeyName(kVkMenu) + "+";
  if (hotKey.modifiers & kModWin) text += "Win+";
  return text + KeyName(hotKey.key);
}

HotKey HotKeyManager::ParseHotKey(const std::string& text) const {
  std::vector<std::string> pieces;
  size_t start = 0;
  // Using <= also reads the piece after the last '+'. Empty pieces are dropped, so "Ctrl + F5"
  // gives "Ctrl" and "F5", and "Ctrl++A" gives "Ctrl" and "A".
  while (start <= text.size()) {
    size_t plus = text.find('+', start);
    if (plus == std::string::npos) plus = text.size();
    std::string piece = base::TrimBlanks(text.substr(start, plus - start));
    if (!piece.empty()) pieces.push_back(piece);
    start = plus + 1;
  }
  if (pieces.empty()) return {};
  struct Modifier {
    std::string name;
    uint8_t flag;
  };
  // Both the fixed English names and the layout's own names are accepted. An empty layout name is
  // skipped when matching.
  const Modifier modifiers[] = {{"Ctrl", kModCtrl},           {"Shift", kModShift},
                                {"Alt", kModAlt},             {"Win", kModWin},
                                {KeyName(kVkControl), kModCtrl}, {KeyName(kVkShift), kModShift},
                                {KeyName(kVkMenu), kModAlt}};
  HotKey result;
  // Every piece but the last must name a modifier, and one unknown piece rejects the whole text.
  // Repeating a modifier only sets the same flag again.
  for (size_t i = 0; i + 1 < pieces.size(); ++i) {
    uint8_t flag = 0;
    for (const Modifier& m : modifiers)
      if (!m.name.empty() && SameNoCase(pieces[i], m.name)) flag = m.flag;
    if (!flag) return {};
    result.modifiers |= flag;
  }
  const std::string& key = pieces.back();
  // This comparison is case-sensitive, unlike the one above, and a key piece that names a modifier
  // gives no hot key.
  for (const Modifier& m : modifiers)
    if (key == m.name) return {};
  // A single letter or digit is its own uppercase code, so "f" gives 'F' (70).
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) {
    result.key = static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(key[0])));
    return result;
  }
  // Any other key is found by trying each code from 8 through 255, skipping the modifiers, and
  // taking the first whose layout name matches regardless of case.
  for (uint16_t vk = kFirstNamedKey; vk <= kLastNamedKey; ++vk) {
    if (IsModifierKey(vk)) continue;
    const std::string name = KeyName(vk);
    if (!name.empty() && SameNoCase(name, key)) {
      result.key = vk;
      return result;
    }
  }
  return {};
}

bool HotKeyManager::IsHotKeyFree(HotKey hotKey) { return hotKey && app_.HotKeyFree(*this, hotKey); }

int HotKeyManager::Register(HotKey hotKey) {
  if (!hotKey) return -1;
  // The identifier is taken before the application answers, so identifiers are never reused.
  const int id = nextId_++;
  if (!app_.HotKeyRegister(*this, id, hotKey)) return -1;
  hotKeys_.push_back(hotKey);
  ids_.push_back(id);
  // This is the position in hotKeys_, which is the same position as the identifier in ids_.
  return static_cast<int>(hotKeys_.size()) - 1;
}

void HotKeyManager::ClearAll() {
  for (int id : ids_) app_.HotKeyUnregister(*this, id);
  ids_.clear();
  hotKeys_.clear();
}

void HotKeyManager::PressedFromSystem(int id) {
  // A linear search is used. An identifier that is not kept, or a missing handler, makes the
  // report do nothing.
  auto it = std::find(ids_.begin(), ids_.end(), id);
  if (it == ids_.end() || !OnHotKeyPressed) return;
  const size_t index = static_cast<size_t>(it - ids_.begin());
  OnHotKeyPressed(hotKeys_[index], static_cast<int>(index));
}

}  // namespace fw
