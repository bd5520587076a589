// The " Windows" and " Компьютер" groups of the launch menu, made from the
// components tree, and what choosing each component asks of the system.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "app_fixture.h"
#include "test_support.h"
#include "base/text.h"
#include "formats/builtin_components.h"
#include "formats/tree_file.h"
#include "framework/system_codes.h"
#include "main/menu/menu_images.h"

namespace {

// The roles the groups show, by name: a wrong picture reads as the wrong word.
std::string RoleOf(int image) {
  // Each picture constant is paired with the word that Outline prints for it. The table is
  // searched from the top, so the first pair whose constant matches wins. A value missing from the
  // table prints as "image " and its number, so an unexpected picture still shows up in a failed
  // comparison.
  static const std::pair<int, const char*> kRoles[] = {
      {kNoImage, "None"},          {kComputerGroupImage, "ComputerGroup"}, {kShutDownImage, "ShutDown"},
      {kRestartImage, "Restart"},  {kLogOffImage, "LogOff"},               {kWindowsGroupImage, "WindowsGroup"},
      {kControlPanelImage, "ControlPanel"}, {kSystemImage, "System"},      {kPrintersImage, "Printers"},
      {kAddRemoveImage, "AddRemove"}, {kNetworkImage, "Network"},          {kRecycleBinImage, "RecycleBin"},
      {kRunImage, "Run"},          {kMinimizeAllImage, "MinimizeAll"},     {kFileSearchImage, "FileSearch"},
  };
  for (const auto& [index, role] : kRoles)
    if (index == image) return role;
  return "image " + std::to_string(image);
}

using Tree = std::vector<formats::TreeNodeData>;

// The text goes through TreeNode, which turns it into Windows-1251 the way comp.dat stores it.
// That is why the Cyrillic literals here are written in UTF-8. By default a node is ticked, has an
// empty Data1 and has no children.
formats::TreeNodeData N(const std::string& text, bool checked = true, const std::string& data1 = "",
                        Tree children = {}) {
  // The menu's images come from the components' own table, never from the node.
  return test_support::TreeNode(text, data1, "", kLauncherOnImage, checked, std::move(children));
}
// The group roots carry exactly the texts the menu looks for. One case below shows that a first
// root reading "windows" in lower case gives no group at all.
formats::TreeNodeData Windows(Tree children, bool checked = true) {
  return N("Windows", checked, "win", std::move(children));
}
// The Computer root's text must match exactly too. When it is the first root, its group is still
// found, as the swapped-groups case shows.
formats::TreeNodeData Computer(Tree children, bool checked = true) {
  return N("Компьютер", checked, "comp", std::move(children));
}

// The built-in tree with every node ticked.
Tree AllTicked() {
  // Only the roots and their direct children are ticked; any deeper level of the built-in tree is
  // left as it was.
  Tree tree = formats::BuiltinComponentTree();
  for (auto& root : tree) {
    root.checked = true;
    for (auto& child : root.children) child.checked = true;
  }
  return tree;
}

// The whole outline when both groups and every component are ticked. The captions keep the blank
// padding the program gives them. Windows comes before Компьютер, and the separator and Отмена
// close the list.
const std::vector<std::string> kFullMenu = {
    "[ Windows]|WinMenuItem|WindowsGroup",
    "  [ Панель управления      ]|CplMenuItem|ControlPanel",
    "  [ Установка и удаление программ ]|AddRemMenuItem|AddRemove",
    "  [ Система    ]|SysMenuItem|System",
    "  [ Принтеры   ]|PrintMenuItem|Printers",
    "  [ Сетевые подключения  ]|NetMenuItem|Network",
    "  [ Выполнить    ]|RunMenuItem|Run",
    "  [ Свернуть все окна    ]|MinWinMenuItem|MinimizeAll",
    "  [ Поиск файлов  ]|FindFMenuItem|FileSearch",
    "  [ Корзина ]|RecyclMenuItem|RecycleBin",
    "[ Компьютер]|CompMenuItem|ComputerGroup",
    "  [ Выключить      ]|ShutMenuItem|ShutDown",
    "  [ Перезагрузить        ]|RebootMenuItem|Restart",
    "  [ Завершить сеанс      ]|LogoffMenuItem|LogOff",
    "[-]|Sep001|None",
    "[ Отмена]|OtmMenuItem|None",
};

// The title and text that the Run component hands to the system's Run dialog, compared field by
// field in the Run case.
const std::string kRunTitle = " Запуск программы";
const std::string kRunText =
    "Введите имя программы, папки, документа или ресурса Интернета, и Windows откроет их.";

// The fixture reaches os, app, form and dialogs from AppFixture. The tests record the fake
// system's requests, drive the menu and then compare what was asked.
class SystemComponents : public ::testing::Test, public AppFixture {
 protected:
  // comp.dat as given, or none for the built-in tree.
  TMainForm& Load(const std::optional<Tree>& components) {
    // Without a tree, any comp.dat already in the fake file system stays in place. The
    // table-driven tests rely on this: they write the file themselves and then call
    // Load(std::nullopt).
    if (components) os.PutFile(Path("Data\\comp.dat"), formats::EncodeTree(*components));
    // Run=Middle goes with the "MIDMOUSE" gesture that Choose posts to open the launch menu.
    Ini("[View]\r\nWhatsNew=No\r\n[Menu]\r\nRun=Middle\r\n");
    return StartAndSettle();
  }
  // "[caption]|name|image role" of the groups, the closing separator and Отмена with
  // their items indented by two blanks; the sections before them are left out.
  std::vector<std::string> Outline() const {
    // Only the two group heads, the separator and Отмена are kept, each followed by its items. For
    // example, a ticked Windows group holding only Корзина gives "[
    // Windows]|WinMenuItem|WindowsGroup" and then "  [ Корзина ]|RecyclMenuItem|RecycleBin".
    std::vector<std::string> out;
    const fw::MenuItem& top = form->ProgMenu.Items;
    for (int i = 0; i < top.Count(); ++i) {
      const fw::MenuItem& item = top.Item(i);
      if (item.Name != "WinMenuItem" && item.Name != "CompMenuItem" && item.Name != "Sep001" &&
          item.Name != "OtmMenuItem")
        continue;
      out.push_back("[" + item.Caption + "]|" + item.Name + "|" + RoleOf(item.ImageIndex));
      Walk(item, "  ", out);
    }
    return out;
  }
  // Walk recurses, adding two blanks to the indent for each level, so a grandchild item would
  // start with four blanks.
  static void Walk(const fw::MenuItem& parent, const std::string& indent, std::vector<std::string>& out) {
    for (int i = 0; i < parent.Count(); ++i) {
      const fw::MenuItem& item = parent.Item(i);
      out.push_back(indent + "[" + item.Caption + "]|" + item.Name + "|" + RoleOf(item.ImageIndex));
      Walk(item, indent + "  ", out);
    }
  }
  // Opens the menu with the gesture; before the item of that name is chosen,
  // beforeChoice may change the components tree, so that a rebuild shows.
  void Choose(const std::string& name, std::function<void()> beforeChoice = {}) {
    // The callback runs when the popup opens. It first lets beforeChoice change the tree, then
    // returns the item to choose, found by name in that open menu. A change made there therefore
    // cannot affect which item is picked; only a later rebuild can show it.
    app.onPopup = [name, beforeChoice](fw::PopupMenu& menu) {
      if (beforeChoice) beforeChoice();
      return menu.Items.Find(name);
    };
    Post("MIDMOUSE");
    app.ProcessMessages();
    // The callback is cleared so that a later popup, or the next case, does not repeat this
    // choice.
    app.onPopup = nullptr;
  }
  // Top-level node of the live components tree. In the trees these tests load, 0 is the Windows
  // group and 1 is the Computer group.
  fw::TreeNode& Root(int index) { return form->ComponentTree.Items().Item(index); }
  // Looks in the menu as it is now, so after a choice this tells whether a rebuild has taken
  // place.
  bool Shows(const std::string& name) { return form->ProgMenu.Items.Find(name) != nullptr; }
  void ForgetCalls() {
    os.startedPrograms.clear();
    os.executedFolders.clear();
    os.runDialogs.clear();
    os.libraryCalls.clear();
    os.exitCalls.clear();
    // The privilege counter is reset as well, but SystemCalls leaves it out, so a shutdown counts
    // as one request.
    os.shutdownPrivilegeCalls = 0;
  }
  // The number of requests of all five kinds made since ForgetCalls. Tests expect 1 here to show
  // that a component asked for exactly one thing.
  size_t SystemCalls() const {
    return os.startedPrograms.size() + os.executedFolders.size() + os.runDialogs.size() +
           os.libraryCalls.size() + os.exitCalls.size();
  }
};

// Without comp.dat the built-in tree comes up with nothing ticked. Only the separator and Отмена
// show until the ticks are set and the menu is rebuilt.
TEST_F(SystemComponents, BuiltInTreeWithoutAFileShowsNothingUntilTicked) {
  Load(std::nullopt);
  EXPECT_EQ(Outline(), (std::vector<std::string>{"[-]|Sep001|None", "[ Отмена]|OtmMenuItem|None"}));
  // Flat reaches the nodes of every level, so the roots and all components are ticked alike.
  for (fw::TreeNode* node : form->ComponentTree.Items().Flat()) node->Checked = true;
  form->RebuildMenu();
  EXPECT_EQ(Outline(), kFullMenu);
  // Heads and the separator do nothing; every component does something.
  for (const char* name : {"WinMenuItem", "CompMenuItem", "Sep001"}) {
    SCOPED_TRACE(name);
    const fw::MenuItem* head = form->ProgMenu.Items.Find(name);
    ASSERT_NE(head, nullptr);
    // A head carries no OnClick, so choosing it cannot start anything.
    EXPECT_FALSE(head->OnClick);
    EXPECT_EQ(head->Hint, "");
    for (int j = 0; j < head->Count(); ++j) {
      SCOPED_TRACE(head->Item(j).Name);
      EXPECT_TRUE(head->Item(j).OnClick);
      EXPECT_EQ(head->Item(j).Hint, "");
    }
  }
}

// Ticks that come from the file must give the same menu as ticks set in memory.
TEST_F(SystemComponents, TreeFileWithEveryNodeTickedShowsBothGroupsInFull) {
  Load(AllTicked());
  EXPECT_EQ(Outline(), kFullMenu);
}

TEST_F(SystemComponents, GroupsFollowTheTicksAndTheOrderOfTheTree) {
  const Tree computerInOrder = {N("Выключить"), N("Перезагрузить"), N("Завершить сеанс")};
  struct Case {
    const char* what;
    Tree tree;
    std::vector<std::string> menu;  // without the closing separator and Отмена
  };
  // Each case covers one rule: an unticked root hides its whole group even if its children are
  // ticked; a ticked root with no ticked child still shows an empty head; items follow the tree's
  // order; and Windows is only looked for as the first root.
  const Case cases[] = {
      {"Windows unticked, its components ticked",
       {Windows({N("Панель управления"), N("Корзина")}, false), Computer({N("Выключить")})},
       {"[ Компьютер]|CompMenuItem|ComputerGroup", "  [ Выключить      ]|ShutMenuItem|ShutDown"}},
      {"Windows ticked, every component unticked: an empty head",
       {Windows({N("Панель управления", false), N("Корзина", false)}), Computer(computerInOrder, false)},
       {"[ Windows]|WinMenuItem|WindowsGroup"}},
      {"Корзина moved to the top, Система unticked",
       {Windows({N("Корзина"), N("Панель управления"), N("Система", false), N("Выполнить")}),
        Computer(computerInOrder, false)},
       {"[ Windows]|WinMenuItem|WindowsGroup", "  [ Корзина ]|RecyclMenuItem|RecycleBin",
        "  [ Панель управления      ]|CplMenuItem|ControlPanel", "  [ Выполнить    ]|RunMenuItem|Run"}},
      {"Computer in the order restart, log off, shut down",
       {Windows({N("Корзина")}, false),
        Computer({N("Перезагрузить"), N("Завершить сеанс"), N("Выключить")})},
       {"[ Компьютер]|CompMenuItem|ComputerGroup", "  [ Перезагрузить        ]|RebootMenuItem|Restart",
        "  [ Завершить сеанс      ]|LogoffMenuItem|LogOff", "  [ Выключить      ]|ShutMenuItem|ShutDown"}},
      {"Computer's middle one unticked",
       {Windows({}, false), Computer({N("Выключить"), N("Перезагрузить", false), N("Завершить сеанс")})},
       {"[ Компьютер]|CompMenuItem|ComputerGroup", "  [ Выключить      ]|ShutMenuItem|ShutDown",
        "  [ Завершить сеанс      ]|LogoffMenuItem|LogOff"}},
      {"both groups unticked", {Windows({N("Корзина")}, false), Computer(computerInOrder, false)}, {}},
      {"the first root is not exactly \"Windows\"",
       {N("windows", true, "win", {N("Корзина")}), Computer(computerInOrder, false)}, {}},
      {"the groups swapped: Computer is found first, Windows is not at the top",
       {Computer({N("Выключить")}), Windows({N("Корзина")})},
       {"[ Компьютер]|CompMenuItem|ComputerGroup", "  [ Выключить      ]|ShutMenuItem|ShutDown"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    os.PutFile(Path("Data\\comp.dat"), formats::EncodeTree(c.tree));
    // The old form is destroyed so that Load builds a new one, which reads the comp.dat just
    // written.
    form.reset();
    Load(std::nullopt);
    std::vector<std::string> want = c.menu;
    want.push_back("[-]|Sep001|None");
    want.push_back("[ Отмена]|OtmMenuItem|None");
    EXPECT_EQ(Outline(), want);
  }
}

// The text only has to begin with a component's full name. "Принтеры (CTRL+P)" makes the Printers
// item, with the suffix left out of the caption. "принтеры" differs in case, "Принтер" is one
// letter short, and " Принтеры" starts with a blank, so none of these three makes an item.
TEST_F(SystemComponents, ComponentIsKnownByTheStartOfItsTextAlone) {
  struct Case {
    const char* text;
    const char* data1;
    const char* item;  // the item made, or empty for none
  };
  const Case cases[] = {
      {"Принтеры (CTRL+P)", "CTRL+P", "  [ Принтеры   ]|PrintMenuItem|Printers"},
      {"Поиск файлов (CTRL+SHIFT+F3)", "CTRL+SHIFT+F3", "  [ Поиск файлов  ]|FindFMenuItem|FileSearch"},
      {"Выполнить (WIN+R)", "WIN+R", "  [ Выполнить    ]|RunMenuItem|Run"},
      {"принтеры", "", ""},
      {"Принтер", "", ""},
      {" Принтеры", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The Windows group gets one component, and Computer is unticked so that only the Windows part
    // appears in the outline.
    os.PutFile(Path("Data\\comp.dat"), formats::EncodeTree({Windows({N(c.text, true, c.data1)}), Computer({}, false)}));
    form.reset();
    Load(std::nullopt);
    std::vector<std::string> want = {"[ Windows]|WinMenuItem|WindowsGroup"};
    // An empty item string in a case means that no item is expected under the head.
    if (*c.item) want.push_back(c.item);
    want.push_back("[-]|Sep001|None");
    want.push_back("[ Отмена]|OtmMenuItem|None");
    EXPECT_EQ(Outline(), want);
  }
  // The Computer group too: the suffix stays out of the caption.
  os.PutFile(Path("Data\\comp.dat"),
             formats::EncodeTree({Windows({}, false),
                                  Computer({N("Выключить (CTRL+ALT+END)", true, "CTRL+ALT+END"),
                                            N("Перезагрузить"), N("Завершить сеанс (ALT+L)", true, "ALT+L")})}));
  form.reset();
  Load(std::nullopt);
  EXPECT_EQ(Outline(), (std::vector<std::string>{"[ Компьютер]|CompMenuItem|ComputerGroup",
                                                 "  [ Выключить      ]|ShutMenuItem|ShutDown",
                                                 "  [ Перезагрузить        ]|RebootMenuItem|Restart",
                                                 "  [ Завершить сеанс      ]|LogoffMenuItem|LogOff",
                                                 "[-]|Sep001|None", "[ Отмена]|OtmMenuItem|None"}));
}

// The Computer group is given between zero and two children, followed by a ticked root named like
// a component.
TEST_F(SystemComponents, ShortComputerGroupShowsEachComponentOnce) {
  // The first, second and last child are taken: with two children the second is
  // also the last. Fewer children than that never reach past the group.
  struct Case {
    const char* what;
    Tree children;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"two", {N("Завершить сеанс"), N("Выключить")},
       {"  [ Завершить сеанс      ]|LogoffMenuItem|LogOff", "  [ Выключить      ]|ShutMenuItem|ShutDown"}},
      {"one", {N("Перезагрузить")}, {"  [ Перезагрузить        ]|RebootMenuItem|Restart"}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A root after the group whose text names a component stays out of it.
    os.PutFile(Path("Data\\comp.dat"),
               formats::EncodeTree({Windows({N("Корзина")}, false), Computer(c.children), N("Выключить")}));
    form.reset();
    Load(std::nullopt);
    std::vector<std::string> want = {"[ Компьютер]|CompMenuItem|ComputerGroup"};
    want.insert(want.end(), c.items.begin(), c.items.end());
    want.push_back("[-]|Sep001|None");
    want.push_back("[ Отмена]|OtmMenuItem|None");
    EXPECT_EQ(Outline(), want);
  }
}

// Each Windows component must make exactly one request of the right kind. The menu must then be
// rebuilt from the tree as it stands after the choice.
TEST_F(SystemComponents, WindowsComponentsRunTheirOperationThenRebuildTheMenu) {
  Load(AllTicked());
  // The handle is kept so that the owner window of the Run dialog, the Recycle Bin request and the
  // window argument can be compared with it.
  const uintptr_t window = form->Form.Handle();
  ASSERT_NE(window, 0u);
  struct Case {
    const char* item;
    std::function<void()> check;
  };
  // An ASSERT inside a lambda returns only from the lambda, so the checks after c.check() still
  // run.
  auto started = [&](const std::string& commandLine) {
    ASSERT_EQ(os.startedPrograms.size(), 1u);
    EXPECT_EQ(os.startedPrograms[0].commandLine, commandLine);
    EXPECT_EQ(os.startedPrograms[0].showCommand, fw::kSwShowNormal);
  };
  // The two companion exports are called in Lib(). MinimWin receives the form's window as its
  // argument, and FindFile receives no argument.
  auto companion = [&](const std::string& exportName, fw::LibArg::Kind kind) {
    ASSERT_EQ(os.libraryCalls.size(), 1u);
    EXPECT_EQ(os.libraryCalls[0].library, Lib());
    EXPECT_EQ(os.libraryCalls[0].exportName, exportName);
    EXPECT_EQ(os.libraryCalls[0].arg.kind, kind);
    if (kind == fw::LibArg::Kind::Window) {
      EXPECT_EQ(os.libraryCalls[0].arg.window.Handle(), window);
    }
  };
  // Each Control Panel item starts control.exe with its own arguments. The Control Panel itself
  // gets an empty argument after a trailing blank.
  const Case cases[] = {
      {"CplMenuItem", [&] { started("control.exe "); }},
      {"AddRemMenuItem", [&] { started("control.exe appwiz.cpl,,0"); }},
      {"SysMenuItem", [&] { started("control.exe sysdm.cpl,,0"); }},
      {"PrintMenuItem", [&] { started("control.exe printers"); }},
      {"NetMenuItem", [&] { started("control.exe ncpa.cpl,,0"); }},
      {"RunMenuItem",
       [&] {
         ASSERT_EQ(os.runDialogs.size(), 1u);
         const auto& run = os.runDialogs[0];
         EXPECT_EQ(run.owner, window);
         EXPECT_EQ(run.title, kRunTitle);
         EXPECT_EQ(run.description, kRunText);
         ASSERT_TRUE(run.icon.has_value());
         EXPECT_EQ(run.icon->argb, form->MenuImages.Get(kRunImage)->argb) << "the Run component's own picture";
       }},
      {"MinWinMenuItem", [&] { companion("MinimWin", fw::LibArg::Kind::Window); }},
      {"FindFMenuItem", [&] { companion("FindFile", fw::LibArg::Kind::None); }},
      {"RecyclMenuItem",
       [&] {
         ASSERT_EQ(os.executedFolders.size(), 1u);
         EXPECT_EQ(os.executedFolders[0].owner, window);
         EXPECT_EQ(os.executedFolders[0].csidl, fw::kCsidlBitBucket);
         EXPECT_EQ(os.executedFolders[0].verb, "open");
         EXPECT_EQ(os.executedFolders[0].showCommand, fw::kSwShowNormal);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // The previous case left the Windows root unticked and the menu rebuilt without it, so it is
    // ticked again and rebuilt before each choice.
    Root(0).Checked = true;
    form->RebuildMenu();
    ForgetCalls();
    // Unticked while the menu is open: only a rebuild takes the group away.
    Choose(c.item, [&] { Root(0).Checked = false; });
    c.check();
    EXPECT_EQ(SystemCalls(), 1u) << "one operation, nothing else";
    // WinMenuItem is gone only if the menu was rebuilt after the choice, which is why the failure
    // message says so.
    EXPECT_FALSE(Shows("WinMenuItem")) << "the menu was not rebuilt";
    EXPECT_TRUE(Shows("CompMenuItem"));
    EXPECT_EQ(os.shutdownPrivilegeCalls, 0);
    EXPECT_TRUE(dialogs.shown.empty());
  }
}

TEST_F(SystemComponents, RebuildWaitsForTheRunDialogAndTheCompanionToReturn) {
  Load(AllTicked());
  std::vector<bool> menuStoodMeanwhile;
  // Each hook records whether the Windows head is still in the menu while the call is running.
  // Seeing true proves that the rebuild waits until the call returns.
  os.whileRunDialogOpen = [&] { menuStoodMeanwhile.push_back(Shows("WinMenuItem")); };
  for (const char* name : {"FindFile", "MinimWin"})
    os.PutLibraryExport(Lib(), name, [&](const fw::LibArg&) {
      menuStoodMeanwhile.push_back(Shows("WinMenuItem"));
      return 0u;
    });
  for (const char* item : {"RunMenuItem", "FindFMenuItem", "MinWinMenuItem"}) {
    SCOPED_TRACE(item);
    Root(0).Checked = true;
    form->RebuildMenu();
    menuStoodMeanwhile.clear();
    Choose(item, [&] { Root(0).Checked = false; });
    // Exactly one entry: the chosen operation ran once, and the menu still stood while it ran.
    EXPECT_EQ(menuStoodMeanwhile, std::vector<bool>{true});
    EXPECT_FALSE(Shows("WinMenuItem"));
  }
}

TEST_F(SystemComponents, FailedOperationsAreSilentAndStillRebuild) {
  Load(AllTicked());
  os.startProgramSucceeds = false;
  os.specialFolderSucceeds = false;
  for (const char* name : {"FindFile", "MinimWin"})
    os.PutLibraryExport(Lib(), name, [](const fw::LibArg&) -> uint32_t { throw std::runtime_error("boom"); });
  for (const char* item : {"CplMenuItem", "NetMenuItem", "RecyclMenuItem", "FindFMenuItem", "MinWinMenuItem"}) {
    SCOPED_TRACE(item);
    Root(0).Checked = true;
    form->RebuildMenu();
    ForgetCalls();
    Choose(item, [&] { Root(0).Checked = false; });
    // A failed start, folder or companion call is still one request. There are no retries and no
    // message box.
    EXPECT_EQ(SystemCalls(), 1u);
    EXPECT_FALSE(Shows("WinMenuItem"));
    EXPECT_TRUE(dialogs.shown.empty());
  }
}

// When the Run dialog is missing, the error is reported only after the rebuild, and from the menu
// path only.
TEST_F(SystemComponents, MissingRunDialogIsReportedAfterTheRebuild) {
  Load(AllTicked());
  os.runDialogAvailable = false;
  Choose("RunMenuItem", [&] { Root(0).Checked = false; });
  EXPECT_FALSE(Shows("WinMenuItem"));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "This function is not supported by your version of Windows");
  EXPECT_EQ(dialogs.shown[0].kind, fw::MsgKind::Error);
  // Called by itself, as a hot key does, the failure is the caller's to handle.
  EXPECT_THROW(form->systemComponents.ShowRunDialog(), std::runtime_error);
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(SystemComponents, ComputerComponentsExitWithoutForcingProgramsClosed) {
  Load(AllTicked());
  struct Case {
    const char* item;
    uint32_t flags;
  };
  // Each Computer item asks for its own exit with kEwxForceIfHung added, and never with kEwxForce.
  const Case cases[] = {{"ShutMenuItem", fw::kEwxPowerOff | fw::kEwxForceIfHung},
                        {"RebootMenuItem", fw::kEwxReboot | fw::kEwxForceIfHung},
                        {"LogoffMenuItem", fw::kEwxLogoff | fw::kEwxForceIfHung}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // Root(1) is the Computer group; it is ticked again because the previous case unticked it.
    Root(1).Checked = true;
    form->RebuildMenu();
    ForgetCalls();
    Choose(c.item, [&] { Root(1).Checked = false; });
    ASSERT_EQ(os.exitCalls.size(), 1u);
    EXPECT_EQ(os.exitCalls[0].flags, c.flags);
    EXPECT_EQ(os.exitCalls[0].flags & fw::kEwxForce, 0u) << "programs would lose unsaved work";
    EXPECT_EQ(os.exitCalls[0].flags & fw::kEwxForceIfHung, fw::kEwxForceIfHung) << "a hung program would stop it";
    EXPECT_TRUE(os.exitCalls[0].privilegeHeld) << "the privilege comes first";
    EXPECT_EQ(SystemCalls(), 1u);
    // The Computer head is still shown after the choice because an exit request leaves the menu as
    // it was.
    EXPECT_TRUE(Shows("CompMenuItem")) << "no rebuild: the session is ending";
    EXPECT_TRUE(dialogs.shown.empty()) << "no question, no report";
  }
}

// What the system was asked since the last ForgetCalls, one line a request.
std::vector<std::string> Requests(const headless::Os& os) {
  // Entries are grouped by kind rather than by the time they were made. Because every argument is
  // written out, two lists are equal only if the same things were asked.
  std::vector<std::string> out;
  for (const auto& p : os.startedPrograms) out.push_back("start " + p.commandLine + " " + std::to_string(p.showCommand));
  for (const auto& f : os.executedFolders)
    out.push_back("folder " + std::to_string(f.csidl) + " " + f.verb + " " + std::to_string(f.owner));
  for (const auto& r : os.runDialogs)
    out.push_back("run " + r.title + " " + std::to_string(r.owner) + (r.icon ? " icon" : ""));
  for (const auto& c : os.libraryCalls)
    out.push_back("call " + c.exportName + " " + std::to_string(static_cast<int>(c.arg.kind)) + " " +
                  std::to_string(c.arg.window.Handle()));
  for (const auto& e : os.exitCalls) out.push_back("exit " + std::to_string(e.flags));
  return out;
}

// The menu item, its handler called by name and the component's hot key are
// three ways to one operation: none of them may ask the system for another.
TEST_F(SystemComponents, ItemHandlerAndHotKeyOfAComponentAskTheSame) {
  struct Case {
    const char* node;
    const char* item;
    // A pointer to the form's click handler, so the same operation can be called by name without
    // going through the menu.
    void (TMainForm::*handler)();
  };
  const Case cases[] = {
      {"Панель управления", "CplMenuItem", &TMainForm::CplMenuItemClick},
      {"Установка и удаление программ", "AddRemMenuItem", &TMainForm::AddRemMenuItemClick},
      {"Система", "SysMenuItem", &TMainForm::SysMenuItemClick},
      {"Принтеры", "PrintMenuItem", &TMainForm::PrintMenuItemClick},
      {"Сетевые подключения", "NetMenuItem", &TMainForm::NetMenuItemClick},
      {"Выполнить", "RunMenuItem", &TMainForm::RunMenuItemClick},
      {"Свернуть все окна", "MinWinMenuItem", &TMainForm::MinWinMenuItemClick},
      {"Поиск файлов", "FindFMenuItem", &TMainForm::FindFMenuItemClick},
      {"Корзина", "RecyclMenuItem", &TMainForm::RecyclMenuItemClick},
      {"Выключить", "ShutMenuItem", &TMainForm::ShutMenuItemClick},
      {"Перезагрузить", "RebootMenuItem", &TMainForm::RebootMenuItemClick},
      {"Завершить сеанс", "LogoffMenuItem", &TMainForm::LogoffMenuItemClick},
  };
  Load(AllTicked());
  // Ctrl+Alt+X is the key that the node's Data1 of "CTRL+ALT+X" is expected to register.
  const fw::HotKey keys{'X', fw::kModCtrl | fw::kModAlt};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    ForgetCalls();
    const fw::MenuItem* item = form->ProgMenu.Items.Find(c.item);
    ASSERT_NE(item, nullptr);
    // Calling OnClick directly opens no popup, so nothing is unticked and the menu is not rebuilt
    // between the three ways.
    item->OnClick();
    const std::vector<std::string> byItem = Requests(os);
    EXPECT_EQ(byItem.size(), 1u);

    ForgetCalls();
    (form.get()->*c.handler)();
    EXPECT_EQ(Requests(os), byItem) << "by the handler's name";

    fw::TreeNode* node = nullptr;
    for (fw::TreeNode* n : form->ComponentTree.Items().Flat())
      if (n->Text == c.node) node = n;
    ASSERT_NE(node, nullptr);
    // Data1 holds the hot key text. RegisterComponentHotKeys reads it again, so the key only
    // becomes active after that call.
    node->Data1 = "CTRL+ALT+X";
    form->RegisterComponentHotKeys();
    ForgetCalls();
    EXPECT_TRUE(app.PressHotKey(keys));
    EXPECT_EQ(Requests(os), byItem) << "by its hot key";
    // The key is cleared and the keys are registered again, so that in the next case only that
    // case's node holds Ctrl+Alt+X.
    node->Data1.clear();
    form->RegisterComponentHotKeys();
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

// ExitSystem must try the privilege once and pass the flags on unchanged. Its return value is the
// system's answer, not whether the privilege was granted.
TEST_F(SystemComponents, ExitSystemTriesThePrivilegeAndGivesTheSystemsAnswer) {
  Load(std::nullopt);
  struct Case {
    bool privilege, accepted;
  };
  // All four combinations are tried: for example, privilege refused but exit accepted must still
  // return true.
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE(::testing::Message() << "privilege " << c.privilege << ", accepted " << c.accepted);
    ForgetCalls();
    os.shutdownPrivilegeGranted = c.privilege;
    os.exitAccepted = c.accepted;
    EXPECT_EQ(form->systemComponents.ExitSystem(fw::kEwxReboot | fw::kEwxForceIfHung), c.accepted);
    EXPECT_EQ(os.shutdownPrivilegeCalls, 1);
    ASSERT_EQ(os.exitCalls.size(), 1u) << "a refused privilege still leaves the request to the system";
    EXPECT_EQ(os.exitCalls[0].flags, fw::kEwxReboot | fw::kEwxForceIfHung);
  }
}

}  // namespace
