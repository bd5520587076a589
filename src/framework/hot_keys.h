#pragma once
// Global hot keys: combinations registered with the system for the whole
// session, reported back as OnHotKeyPressed whatever program is in front.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/peer.h"

namespace fw {

class Application;

// The system's modifier flags of a hot key.
constexpr uint8_t kModAlt = 0x1, kModCtrl = 0x2, kModShift = 0x4, kModWin = 0x8;

struct HotKey {
  uint16_t key = 0;  // virtual-key code; 0: no hot key
  uint8_t modifiers = 0;
  explicit operator bool() const { return key != 0; }
  bool operator==(const HotKey& o) const { return key == o.key && modifiers == o.modifiers; }
  bool operator!=(const HotKey& o) const { return !(*this == o); }
  bool operator<(const HotKey& o) const {
    return key != o.key ? key < o.key : modifiers < o.modifiers;
  }
};

class HotKeyManager {
 public:
  explicit HotKeyManager(Application& app) : app_(app) {}
  ~HotKeyManager();
  HotKeyManager(const HotKeyManager&) = delete;
  HotKeyManager& operator=(const HotKeyManager&) = delete;

  // "Ctrl+Shift+F5" and the like: modifiers, then one key; the names are the
  // keyboard layout's (or Ctrl, Shift, Alt, Win), without regard to case. An
  // empty HotKey when the text names no combination.
  HotKey ParseHotKey(const std::string& text) const;
  // Modifiers in the order Ctrl, Shift, Alt, Win, each followed by "+", then
  // the key, all named as the keyboard layout names them ("Win" is ours).
  std::string FormatHotKey(HotKey hotKey) const;
  // True when the system would take the combination now; one held by any
  // program, this one included, is not free.
  bool IsHotKeyFree(HotKey hotKey);
  // Registers the combination with the system; one it refuses is not kept.
  // The index in HotKeys() of the kept one, -1 when refused.
  int Register(HotKey hotKey);
  void ClearAll();
  const std::vector<HotKey>& HotKeys() const { return hotKeys_; }

  // A registered combination was pressed: the combination and its index.
  std::function<void(HotKey, int index)> OnHotKeyPressed;
  // The backend reports the identifier it registered a combination under.
  void PressedFromSystem(int id);

  std::unique_ptr<Peer> peer;  // the backend's

 private:
  std::string KeyName(uint16_t key) const;
  Application& app_;
  std::vector<HotKey> hotKeys_;
  std::vector<int> ids_;  // the system's identifier of each kept combination
  int nextId_ = 1;
};

}  // namespace fw
