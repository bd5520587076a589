/*
 * Pairs each button edge the hook reports with the same edge reported by the witness. Each side
 * holds its own unmatched edges in arrival order. A new edge first takes the earliest matching
 * edge waiting on the other side; if none matches, it waits on its own side. Lost and NextCheckIn
 * look only at the oldest witness-only edge. Reinstalled clears both sides and counts the
 * reinstall.
 */
#include "clicktap/hook_health.h"

namespace clicktap {

namespace {

// Packs button and direction into one number, so a press never matches a release. For example, a
// button valued 1 going down gives 3.
int Kind(Button button, bool down) { return static_cast<int>(button) * 2 + (down ? 1 : 0); }

// A side that sees edges the other never will (the witness registered late, a
// device only one of them hears) must not grow without end.
constexpr std::size_t kMaxKept = 64;

// Unsigned subtraction makes one of the two differences small and the other wrap to a huge value.
// For a=1000 and b=1030, b-a=30 is within 50, so the two count as near, in either order and across
// a tick wrap.
bool Near(uint32_t a, uint32_t b) {
  return a - b <= HookHealth::kSameEventMs || b - a <= HookHealth::kSameEventMs;
}

}  // namespace

bool HookHealth::Match(std::deque<Edge>& other, Edge edge) {
  for (auto it = other.begin(); it != other.end(); ++it) {
    if (it->kind == edge.kind && Near(it->at, edge.at)) {
      other.erase(it);
      return true;
    }
  }
  return false;
}

void HookHealth::Keep(std::deque<Edge>& side, Edge edge) {
  // Once the side holds 64 edges, the oldest one is dropped, so Lost then measures from the oldest
  // edge that is left.
  if (side.size() == kMaxKept) side.pop_front();
  side.push_back(edge);
}

void HookHealth::HookSaw(Button button, bool down, uint32_t time) {
  const Edge edge{Kind(button, down), time};
  if (!Match(witnessOnly_, edge)) Keep(hookOnly_, edge);
}

void HookHealth::WitnessSaw(Button button, bool down, uint32_t time) {
  const Edge edge{Kind(button, down), time};
  if (!Match(hookOnly_, edge)) Keep(witnessOnly_, edge);
}

bool HookHealth::Lost(uint32_t now) const {
  // Subtracting unsigned ticks keeps the age right across a wrap of the millisecond counter.
  return !witnessOnly_.empty() && now - witnessOnly_.front().at >= kGraceMs;
}

std::optional<uint32_t> HookHealth::NextCheckIn(uint32_t now) const {
  if (witnessOnly_.empty()) return std::nullopt;
  const uint32_t age = now - witnessOnly_.front().at;
  return age >= kGraceMs ? 0 : kGraceMs - age;
}

void HookHealth::Reinstalled() {
  witnessOnly_.clear();
  hookOnly_.clear();
  ++reinstalls_;
}

}  // namespace clicktap
