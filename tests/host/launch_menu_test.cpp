// The launch menu built from the links tree, and what choosing an entry starts.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "test_support.h"
#include "main/menu/menu_images.h"
#include "program_headers.h"
#include "base/text.h"
#include "formats/shell_link.h"
#include "formats/tree_file.h"

namespace {

// Built once and written under several names wherever a target has to look like a Win32 or a DOS
// program.
const std::string kWin32Program = test_programs::Win32Program();
const std::string kDosProgram = test_programs::DosProgram();

// d1 is the kind marker ("ProgLink", "Group", a separator or anything else), and d2 holds the
// target.
formats::TreeNodeData Node(const std::string& text, const std::string& d1, const std::string& d2 = "",
                           bool checked = true, std::vector<formats::TreeNodeData> children = {}) {
  return test_support::TreeNode(text, d1, d2, kNoImage, checked, std::move(children));
}
formats::TreeNodeData Link(const std::string& text, const std::string& target, bool checked = true) {
  return Node(text, "ProgLink", target, checked);
}
formats::TreeNodeData Sep(bool checked = true) {
  return Node("Разделитель", "TheSeparator", "TheSeparator", checked);
}
formats::TreeNodeData Group(const std::string& text, std::vector<formats::TreeNodeData> children,
                            bool checked = true) {
  return Node(text, "Group", "", checked, std::move(children));
}

class LaunchMenu : public ::testing::Test, public AppFixture {
 protected:
  TMainForm& Load(const std::vector<formats::TreeNodeData>& links, const std::string& ini = "") {
    os.PutFile(Path("Data\\links.dat"), formats::EncodeTree(links));
    // The folders submenu, on by default, is left to its own tests.
    Ini("[View]\r\nWhatsNew=No\r\nCheckLinks=No\r\nHotFolders=No\r\n[Menu]\r\nRun=Middle\r\n" + ini);
    return StartAndSettle();
  }
  // The shortcut is named after the link's caption, which is how each link finds its own arguments
  // and show command even when it shares a target with another link.
  void PutShortcut(const std::string& text, const std::string& target, const std::string& args,
                   formats::RunAs runAs) {
    formats::ShellLinkData d;
    d.target = target;
    d.arguments = args;
    d.showCommand = formats::ShowCommandOf(runAs);
    os.PutFile(Path("Data\\" + text + ".lnk"), *formats::EncodeShellLink(d));
  }
  // Opens the menu with the gesture and chooses the item of that name.
  void Choose(const std::string& name) {
    // Returning the found item chooses it, which runs that item's action.
    app.onPopup = [name](fw::PopupMenu& menu) { return menu.Items.Find(name); };
    Post("MIDMOUSE");
    app.ProcessMessages();
    app.onPopup = nullptr;
  }
};

// Names are PL plus the flat tree index at the top level, PLG for groups and PLC for children;
// unticked nodes, empty groups and everything under an unticked group are skipped, and captions
// get one leading space per level.
TEST_F(LaunchMenu, TreeBecomesEntriesGroupsAndSeparatorsInTreeOrder) {
  // Flat indexes: 0 A, 1 group, 2 B, 3 sep, 4 C (unticked), 5 sep, 6 empty group,
  // 7 unticked group, 8 D in it, 9 E (unticked), 10 Doc.
  Load({Link("A", "C:\\a.exe"),
        Group("Игры", {Link("B", "C:\\b.exe"), Sep(), Link("C", "C:\\c.exe", false)}),
        Sep(), Group("Пусто", {}), Group("Hidden", {Link("D", "C:\\d.exe")}, false),
        Link("E", "C:\\e.exe", false), Node("Doc", "Other marker", "C:\\doc.txt")});
  EXPECT_EQ(Outline(), (std::vector<std::string>{
                           " A|PL0", " Игры|PLG1", "  B|PLC2", "  -|PLC3", "-|PL5", " Doc|PL10",
                           "-|Sep001", " Отмена|OtmMenuItem"}));
  const fw::MenuItem& b = form->ProgMenu.Items.Item(1).Item(0);
  EXPECT_EQ(b.Hint, "C:\\b.exe");
  EXPECT_EQ(form->ProgMenu.Items.Item(1).ImageIndex, kGroupImage);
  EXPECT_EQ(form->ProgMenu.Items.Item(2).ImageIndex, kNoImage);
}

// With nothing ticked, only the closing separator and Cancel remain.
TEST_F(LaunchMenu, NothingTickedLeavesTheClosingSeparatorAndCancel) {
  Load({Link("A", "C:\\a.exe", false), Sep(false), Group("G", {Link("B", "C:\\b.exe")}, false)});
  EXPECT_EQ(Outline(), (std::vector<std::string>{"-|Sep001", " Отмена|OtmMenuItem"}));
}

// Section heads are matched regardless of case and of an ampersand, and the matching links move to
// the front in their own order.
TEST_F(LaunchMenu, ProgSecondMovesTheFirstItemCaptionedLikeASectionHead) {
  // With only the links tree present, a link named like a head is what moves.
  Load({Link("A", "C:\\a.exe"), Link("wINDOWS", "C:\\w.exe"), Link("Ком&пьютер", "C:\\k.exe")},
       "ProgSecond=Yes\r\n");
  EXPECT_EQ(Outline(), (std::vector<std::string>{" wINDOWS|PL1", " Ком&пьютер|PL2", " A|PL0",
                                                 "-|Sep001", " Отмена|OtmMenuItem"}));
}

// Choosing Cancel clicks at the pointer (zero offsets), and its rebuild keeps the programs-first
// order; only launching PL0, a full rebuild, restores the ProgSecond order.
TEST_F(LaunchMenu, CancelClicksWhereThePointerIsAndRebuildsWithoutReordering) {
  Load({Link("A", "C:\\a.exe"), Link("Windows", "C:\\w.exe")}, "ProgSecond=Yes\r\n");
  ASSERT_EQ(form->ProgMenu.Items.Item(0).Caption, " Windows");
  Choose("OtmMenuItem");
  ASSERT_EQ(os.mouseEvents.size(), 3u) << "start-up's release, then the click";
  EXPECT_EQ(os.mouseEvents[1].flags, fw::kMouseEventLeftDown);
  EXPECT_EQ(os.mouseEvents[2].flags, fw::kMouseEventLeftUp);
  EXPECT_EQ(os.mouseEvents[1].dx, 0);
  EXPECT_EQ(os.mouseEvents[2].dy, 0);
  EXPECT_EQ(form->ProgMenu.Items.Item(0).Caption, " A") << "programs first until the next full rebuild";
  os.PutFile("C:\\a.exe", kWin32Program);
  Choose("PL0");
  EXPECT_EQ(form->ProgMenu.Items.Item(0).Caption, " Windows");
}

// DOS programs run owned by the form and with the plain show command, and with no arguments they
// get "/k DIR"; a document drops its shortcut's arguments and show command, and a link without a
// shortcut starts plain.
TEST_F(LaunchMenu, EachKindOfTargetStartsAsItShould) {
  os.PutFile("C:\\win.exe", kWin32Program);
  os.PutFile("C:\\dos.exe", kDosProgram);
  os.PutFile("C:\\dosargs.exe", kDosProgram);
  os.PutFile("C:\\readme.txt", "text");
  os.PutFile("C:\\min.exe", kWin32Program);
  PutShortcut("Win", "C:\\win.exe", "-x", formats::raMaximized);
  PutShortcut("Min", "C:\\min.exe", "", formats::raMinimized);
  PutShortcut("Dos", "C:\\dos.exe", "", formats::raMaximized);
  PutShortcut("DosArgs", "C:\\dosargs.exe", "/c run", formats::raNormal);
  PutShortcut("Doc", "C:\\readme.txt", "ignored", formats::raMaximized);
  TMainForm& f = Load({Link("Win", "C:\\win.exe"), Link("Min", "C:\\min.exe"), Link("Dos", "C:\\dos.exe"),
                       Link("DosArgs", "C:\\dosargs.exe"), Link("Doc", "C:\\readme.txt"),
                       Link("NoFile", "C:\\nofile.exe")});
  os.PutFile("C:\\nofile.exe", kWin32Program);  // its link has no shortcut file
  struct Case {
    const char* item;
    uintptr_t owner;
    const char* file;
    const char* parameters;
    int show;
  } cases[] = {
      {"PL0", 0, "C:\\win.exe", "-x", fw::kSwShowMaximized},
      {"PL1", 0, "C:\\min.exe", "", fw::kSwShowMinimized},
      {"PL2", f.Form.Handle(), "C:\\dos.exe", "/k DIR", fw::kSwShow},
      {"PL3", f.Form.Handle(), "C:\\dosargs.exe", "/c run", fw::kSwShow},
      {"PL4", 0, "C:\\readme.txt", "", fw::kSwShowNormal},
      {"PL5", 0, "C:\\nofile.exe", "", fw::kSwShowNormal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    os.executed.clear();
    Choose(c.item);
    ASSERT_EQ(os.executed.size(), 1u);
    EXPECT_EQ(os.executed[0].owner, c.owner);
    EXPECT_EQ(os.executed[0].verb, "open");
    EXPECT_EQ(os.executed[0].file, c.file);
    EXPECT_EQ(os.executed[0].parameters, c.parameters);
    EXPECT_EQ(os.executed[0].showCommand, c.show);
    // Eight entries: the six links, the closing separator and Cancel, rebuilt after every launch.
    EXPECT_EQ(f.ProgMenu.Items.Count(), 8) << "the menu is rebuilt after every launch";
  }
}

TEST_F(LaunchMenu, LinksToOneTargetStartWithTheirOwnShortcuts) {
  os.PutFile("C:\\app.exe", kWin32Program);
  PutShortcut("First", "C:\\app.exe", "--one", formats::raNormal);
  PutShortcut("Second", "C:\\app.exe", "--two", formats::raMaximized);
  TMainForm& f = Load({Group("G", {Link("First", "C:\\app.exe")}), Link("Second", "C:\\app.exe")});
  struct {
    const char* item;
    const char* parameters;
    int show;
  } cases[] = {{"PL2", "--two", fw::kSwShowMaximized}, {"PLC1", "--one", fw::kSwShowNormal}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    os.executed.clear();
    Choose(c.item);
    ASSERT_EQ(os.executed.size(), 1u);
    EXPECT_EQ(os.executed[0].parameters, c.parameters);
    EXPECT_EQ(os.executed[0].showCommand, c.show);
  }
  // An entry that no link made (a recent document) takes the first link with its target.
  os.executed.clear();
  // With only a target to go on, the first link in tree order with that target is used, here the
  // one inside the group.
  f.LaunchEntry("C:\\app.exe");
  ASSERT_EQ(os.executed.size(), 1u);
  EXPECT_EQ(os.executed[0].parameters, "--one");
}

TEST_F(LaunchMenu, RebuildsNeverGrowTheImageListAndKeepEveryLinksIcon) {
  os.PutFile("C:\\a.exe", kWin32Program);
  os.PutFile("C:\\b.exe", kWin32Program);
  PutShortcut("A", "C:\\a.exe", "", formats::raNormal);
  PutShortcut("B", "C:\\b.exe", "", formats::raNormal);
  TMainForm& f = Load({Link("A", "C:\\a.exe"), Link("B", "C:\\b.exe")});
  // One image per link on top of the built-in images.
  ASSERT_EQ(f.MenuImages.Count(), kBuiltinImageCount + 2);
  // Icons added after the links' ones (as each rebuild's recent documents are) go.
  f.MenuImages.Add(fw::Image{});
  f.MenuImages.Add(fw::Image{});
  const int second = kBuiltinImageCount + 1;  // B's icon
  const fw::Image secondIcon = *f.MenuImages.Get(second);
  f.RebuildMenu();
  EXPECT_EQ(f.MenuImages.Count(), kBuiltinImageCount + 2);
  EXPECT_EQ(f.MenuImages.Get(second)->argb, secondIcon.argb);
  // B's icon keeps its index across the rebuild, and B's menu item still points at it.
  EXPECT_EQ(f.ProgMenu.Items.Item(1).ImageIndex, second);
}

}  // namespace
