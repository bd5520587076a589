// The hook's health on a virtual clock: the hook thread's loop is played by
// HookThread below, which asks the health exactly when it says to.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "clicktap/hook_health.h"

namespace {

using clicktap::Button;
using clicktap::HookHealth;

class HookThread {
 public:
  // One button edge as the system delivers it: the witness always sees it, the
  // hook only while installed, in either order, the second `lagMs` later.
  void Edge(Button button, bool down, bool hookFirst = true, uint32_t lagMs = 0) {
    const uint32_t time = now_;  // the event's own time, which both sides read
    if (hookFirst) {
      if (hooked) health.HookSaw(button, down, time);
      Advance(lagMs);
      health.WitnessSaw(button, down, time);
    } else {
      health.WitnessSaw(button, down, time);
      Advance(lagMs);
      if (hooked) health.HookSaw(button, down, time);
    }
    ArmTimer();
  }
  void Click(Button button, bool hookFirst = true, uint32_t lagMs = 0) {
    Edge(button, true, hookFirst, lagMs);
    Advance(40);
    Edge(button, false, hookFirst, lagMs);
  }

  // Time passes; the one-shot timer fires when it is due.
  void Advance(uint32_t ms) {
    const uint32_t end = now_ + ms;
    while (timerAt_ && *timerAt_ <= end) {
      now_ = *timerAt_;
      timerAt_.reset();
      ++timerFirings;
      if (health.Lost(now_)) {
        hooked = true;
        health.Reinstalled();
        lostAt.push_back(now_);
      }
      ArmTimer();
    }
    now_ = end;
  }

  uint32_t now() const { return now_; }

  HookHealth health;
  bool hooked = true;
  int timerFirings = 0;
  std::vector<uint32_t> lostAt;

 private:
  void ArmTimer() {
    if (auto in = health.NextCheckIn(now_)) timerAt_ = now_ + *in;
  }
  uint32_t now_ = 1000;
  std::optional<uint32_t> timerAt_;
};

TEST(HookHealth, AMissedClickReinstallsOnceWithinTheGrace) {
  HookThread t;
  t.Click(Button::Middle);
  t.hooked = false;  // the system drops the hook silently
  const uint32_t lostFrom = t.now();
  t.Click(Button::Middle);  // the one click the loss costs
  t.Advance(2000);
  ASSERT_EQ(t.health.reinstalls(), 1);
  EXPECT_GE(t.lostAt[0] - lostFrom, HookHealth::kGraceMs);
  EXPECT_LE(t.lostAt[0] - lostFrom, HookHealth::kGraceMs + 50);
  EXPECT_TRUE(t.hooked);
  // The next click is seen again and nothing more happens.
  t.Click(Button::Middle);
  t.Advance(5000);
  EXPECT_EQ(t.health.reinstalls(), 1);
}

TEST(HookHealth, AHealthySoakNeverReinstallsAndLeavesNothingWaiting) {
  // 10,000 clicks of every button, with the hook and the witness in either
  // order and the witness up to 300 ms late (a busy hook thread).
  HookThread t;
  std::mt19937 random(7);
  const Button buttons[] = {Button::Left, Button::Middle, Button::Right, Button::X1, Button::X2};
  for (int i = 0; i < 10000; ++i) {
    const Button b = buttons[random() % 5];
    const bool hookFirst = random() % 2 == 0;
    const uint32_t lag = random() % 8 == 0 ? random() % 300 : random() % 5;
    t.Click(b, hookFirst, lag);
    t.Advance(random() % 200);
  }
  t.Advance(5000);
  EXPECT_EQ(t.health.reinstalls(), 0);
  EXPECT_FALSE(t.health.NextCheckIn(t.now()));
}

TEST(HookHealth, EdgesTheHookAloneSawDoNotMaskALossRightAfter) {
  HookThread t;
  // The hook sees a click the witness never reports (raw input was being
  // registered just then, say); a click lost 100 ms later is still a loss.
  t.health.HookSaw(Button::Middle, true, t.now());
  t.Advance(40);
  t.health.HookSaw(Button::Middle, false, t.now());
  t.Advance(60);
  t.hooked = false;
  t.Click(Button::Middle);
  t.Advance(1000);
  EXPECT_EQ(t.health.reinstalls(), 1);
}

TEST(HookHealth, EachLossIsOneReinstallAndThenQuiet) {
  struct Row {
    const char* what;
    int clicksWhileLost;  // before the first check fires
    uint32_t gapMs;
  } const rows[] = {
      {"one click", 1, 0},
      {"a double click", 2, 60},
      {"a burst of clicks", 5, 30},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    HookThread t;
    for (int round = 0; round < 3; ++round) {
      t.hooked = false;
      for (int i = 0; i < row.clicksWhileLost; ++i) {
        t.Click(Button::Left, i % 2 == 0);
        t.Advance(row.gapMs);
      }
      t.Advance(HookHealth::kGraceMs + 100);
      EXPECT_EQ(t.health.reinstalls(), round + 1);
      for (int i = 0; i < 50; ++i) t.Click(Button::Left);
      t.Advance(3000);
      EXPECT_EQ(t.health.reinstalls(), round + 1);
    }
  }
}

}  // namespace
