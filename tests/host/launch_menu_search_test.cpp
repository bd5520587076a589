// The launch menu's search on the headless backend: typing in the
// open menu opens it, and a chosen result does what its menu item does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "test_support.h"
#include "formats/builtin_components.h"
#include "formats/shell_link.h"
#include "formats/tree_file.h"
#include "framework/menu_type_ahead.h"
#include "main/menu/menu_images.h"
#include "program_headers.h"

namespace {

constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Recent-documents folder under a user name in Cyrillic, so the recent documents the search finds
// come from a path with non-ASCII characters.
constexpr char kRecent[] = "C:\\Users\\Иван\\Recent";

// Builds a "ProgLink" node with the target as its second data field and no image; it is ticked
// unless checked is false, and only ticked links reach the menu.
formats::TreeNodeData Link(const std::string& text, const std::string& target, bool checked = true) {
  return test_support::TreeNode(text, "ProgLink", target, kNoImage, checked);
}
// Groups are always ticked and carry kGroupImage; their children become a submenu a level down.
formats::TreeNodeData Group(const std::string& text, std::vector<formats::TreeNodeData> children) {
  return test_support::TreeNode(text, "Group", "", kGroupImage, true, std::move(children));
}

// Used both as the base of each test and, in the per-letter loop, as a fresh standalone bench, so
// one run's executed log and menu state never reach the next.
struct SearchBench : AppFixture {
  // The links file has to be written before StartAndSettle reads it; view is spliced into [View]
  // before [Menu], and Run=Middle is what lets the posted MIDMOUSE open the launch menu.
  TMainForm& Load(const std::vector<formats::TreeNodeData>& links, const std::string& menu = "",
                  const std::string& view = "HotFolders=No\r\n") {
    os.PutFile(Path("Data\\links.dat"), formats::EncodeTree(links));
    Ini("[View]\r\nWhatsNew=No\r\nCheckLinks=No\r\n" + view + "[Menu]\r\nRun=Middle\r\n" + menu);
    return StartAndSettle();
  }
  // Opens the menu with the gesture, types a character at a level of it
  // (the menu itself when level is null) and plays the user in the search.
  void TypeInMenu(char32_t typed, std::function<void(fw::SearchBox&)> inSearch,
                  const std::string& level = "") {
    // The popup hook finds the level by item name, closes the menu for typing there and returns
    // nullptr, so no menu item is chosen and only the search acts.
    app.onPopup = [typed, level](fw::PopupMenu& menu) -> fw::MenuItem* {
      const fw::MenuItem* at = level.empty() ? &menu.Items : menu.Items.Find(level);
      EXPECT_TRUE(at) << level;
      EXPECT_TRUE(menu.CloseForTyping(typed, *at));
      return nullptr;
    };
    // Both hooks are cleared after the gesture, so a later popup in the same test does not replay
    // this one.
    app.onSearch = std::move(inSearch);
    // ProcessMessages runs the popup and then the search to completion, so inSearch has finished
    // before TypeInMenu returns.
    Post("MIDMOUSE");
    app.ProcessMessages();
    app.onPopup = nullptr;
    app.onSearch = nullptr;
  }
  // Appends to whatever the box already holds (the opening character included) and returns the
  // resulting query.
  static std::string Typed(fw::SearchBox& box, const std::string& more) {
    box.SetText(box.Text() + more);
    return box.Text();
  }
  static std::vector<std::string> Rows(const fw::SearchBox& box) {
    std::vector<std::string> out;
    // Each row reads as group path plus caption plus an optional bracketed note, e.g. "Чаты ›
    // Телеграм [раскладка]"; captions keep the menu's leading space, as in " Notepad".
    for (const fw::SearchRow& r : box.Rows()) out.push_back(r.group + r.caption + (r.note.empty() ? "" : " [" + r.note + "]"));
    return out;
  }
  std::vector<std::string> Started() const {
    std::vector<std::string> out;
    for (const auto& call : os.executed) out.push_back(call.file + "|" + call.parameters);
    return out;
  }
};

// Joins gtest's Test with the bench so TEST_F bodies can call its helpers directly.
struct LaunchMenuSearch : ::testing::Test, SearchBench {};

TEST_F(LaunchMenuSearch, ALetterTypedInTheOpenMenuOpensTheSearchAtTheMenusPlaceInItsTheme) {
  Load({Link("Notepad", "C:\\Windows\\notepad.exe")}, "", "HotFolders=No\r\n[Theme]\r\nOn=Yes\r\nTheme=NG\r\n");
  // A known pointer position fixes where the popup opens, and the search is expected at that same
  // point.
  os.cursor = {300, 200};
  std::vector<std::string> seen;
  // Rows are copied inside the callback because the box is only reachable while the search runs.
  TypeInMenu(U'n', [&](fw::SearchBox& box) { seen = Rows(box); });
  ASSERT_EQ(app.popups.size(), 1u);
  ASSERT_EQ(app.searches.size(), 1u);
  EXPECT_EQ(app.searches[0].text, "n");
  EXPECT_EQ(app.searches[0].at.x, app.popups[0].at.x);
  EXPECT_EQ(app.searches[0].at.y, app.popups[0].at.y);
  EXPECT_EQ(app.searches[0].module, "Night");
  EXPECT_EQ(seen, (std::vector<std::string>{" Notepad"}));
  // Escape: nothing starts.
  EXPECT_TRUE(os.executed.empty());
}

TEST_F(LaunchMenuSearch, OnlyTheLaunchMenuSearchesAndOnlyLettersDigitsAndLetterKeysOpenIt) {
  Load({Link("Notepad", "C:\\Windows\\notepad.exe")});
  // The tray menu refuses typing, so only the launch menu opens a search.
  EXPECT_FALSE(form->TrayPopupMenu.CloseForTyping(U'n', form->TrayPopupMenu.Items));
  // Space, the arithmetic keys, Enter and Escape stay with the menu's own handling.
  for (char32_t c : {U' ', U'+', U'-', U'*', U'\r', U'\x1b'})
    EXPECT_FALSE(form->ProgMenu.CloseForTyping(c, form->ProgMenu.Items)) << static_cast<int>(c);
  // Letters in either case and either alphabet, digits, and the characters [ ; , all open the
  // search.
  for (char32_t c : {U'n', U'N', U'7', U'я', U'Ё', U'[', U';', U','})
    EXPECT_TRUE(form->ProgMenu.CloseForTyping(c, form->ProgMenu.Items)) << static_cast<int>(c);
}

TEST_F(LaunchMenuSearch, OneLetterAndEnterStartWhatTheFirstLetterChoiceWould) {
  // Top level: Paint starts with "p" alone (the group's Pacman is a level down).
  const std::vector<formats::TreeNodeData> links = {
      Group("Игры", {Link("Pacman", "C:\\Games\\pacman.exe")}), Link("Notepad", "C:\\Windows\\notepad.exe"),
      Link("Paint", "C:\\Windows\\mspaint.exe"), Link("Калькулятор", "C:\\Windows\\calc.exe")};
  // The expected launch comes from the menu's own first-letter rule over the top level, with
  // separators marked as not choosable and -1 passed as the current index.
  for (char32_t letter : {U'p', U'P', U'к', U'n'}) {
    SearchBench bench;
    bench.Load(links);
    // What the first-letter choice did at the top level of this menu.
    std::vector<fw::TypeAheadItem> top;
    for (int i = 0; i < bench.form->ProgMenu.Items.Count(); ++i)
      top.push_back({bench.form->ProgMenu.Items.Item(i).Caption, !bench.form->ProgMenu.Items.Item(i).IsSeparator()});
    const fw::TypeAheadChoice old = fw::ChooseByTypedCharacter(top, letter, -1);
    // Each of these letters must name a single top-level entry, otherwise the first-letter rule
    // would not execute and there would be nothing to compare.
    ASSERT_EQ(old.action, fw::TypeAheadChoice::kExecute);
    const std::string expected = bench.form->ProgMenu.Items.Item(old.index).Hint;
    bench.TypeInMenu(letter, [](fw::SearchBox& box) { box.Enter(); });
    ASSERT_EQ(bench.os.executed.size(), 1u) << static_cast<int>(letter);
    EXPECT_EQ(bench.os.executed[0].file, expected);
  }
  // Typed inside the group: its own entry comes first.
  SearchBench bench;
  bench.Load(links);
  // "PLG0" is the group's menu item; typed at that level, the group's own link ranks first, so
  // Enter starts it instead of the top-level "p" entry.
  bench.TypeInMenu(U'p', [](fw::SearchBox& box) { box.Enter(); }, "PLG0");
  ASSERT_EQ(bench.os.executed.size(), 1u);
  EXPECT_EQ(bench.os.executed[0].file, "C:\\Games\\pacman.exe");
}

TEST_F(LaunchMenuSearch, EscapeStartsNothingAndNoResultSaysSoAndEnterDoesNothing) {
  Load({Link("Notepad", "C:\\Windows\\notepad.exe")});
  TypeInMenu(U'n', [](fw::SearchBox& box) { box.Cancel(); });
  EXPECT_TRUE(os.executed.empty());
  bool running = false;
  // "q" matches nothing, so there are no rows and no selection; Enter then leaves the search open
  // and starts nothing.
  TypeInMenu(U'q', [&](fw::SearchBox& box) {
    EXPECT_TRUE(box.Rows().empty());
    EXPECT_EQ(box.Selected(), -1);
    EXPECT_EQ(box.NothingFound, "Ничего не найдено");
    box.Enter();
    running = box.Running();
  });
  EXPECT_TRUE(running);
  EXPECT_TRUE(os.executed.empty());
}

TEST_F(LaunchMenuSearch, FindsLinksAtEveryLevelRecentDocumentsFoldersAndComponentsButNotCancel) {
  // Points the current user's Recent value at kRecent; each shortcut there targets a file that
  // exists, so both show up as recent documents.
  os.PutCurrentUserString(kShellFolders, "Recent", kRecent);
  for (const char* name : {"Отчёт", "План"}) {
    formats::ShellLinkData d;
    d.target = std::string("D:\\Документы\\") + name + ".txt";
    os.PutFile(d.target, "text");
    os.PutFile(std::string(kRecent) + "\\" + name + ".lnk", *formats::EncodeShellLink(d));
  }
  os.PutFile(Path("Data\\folders.dat"),
             formats::EncodeTree({test_support::TreeNode("Отчёты", "FolderLink", "D:\\Отчёты", 7, true)}));
  std::vector<formats::TreeNodeData> components = formats::BuiltinComponentTree();
  // The std::function is needed because the lambda calls itself; it ticks every component at every
  // depth so that all of them are searchable.
  std::function<void(std::vector<formats::TreeNodeData>&)> tick = [&](std::vector<formats::TreeNodeData>& nodes) {
    for (auto& n : nodes) {
      n.checked = true;
      tick(n.children);
    }
  };
  tick(components);
  os.PutFile(Path("Data\\comp.dat"), formats::EncodeTree(components));
  // RecentDcs=Yes and HotFolders=Yes add the recent-documents and folders submenus, which the
  // search also covers.
  Load({Group("Офис", {Link("Отчётник", "C:\\o.exe")}), Link("Отмена всего", "C:\\undo.exe")}, "RecentDcs=Yes\r\n",
       "HotFolders=Yes\r\n");
  std::vector<std::string> rows;
  // The query becomes "от": the top-level link, the link inside a group, a recent document and a
  // folder all match, listed in that order.
  TypeInMenu(U'о', [&](fw::SearchBox& box) {
    Typed(box, "т");
    rows = Rows(box);
  });
  // The menu's " Отмена" is no entry; the link named like it is.
  EXPECT_EQ(rows, (std::vector<std::string>{" Отмена всего", "Офис › Отчётник", "Недавние документы ›  Отчёт.txt",
                                            "Каталоги ›  Отчёты"}));
  // "к" on its own matches only the Recycle Bin component among all these sources.
  TypeInMenu(U'к', [&](fw::SearchBox& box) { rows = Rows(box); });
  EXPECT_EQ(rows, (std::vector<std::string>{"Windows ›  Корзина "}));
  // Chosen in the search, a component runs as from its menu item: the Recycle Bin opens.
  TypeInMenu(U'к', [&](fw::SearchBox& box) {
    Typed(box, "орз");
    box.Enter();
  });
  // A component chosen in the search opens a folder, exactly as its menu item would, and is not
  // executed as a program.
  EXPECT_EQ(os.executedFolders.size(), 1u);
}

TEST_F(LaunchMenuSearch, AWrongLayoutFindsTheCyrillicLinkMarkedAndEnterStartsItWithItsParametersThenRebuilds) {
  // The target has to exist as a program, and the shortcut in Data named like the link is what
  // supplies its arguments.
  os.PutFile("C:\\Telegram\\telegram.exe", test_programs::Win32Program());
  formats::ShellLinkData d;
  d.target = "C:\\Telegram\\telegram.exe";
  d.arguments = "--started-by-search";
  os.PutFile(Path("Data\\Телеграм.lnk"), *formats::EncodeShellLink(d));
  Load({Group("Чаты", {Link("Телеграм", d.target)}), Link("Notepad", "C:\\Windows\\notepad.exe")});
  // Unticked behind the menu's back: only a rebuild after the start drops it.
  form->LinksTree.Items().Item(1).Checked = false;
  std::vector<std::string> rows;
  TypeInMenu(U'n', [&](fw::SearchBox& box) {
    // The appended Latin letters match no caption as typed, so the only row is the Cyrillic link
    // found through the keyboard layout, marked "[раскладка]".
    Typed(box, "tktuhfv");
    rows = Rows(box);
    box.Enter();
  });
  EXPECT_EQ(rows, (std::vector<std::string>{"Чаты › Телеграм [раскладка]"}));
  ASSERT_EQ(os.executed.size(), 1u);
  EXPECT_EQ(os.executed[0].file, "C:\\Telegram\\telegram.exe");
  // The parameters come from the link's shortcut, not from the tree node.
  EXPECT_EQ(os.executed[0].parameters, "--started-by-search");
  // The rebuild after the start applies the earlier untick, leaving only the group, its link, the
  // closing separator and Cancel.
  EXPECT_EQ(Outline(), (std::vector<std::string>{" Чаты|PLG0", "  Телеграм|PLC1", "-|Sep001", " Отмена|OtmMenuItem"}));
}

}  // namespace
