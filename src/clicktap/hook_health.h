#pragma once
// Whether the low-level hook still gets the mouse. The system removes a hook
// without telling its owner (one that was slow to return, some session and
// power transitions), so the hook and an independent witness of the buttons
// (raw input) both report every button edge with the event's own time: an edge
// the witness saw and the hook did not, within kGraceMs, means the hook is
// gone. Portable: the hook library feeds it and host tests drive it on a
// virtual clock (the system's millisecond tick).
#include <cstdint>
#include <deque>
#include <optional>

#include "clicktap/gesture.h"

namespace clicktap {

class HookHealth {
 public:
  static constexpr uint32_t kGraceMs = 500;
  // Both sides see the same event with the same time; a little slack for a
  // system that stamps them apart.
  static constexpr uint32_t kSameEventMs = 50;

  // `time` is the event's time, not the moment it is handled.
  void HookSaw(Button button, bool down, uint32_t time);
  void WitnessSaw(Button button, bool down, uint32_t time);

  // True once an edge seen by the witness alone is kGraceMs old: the caller
  // installs the hook again and calls Reinstalled().
  bool Lost(uint32_t now) const;
  // When to ask Lost() next, in ms from now; nothing while no edge is waiting,
  // so a healthy hook costs no timer at all.
  std::optional<uint32_t> NextCheckIn(uint32_t now) const;

  void Reinstalled();
  int reinstalls() const { return reinstalls_; }

 private:
  struct Edge {
    int kind;
    uint32_t at;
  };
  // Each side keeps the edges the other has not matched yet.
  static bool Match(std::deque<Edge>& other, Edge edge);
  static void Keep(std::deque<Edge>& side, Edge edge);

  std::deque<Edge> witnessOnly_;
  std::deque<Edge> hookOnly_;
  int reinstalls_ = 0;
};

}  // namespace clicktap
