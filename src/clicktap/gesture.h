#pragma once
// Which mouse click is which gesture, and how a press pairs with its release.
// Portable: the hook in CLICKTAP.DLL feeds it and host tests reach it directly.
#include <array>
#include <functional>
#include <optional>

#include "formats/gesture_protocol.h"

namespace clicktap {

enum class Button : int { Left = 0, Middle, Right, X1, X2 };
inline constexpr int kButtonCount = 5;

// Keys held while the button went down.
struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool win = false;
  bool space = false;
};

// A gesture needs exactly its own keys: any other key held (Alt, Win, or a
// modifier the gesture does not use) makes the click an ordinary click.
std::optional<Gesture> DecideGesture(Button button, const Modifiers& keys);

// Pairs presses with releases for the hook, one slot per button. Lives on the
// hook thread only.
class ClickPairing {
 public:
  // Asked once per gesture press: true keeps the click (press and release) from
  // the window under the pointer.
  using WantsGesture = std::function<bool(Gesture)>;

  // Returns true when the press is to be swallowed.
  bool OnDown(Button button, const Modifiers& keys, const WantsGesture& wants);

  struct Release {
    std::optional<Gesture> report;  // post this gesture now
    bool swallow = false;           // keep the release from the window
  };
  // The gesture was fixed at the press: keys let go of before the release do
  // not change it, and a swallowed press always gets its release swallowed.
  Release OnUp(Button button);

  // Forgets every pending press (the hook is going away).
  void Reset();

 private:
  struct Slot {
    bool pending = false;
    Gesture gesture = Gesture::MidMouse;
    bool swallowed = false;
  };
  std::array<Slot, kButtonCount> slots_{};
};

}  // namespace clicktap
