// The launch menu's search window on the real system: a letter
// typed in the open menu opens it, and Cyrillic and Latin text typed as real
// Unicode key input reaches it while another program's window was in front.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "framework/menu.h"
#include "framework/search_box.h"
#include "framework/win32/handles.h"
#include "framework/win32/win32_platform.h"
#include "front_window.h"
#include "main/menu/launch_search.h"

namespace {

// Not a key: the other program's window comes to the front.
constexpr UINT kOtherProgramInFront = 0x20000;
FrontWindow* g_front = nullptr;
std::vector<UINT> g_searchKeys;
bool g_menuKeySent = false;

bool Shown(const wchar_t* cls) {
  HWND w = FindWindowW(cls, nullptr);
  return w && IsWindowVisible(w);
}

// The first key goes to the open menu, the others to the search window once
// it is up and has the keyboard, one every 100 ms as a user types.
void CALLBACK TypeKeys(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (g_searchKeys.empty()) return;
  const bool toMenu = !g_menuKeySent;
  const bool ready = toMenu ? Shown(L"#32768")
                            : Shown(L"StavloSearch") && GetForegroundWindow() == FindWindowW(L"StavloSearch", nullptr);
  if (!ready) {
    SetTimer(nullptr, 0, 50, &TypeKeys);
    return;
  }
  g_menuKeySent = true;
  const UINT key = g_searchKeys.front();
  g_searchKeys.erase(g_searchKeys.begin());
  if (key == kOtherProgramInFront)
    g_front->ComeToFront();
  else
    PressKey(key);
  if (!g_searchKeys.empty()) SetTimer(nullptr, 0, 100, &TypeKeys);
}

// Closes what the keys left open, so a failing test does not hang.
void CALLBACK GiveUp(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  EndMenu();
  if (HWND w = FindWindowW(L"StavloSearch", nullptr)) PostMessageW(w, WM_CLOSE, 0, 0);
}

std::vector<UINT> Keys(const std::wstring& text, std::vector<UINT> then) {
  std::vector<UINT> out;
  for (wchar_t c : text) out.push_back(Typed(c));
  out.insert(out.end(), then.begin(), then.end());
  return out;
}

TEST(LaunchSearchWindow, UnicodeKeysReachTheSearchWithAnotherProgramInFront) {
  win32::Win32Platform platform(nullptr);
  fw::Application& app = platform.Get().app;
  FrontWindow front;
  g_front = &front;

  std::string chosen, typedAt;
  fw::PopupMenu menu(app);
  fw::DrawModule module;  // owner-drawn, as the themes draw the launch menu
  module.name = "Plain";
  module.OnMeasureItem = [](fw::MeasureItemArgs& a) {
    a.defaultMeasure = false;
    a.height = a.item.IsSeparator() ? 8 : 20;
  };
  module.OnDrawItem = [](fw::DrawItemArgs&) {};
  menu.Module = &module;
  for (const char* caption : {" Телеграм", " Firefox", " Блокнот", " Notepad"}) menu.Items.Add(caption);
  fw::MenuItem& group = menu.Items.Add(" Игры");
  group.Add("Сапёр");

  fw::SearchBox search(app);
  search.Module = &module;
  std::vector<std::string> captions;
  menu.OnTyped = [&](char32_t typed, const fw::MenuItem& level) {
    typedAt = &level == &menu.Items ? "menu" : base::TrimBlanks(level.Caption);
    std::vector<menu_search::Entry> entries;
    for (int i = 0; i < menu.Items.Count(); ++i)
      if (menu.Items.Item(i).Count() == 0) entries.push_back({menu.Items.Item(i).Caption, "", -1});
    entries.push_back({"Сапёр", "Игры", -1});
    const menu_search::Index index(entries);
    std::vector<int> found;
    search.OnSearch = [&](const std::string& text) {
      std::vector<fw::SearchRow> rows;
      found.clear();
      for (const menu_search::Hit& h : index.Find(text)) {
        found.push_back(h.entry);
        const menu_search::Entry& e = index.Entries()[static_cast<size_t>(h.entry)];
        rows.push_back({e.caption, e.group.empty() ? "" : e.group + " › ", menu_search::ViaNote(h.via), -1});
      }
      return rows;
    };
    std::string text;
    base::AppendUtf8(text, typed);
    const int row = search.Show(menu.PoppedAt(), text);
    if (row >= 0)
      chosen = base::TrimBlanks(index.Entries()[static_cast<size_t>(found[static_cast<size_t>(row)])].caption);
  };

  struct Row {
    std::vector<UINT> keys;
    const char* text;    // in the search line at the end
    const char* chosen;  // empty: nothing
  } rows[] = {
      // Latin keys meaning Russian: «Телеграм» typed on the English layout.
      {Keys(L"ntktuhfv", {VK_RETURN}), "ntktuhfv", "Телеграм"},
      // Cyrillic: a prefix, a Russian spelling of a Latin name, a typo.
      {Keys(L"бло", {VK_RETURN}), "бло", "Блокнот"},
      {Keys(L"фаерфокс", {VK_RETURN}), "фаерфокс", "Firefox"},
      {Keys(L"Блокнт", {VK_RETURN}), "Блокнт", "Блокнот"},
      // Down to the second result; Backspace edits the line.
      // ("not" is in the Latin spelling of «Блокнот» too.)
      {Keys(L"notx", {VK_BACK, VK_DOWN, VK_RETURN}), "not", "Блокнот"},
      {Keys(L"n", {VK_DOWN, VK_RETURN}), "n", "Телеграм"},
      // "е" finds "ё".
      {Keys(L"сапе", {VK_RETURN}), "сапе", "Сапёр"},
      // Nothing found: Enter does nothing, the window stays until Escape.
      {Keys(L"qqq", {VK_RETURN, VK_ESCAPE}), "qqq", ""},
      // Escape starts nothing; nor does another program taking the foreground.
      {Keys(L"Сап", {VK_ESCAPE}), "Сап", ""},
      {Keys(L"Сап", {kOtherProgramInFront}), "Сап", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("typed ") + row.text);
    ASSERT_TRUE(ComesAndStaysInFront(front)) << "the other program's window did not come to the front";
    const LeavesNothingBehind after(front);
    chosen.clear();
    typedAt.clear();
    FrontWindow::keysHere = 0;
    g_searchKeys = row.keys;
    g_menuKeySent = false;
    SetTimer(nullptr, 0, 300, &TypeKeys);
    const UINT_PTR giveUp = SetTimer(nullptr, 0, 8000, &GiveUp);
    menu.Popup({200, 150});
    KillTimer(nullptr, giveUp);
    EXPECT_EQ(typedAt, "menu");
    EXPECT_EQ(search.Text(), row.text) << FrontWindow::keysHere << " keys went to the window in front";
    EXPECT_EQ(chosen, row.chosen);
    after.Check();
  }
}

}  // namespace

namespace {

// The system's layouts in pairs with the first: the same keys, so the same
// lengths; one layout (as in a fresh prefix) gives none.
TEST(LaunchSearchWindow, KeyboardLayoutPairsReadTheSameKeysOfEachLayout) {
  win32::Win32Platform platform(nullptr);
  HKL layouts[16];
  const int count = GetKeyboardLayoutList(16, layouts);
  const auto pairs = platform.Get().os.KeyboardLayoutPairs();
  EXPECT_EQ(pairs.size(), count < 2 ? 0u : static_cast<size_t>(count - 1));
  for (const auto& [first, second] : pairs) {
    EXPECT_EQ(first.size(), second.size());
    EXPECT_EQ(first.size(), 2u * (26 + 10 + 12));
  }
  // With the Russian layout loaded too, the keys Q and comma read as «й» and «б».
  HKL russian = LoadKeyboardLayoutW(L"00000419", KLF_NOTELLSHELL);
  if (!russian || GetKeyboardLayoutList(16, layouts) < 2) GTEST_SKIP() << "no Russian layout to load here";
  bool found = false;
  for (const auto& [first, second] : platform.Get().os.KeyboardLayoutPairs()) {
    const size_t q = first.find(U'q');
    const size_t comma = first.find(U',');
    if (q == std::u32string::npos || comma == std::u32string::npos) continue;
    found = found || (second[q] == U'й' && second[comma] == U'б');
  }
  EXPECT_TRUE(found);
  if (count < 2) UnloadKeyboardLayout(russian);
}

}  // namespace
