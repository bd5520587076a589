// A popup menu takes the keys while another thread's window is in front, and
// gives the keyboard back when it closes, leaving no window or handle behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/menu.h"
#include "framework/win32/handles.h"
#include "framework/win32/win32_platform.h"
#include "front_window.h"

namespace {


std::vector<UINT> g_keys;

// Types the keys once the menu is up, one every 150 ms as a user would: a
// burst let a key reach a submenu before it was open, now and then, on a busy machine.
void CALLBACK TypeKeys(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (g_keys.empty()) return;
  // On a busy machine the menu may not be up yet: a key typed before it would
  // go to no menu at all.
  HWND open = FindWindowW(L"#32768", nullptr);
  if (!open || !IsWindowVisible(open)) {
    SetTimer(nullptr, 0, 50, &TypeKeys);
    return;
  }
  const UINT key = g_keys.front();
  g_keys.erase(g_keys.begin());
  PressKey(key);
  if (!g_keys.empty()) SetTimer(nullptr, 0, 150, &TypeKeys);
}

// Ends a menu that the keys never reached, so a failing test does not hang.
void CALLBACK GiveUp(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  EndMenu();
}

// Pops the menu up and types the keys into it, a key at a time, as a user
// does; the menu is closed if the keys leave it open.
void PopupAndType(fw::PopupMenu& menu, const std::vector<UINT>& keys) {
  g_keys = keys;
  SetTimer(nullptr, 0, 300, &TypeKeys);
  const UINT_PTR giveUp = SetTimer(nullptr, 0, 5000, &GiveUp);
  menu.Popup({200, 150});
  KillTimer(nullptr, giveUp);
}

TEST(MenuKeyboard, KeysReachTheMenuWithAnotherProgramInFrontAndGoBackAfter) {
  win32::Win32Platform platform(nullptr);
  fw::Application& app = platform.Get().app;
  FrontWindow front;

  std::string chosen;
  fw::PopupMenu menu(app);
  menu.Items.Add(" Альфа", [&] { chosen = "Альфа"; });
  fw::MenuItem& group = menu.Items.Add(" Группа");
  group.Add(" Бета", [&] { chosen = "Бета"; });
  menu.Items.AddSeparator();
  menu.Items.Add(" Отмена", [&] { chosen = "Отмена"; });

  struct Row {
    std::vector<UINT> keys;
    const char* chosen;
  } rows[] = {
      {{VK_DOWN, VK_RETURN}, "Альфа"},
      {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN}, "Бета"},
      {{VK_UP, VK_RETURN}, "Отмена"},
      {{VK_ESCAPE}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("expected ") + (*row.chosen ? row.chosen : "nothing"));
    ASSERT_TRUE(ComesAndStaysInFront(front)) << "the other program's window did not come to the front";
    const LeavesNothingBehind after(front);
    chosen.clear();
    FrontWindow::keysHere = 0;
    PopupAndType(menu, row.keys);

    EXPECT_EQ(chosen, row.chosen) << "the keys did not reach the menu; " << FrontWindow::keysHere
                                  << " went to the window in front";
    after.Check();
  }
}

// The items are drawn by us and have no mnemonics: a typed letter picks the
// items whose caption starts with it, through the menu's owner window.
TEST(MenuKeyboard, TypedLettersSelectOrChooseItemsWithAnotherProgramInFront) {
  win32::Win32Platform platform(nullptr);
  fw::Application& app = platform.Get().app;
  FrontWindow front;

  std::string chosen;
  fw::PopupMenu menu(app);
  // Drawn by a module as the program's themes draw them: every item owner-drawn.
  fw::DrawModule module;
  module.name = "Plain";
  module.OnMeasureItem = [](fw::MeasureItemArgs& a) {
    a.defaultMeasure = false;
    a.height = a.item.IsSeparator() ? 8 : 20;
  };
  module.OnDrawItem = [](fw::DrawItemArgs&) {};
  menu.Module = &module;
  auto add = [&](fw::MenuItem& parent, const char* caption) {
    return &parent.Add(caption, [&chosen, caption] { chosen = caption; });
  };
  add(menu.Items, " Блокнот");
  add(menu.Items, " браузер");
  fw::MenuItem& group = menu.Items.Add(" Игры");
  add(group, " Сапёр");
  add(group, " Солитёр");
  menu.Items.AddSeparator();
  add(menu.Items, " Word");
  add(menu.Items, " Выход")->Enabled = false;
  add(menu.Items, " Выключить");

  struct Row {
    std::vector<UINT> keys;
    const char* chosen;
  } rows[] = {
      // A letter two items share selects the first; Return chooses it.
      {{Typed(L'б'), VK_RETURN}, " Блокнот"},
      // The same letter again moves on, case not counting.
      {{Typed(L'Б'), Typed(L'б'), VK_RETURN}, " браузер"},
      {{Typed(L'б'), Typed(L'б'), Typed(L'б'), VK_RETURN}, " Блокнот"},
      // From an item selected by the arrows, the next one with the letter.
      {{VK_DOWN, VK_DOWN, Typed(L'б'), VK_RETURN}, " Блокнот"},
      // One item only: chosen by the letter alone.
      {{Typed(L'w')}, " Word"},
      // A disabled item does not count: the other В is the only one.
      {{Typed(L'в')}, " Выключить"},
      // A group opens with its first item selected, and the letters work in it too.
      {{Typed(L'и'), VK_RETURN}, " Сапёр"},
      {{Typed(L'и'), Typed(L'с'), VK_RETURN}, " Солитёр"},
      {{Typed(L'и'), Typed(L'с'), Typed(L'С'), VK_RETURN}, " Сапёр"},
      // A letter nothing starts with changes nothing.
      {{Typed(L'ж'), VK_DOWN, VK_RETURN}, " Блокнот"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("expected ") + row.chosen);
    ASSERT_TRUE(ComesAndStaysInFront(front)) << "the other program's window did not come to the front";
    chosen.clear();
    FrontWindow::keysHere = 0;
    PopupAndType(menu, row.keys);
    EXPECT_EQ(chosen, row.chosen) << FrontWindow::keysHere << " keys went to the window in front";
  }
}

// A gesture's press gets the menu ready (the keyboard taken) before its
// release pops it up. Taken over by the pop-up, the keys reach the menu; not
// taken over, the keyboard goes back, when told or after a while by itself.
TEST(MenuKeyboard, APreparedMenuHasTheKeysAndOneNotOpenedGivesThemBack) {
  win32::Win32Platform platform(nullptr);
  fw::Application& app = platform.Get().app;
  FrontWindow front;
  std::string chosen;
  fw::PopupMenu menu(app);
  menu.Items.Add(" Альфа", [&] { chosen = "Альфа"; });
  menu.Items.Add(" Бета", [&] { chosen = "Бета"; });
  const auto ours = [] {
    DWORD pid = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &pid);
    return GetForegroundWindow() && pid == GetCurrentProcessId();
  };
  enum class Then { kPopup, kUnprepare, kNothing };
  struct Row {
    const char* what;
    Then then;
  } rows[] = {
      {"opened at the release", Then::kPopup},
      {"no menu at the release", Then::kUnprepare},
      {"no release at all", Then::kNothing},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(ComesAndStaysInFront(front)) << "the other program's window did not come to the front";
    const LeavesNothingBehind after(front);
    chosen.clear();
    FrontWindow::keysHere = 0;
    app.PrepareMenu({200, 150});
    EXPECT_TRUE(WaitFor(ours, 1000)) << "the prepared menu did not take the keyboard";
    switch (row.then) {
      case Then::kPopup:
        PopupAndType(menu, {VK_DOWN, VK_DOWN, VK_RETURN});
        EXPECT_EQ(chosen, "Бета") << FrontWindow::keysHere << " keys went to the window in front";
        break;
      case Then::kUnprepare:
        app.UnprepareMenu();
        break;
      case Then::kNothing:
        WaitFor([] { return false; }, 1000);  // a second, messages handled
        EXPECT_TRUE(ours()) << "given back too early";
        break;
    }
    after.Check();
  }
}

}  // namespace
