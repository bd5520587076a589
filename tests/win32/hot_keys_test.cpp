// The hot key manager and modal forms against the real system.
#include <windows.h>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "framework/controls.h"
#include "framework/form.h"
#include "framework/hot_keys.h"
#include "framework/win32/handles.h"
#include "framework/win32/win32_application.h"
#include "framework/win32/win32_platform.h"

namespace {

// Each test gets its own platform, and app is a reference into it; members are built in the order
// they are declared, so platform must stay above app or app would bind into a platform not yet
// built.
struct HotKeys : ::testing::Test {
  win32::Win32Platform platform{nullptr};
  fw::Application& app = platform.Get().app;

  // All keys go down in the given order, then come up in reverse, in one SendInput call so other
  // input cannot fall between them: {VK_CONTROL, VK_MENU, 'K'} sends Ctrl, Alt, K down, then K,
  // Alt, Ctrl up, six events in all.
  static void Press(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (WORD k : keys) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      in.ki.wVk = k;
      inputs.push_back(in);
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      in.ki.wVk = *it;
      in.ki.dwFlags = KEYEVENTF_KEYUP;
      inputs.push_back(in);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  }
  // Lets the loop run until done() or two seconds have passed.
  template <class Done>
  void RunUntil(Done done) {
    // GetTickCount is unsigned, so the difference stays right when the counter wraps; app.Delay
    // keeps the program's messages flowing while it waits.
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < 2000) app.Delay(20);
  }
  // Whether the system would give the combination to some other window now.
  static bool OthersCouldTake(fw::HotKey h) {
    // Takes the combination for this thread under id 0x77 and lets it go at once, so a failure
    // means some holder, this program included, has it now.
    if (!RegisterHotKey(nullptr, 0x77, h.modifiers, h.key)) return false;
    UnregisterHotKey(nullptr, 0x77);
    return true;
  }
};

TEST_F(HotKeys, RegisteredCombinationIsReportedOnARealPressAndFreedByClearAll) {
  fw::HotKeyManager manager(app);
  const fw::HotKey key{'K', fw::kModCtrl | fw::kModAlt};
  const fw::HotKey other{VK_F9, fw::kModCtrl | fw::kModShift};
  ASSERT_TRUE(manager.IsHotKeyFree(key));
  ASSERT_TRUE(OthersCouldTake(key)) << "the probe let it go again";
  std::vector<std::pair<fw::HotKey, int>> pressed;
  manager.OnHotKeyPressed = [&](fw::HotKey h, int index) { pressed.push_back({h, index}); };
  // Indexes follow the order of registration: other is 0 and key is 1, which is the index the
  // press below must report.
  EXPECT_EQ(manager.Register(other), 0);
  EXPECT_EQ(manager.Register(key), 1);
  EXPECT_FALSE(manager.IsHotKeyFree(key)) << "held by this program";
  EXPECT_FALSE(OthersCouldTake(key));
  EXPECT_EQ(manager.Register(key), -1) << "the system refuses it twice; not kept";
  EXPECT_EQ(manager.HotKeys().size(), 2u);

  // A real press reaches the manager through the system, so the loop must run until the callback
  // fires.
  Press({VK_CONTROL, VK_MENU, 'K'});
  RunUntil([&] { return !pressed.empty(); });
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0].first, key);
  EXPECT_EQ(pressed[0].second, 1);

  // After ClearAll both combinations are free again, and a second press within 200 ms adds nothing
  // to pressed.
  manager.ClearAll();
  EXPECT_TRUE(OthersCouldTake(key));
  EXPECT_TRUE(OthersCouldTake(other));
  Press({VK_CONTROL, VK_MENU, 'K'});
  app.Delay(200);
  EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(HotKeys, ACombinationAnotherWindowHoldsIsNotFree) {
  fw::HotKeyManager manager(app);
  const fw::HotKey key{'J', fw::kModCtrl | fw::kModShift | fw::kModWin};
  // Another holder, here this thread without a window under id 0x78, keeps the combination, so the
  // manager must call it taken and refuse to register it.
  ASSERT_TRUE(RegisterHotKey(nullptr, 0x78, key.modifiers, key.key));
  EXPECT_FALSE(manager.IsHotKeyFree(key));
  EXPECT_EQ(manager.Register(key), -1);
  UnregisterHotKey(nullptr, 0x78);
  EXPECT_TRUE(manager.IsHotKeyFree(key));
}

TEST_F(HotKeys, NamesComeFromTheKeyboardLayoutAndParseBack) {
  fw::HotKeyManager manager(app);
  // The layout names the modifiers, so only their being there is checked, and the expected text
  // below is built from them.
  const std::string ctrl = app.KeyName(VK_CONTROL), shift = app.KeyName(VK_SHIFT), alt = app.KeyName(VK_MENU);
  // For the record of which names this system's layout gives.
  std::cout << "layout names: [" << ctrl << "] [" << shift << "] [" << alt << "] [" << app.KeyName('Q') << "] ["
            << app.KeyName(VK_F5) << "] [" << app.KeyName(VK_NEXT) << "] [" << app.KeyName(VK_DELETE) << "] ["
            << app.KeyName(VK_NUMPAD1) << "] [" << app.KeyName(VK_RETURN) << "]\n";
  ASSERT_FALSE(ctrl.empty());
  ASSERT_FALSE(shift.empty());
  ASSERT_FALSE(alt.empty());
  EXPECT_EQ(app.KeyName('Q'), "Q");
  EXPECT_EQ(app.KeyName('7'), "7");
  EXPECT_EQ(app.KeyName(VK_F5), "F5");
  // The extended keys are not named as their twins on the number pad.
  EXPECT_NE(app.KeyName(VK_NEXT), app.KeyName(VK_NUMPAD3));
  EXPECT_NE(app.KeyName(VK_DELETE), app.KeyName(VK_DECIMAL));
  // The flags are given in a different order from the text, so the text's order Ctrl, Shift, Alt,
  // Win comes from the formatter and not from the flags.
  EXPECT_EQ(manager.FormatHotKey({'Q', fw::kModWin | fw::kModAlt | fw::kModShift | fw::kModCtrl}),
            ctrl + "+" + shift + "+" + alt + "+Win+Q");
  for (fw::HotKey h : {fw::HotKey{'Q', fw::kModCtrl}, fw::HotKey{VK_F5, fw::kModAlt | fw::kModWin},
                       fw::HotKey{VK_NEXT, fw::kModShift}, fw::HotKey{VK_DELETE, fw::kModCtrl | fw::kModAlt},
                       fw::HotKey{VK_HOME, fw::kModCtrl}, fw::HotKey{VK_F12, 0}}) {
    // Each formatted text must parse back to the same key and modifiers.
    const std::string text = manager.FormatHotKey(h);
    SCOPED_TRACE(text);
    EXPECT_EQ(manager.ParseHotKey(text), h);
  }
}

TEST_F(HotKeys, ManagersKeepNoHandleOrWindowOnceGone) {
  const int before = win32::LiveHandles().Total();
  // Twenty managers come and go, each holding a combination and probing another, so a leak per
  // manager would show in the count.
  for (int round = 0; round < 20; ++round) {
    fw::HotKeyManager manager(app);
    manager.Register({'L', fw::kModCtrl | fw::kModAlt});
    manager.IsHotKeyFree({'M', fw::kModCtrl | fw::kModAlt});
  }
  EXPECT_EQ(win32::LiveHandles().Total(), before);
  // No message-only window of that class may be left once every manager is gone.
  EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, L"StavloHotKeys", nullptr), nullptr);
  EXPECT_TRUE(OthersCouldTake({'L', fw::kModCtrl | fw::kModAlt}));
}

TEST_F(HotKeys, ModalFormDisablesTheMainFormRunsTheFilterAndEndsOnEscapeOrEndModal) {
  fw::Form main(app, "StavloModalOwnerTest");
  main.SetBounds({100, 100, 400, 300});
  main.Realize();
  app.MainForm = &main;
  main.Show();
  const UINT ping = app.RegisterMessage("Stavlo.ModalTest");
  struct Case {
    bool escape;
    int result;
  } cases[] = {{true, fw::Form::kModalCancel}, {false, fw::Form::kModalOk}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.escape ? "escape" : "end");
    fw::Form dialog(app, "StavloModalTest");
    dialog.SetBounds({0, 0, 373, 142});
    fw::Edit edit(&dialog, "edit");
    edit.SetBounds({10, 10, 200, 21});
    int activations = 0, filtered = 0;
    bool ownerEnabled = true;
    // The activation records whether the owner is disabled while the dialog is up, then posts ping
    // to the main form so the filter runs only from inside the modal loop.
    dialog.OnActivate = [&] {
      ++activations;
      ownerEnabled = IsWindowEnabled(win32::WindowOf(main)) != FALSE;
      edit.SetFocus();
      app.Post(main.Handle(), ping, 0, 0);
    };
    app.OnMessage = [&](const fw::Message& m, bool&) {
      if (m.msg != ping) return;
      ++filtered;
      if (c.escape)
        PostMessageW(win32::WindowOf(edit), WM_KEYDOWN, VK_ESCAPE, 1);
      else
        dialog.EndModal(fw::Form::kModalOk);
    };
    EXPECT_EQ(dialog.ShowModal(), c.result);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(filtered, 1) << "the filter runs inside the modal loop";
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(win32::WindowOf(main)));
    EXPECT_FALSE(IsWindowVisible(win32::WindowOf(dialog)));
    EXPECT_EQ(app.ModalForm, nullptr);
    // Centred on the owner, with no system menu.
    RECT d{}, o{};
    GetWindowRect(win32::WindowOf(dialog), &d);
    GetWindowRect(win32::WindowOf(main), &o);
    EXPECT_NEAR((d.left + d.right) / 2, (o.left + o.right) / 2, 2);
    EXPECT_FALSE(GetWindowLongPtrW(win32::WindowOf(dialog), GWL_STYLE) & WS_SYSMENU);
    EXPECT_EQ(GetWindow(win32::WindowOf(dialog), GW_OWNER), win32::WindowOf(main));
    // The filter captures this round's dialog and edit, which die at the end of the round, so it
    // must be cleared first.
    app.OnMessage = nullptr;
  }
  // MainForm points at the local main form and must not outlive it.
  app.MainForm = nullptr;
}

}  // namespace
