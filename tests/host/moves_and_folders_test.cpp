// Moving links and folders, the favourite folders list, and the link check at
// start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app_fixture.h"
#include "base/text.h"
#include "formats/tree_file.h"
#include "framework/system_codes.h"
#include "framework/timer.h"
#include "main/menu/menu_images.h"

namespace {

// "A,G1[g1a,g1b],B": links by name, groups with their children in brackets,
// "S" a separator.
void Build(fw::TreeNode& parent, const std::string& outline, size_t& at) {
  // Parses the outline into children of parent until a ']' closes the current group or the text
  // ends. A group recurses with the same cursor. For "A,G1[g1a,g1b],B" it reads A, then G1; at '['
  // it recurses and reads g1a and g1b, stops at ']', and the caller steps over ']' and ',' before
  // reading B.
  while (at < outline.size() && outline[at] != ']') {
    // The last name has no delimiter after it, so end is npos. substr then takes the rest, and at
    // becomes npos, which ends every enclosing loop.
    size_t end = outline.find_first_of(",[]", at);
    std::string name = outline.substr(at, end - at);
    fw::TreeNode& node = parent.AddChild();
    node.Text = name;
    // The kind is chosen by the name alone. Any name starting with 'G' is a group and exactly "S"
    // is a separator, so link names in an outline must avoid both. An outline must also not hold
    // an empty name, because name[0] is read unchecked.
    node.Data1 = name[0] == 'G' ? "Group" : name == "S" ? "TheSeparator" : "ProgLink";
    at = end;
    if (at < outline.size() && outline[at] == '[') {
      ++at;
      Build(node, outline, at);
      // Steps over the ']' that stopped the recursive call.
      ++at;  // ']'
    }
    // Without this step the next pass would take an empty name.
    if (at < outline.size() && outline[at] == ',') ++at;
  }
}

// The inverse of Build. Groups always get brackets, even when empty, so "G2[]" round-trips and two
// outlines compare equal as strings only if the trees match.
std::string Shape(const fw::TreeNode& parent) {
  std::string out;
  for (int i = 0; i < parent.Count(); ++i) {
    const fw::TreeNode& n = parent.Item(i);
    out += (i ? "," : "") + n.Text;
    if (n.Data1 == "Group") out += "[" + Shape(n) + "]";
  }
  return out;
}

// Returns the first node in flat order with that text, or null. kTree's names are unique, so
// callers get the one node they mean.
fw::TreeNode* Find(fw::TreeNode& root, const std::string& name) {
  for (fw::TreeNode* n : root.Flat())
    if (n->Text == name) return n;
  return nullptr;
}

class Moves : public ::testing::Test, public AppFixture {
 protected:
  // Links at both ends, a filled and an empty group and a separator, so each kind of drop and move
  // has a neighbour of each kind.
  static constexpr const char* kTree = "A,G1[g1a,g1b],B,G2[],S,C";
  // Writes the settings before the start and waits for the start to settle, so each test works on
  // a form that is fully up.
  TMainForm& Ready() {
    Ini("[View]\r\nWhatsNew=No\r\nLogo=No\r\n");
    TMainForm& f = StartAndSettle();
    return f;
  }
  // Rebuilds kTree from scratch so that every table row starts from the same outline, whatever the
  // previous row did.
  void Reset(TMainForm& f) {
    f.LinksTree.Clear();
    size_t at = 0;
    Build(f.LinksTree.Items(), kTree, at);
  }
};

TEST_F(Moves, DropsFollowTheTableAndNeverNestGroups) {
  struct Row {
    const char* dragged;
    const char* target;
    const char* outline;
  } rows[] = {
      {"A", "B", "G1[g1a,g1b],A,B,G2[],S,C"},
      {"C", "g1b", "A,G1[g1a,C,g1b],B,G2[],S"},
      {"A", "G2", "G1[g1a,g1b],B,G2[A],S,C"},
      {"B", "G1", "A,G1[B,g1a,g1b],G2[],S,C"},
      {"g1a", "S", "A,G1[g1b],B,G2[],g1a,S,C"},
      {"S", "A", "S,A,G1[g1a,g1b],B,G2[],C"},
      {"G1", "C", "A,B,G2[],S,G1[g1a,g1b],C"},
      {"G2", "G1", "A,G2[],G1[g1a,g1b],B,S,C"},
      {"G2", "g1a", kTree},
      {"G1", "g1a", kTree},  // onto its own child
      {"A", "A", kTree},
      {"A", "G1", "G1[A,g1a,g1b],B,G2[],S,C"},
  };
  TMainForm& f = Ready();
  // The rows show the rules for a drop. On a link or separator, the dragged node goes just before
  // the target in the target's parent. A link or separator dropped on a group becomes its first
  // child. A group dropped on a group goes before it. A group dropped on a node inside a group, on
  // its own child or on itself leaves the tree unchanged.
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.dragged) + " onto " + row.target);
    Reset(f);
    // Every row names nodes of kTree, so Find cannot return null here.
    fw::TreeNode& dragged = *Find(f.LinksTree.Items(), row.dragged);
    f.LinksTree.DragDropFromUser(dragged, Find(f.LinksTree.Items(), row.target));
    EXPECT_EQ(Shape(f.LinksTree.Items()), row.outline);
    // Expected even for rows whose drop is refused.
    EXPECT_EQ(f.LinksTree.Selected(), &dragged) << "the moved node stays selected";
    // Only a node that ended inside a group is checked. A top-level parent is the root, which has
    // nothing to open.
    if (fw::TreeNode* parent = dragged.Parent(); parent && parent != &f.LinksTree.Items()) {
      EXPECT_TRUE(parent->Expanded) << "a group that gains a link is opened";
    }
  }
  // Dropped on empty space: nothing.
  Reset(f);
  // A null target stands for a drop on empty space.
  f.LinksTree.DragDropFromUser(*Find(f.LinksTree.Items(), "A"), nullptr);
  EXPECT_EQ(Shape(f.LinksTree.Items()), kTree);
}

// Up puts the node just before the previous node in flat order, and Down just after the next one.
// So a move can enter or leave a group: A down lands first in G1, because G1 is followed by g1a. B
// down passes the empty G2 at the top level, and g1a up leaves G1 to stand before it. In this
// table G1 and G2 never move.
TEST_F(Moves, UpAndDownGoByTheFlatOrder) {
  struct Row {
    const char* shortcut;
    const char* node;
    const char* outline;
  } rows[] = {
      {"Ctrl+U", "A", kTree},
      {"Ctrl+U", "g1a", "A,g1a,G1[g1b],B,G2[],S,C"},
      {"Ctrl+U", "B", "A,G1[g1a,B,g1b],G2[],S,C"},
      {"Ctrl+U", "C", "A,G1[g1a,g1b],B,G2[],C,S"},
      {"Ctrl+U", "G1", kTree},
      {"Ctrl+D", "A", "G1[A,g1a,g1b],B,G2[],S,C"},
      {"Ctrl+D", "g1b", "A,G1[g1a],B,g1b,G2[],S,C"},
      {"Ctrl+D", "B", "A,G1[g1a,g1b],G2[],B,S,C"},
      {"Ctrl+D", "S", "A,G1[g1a,g1b],B,G2[],C,S"},  // one node after: to the end
      {"Ctrl+D", "C", kTree},
      {"Ctrl+D", "G2", kTree},
  };
  TMainForm& f = Ready();
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.shortcut) + " on " + row.node);
    Reset(f);
    // Each row selects its node first, because the shortcut acts on the selection.
    f.LinksTree.SelectFromUser(Find(f.LinksTree.Items(), row.node));
    f.LinksTree.ShortCutFromUser(row.shortcut);
    EXPECT_EQ(Shape(f.LinksTree.Items()), row.outline);
  }
  // Nothing selected: nothing moves.
  Reset(f);
  // The menu items are clicked directly rather than through the shortcuts, so both entry points
  // are covered with no selection.
  f.LinksTree.SelectFromUser(nullptr);
  f.UpMenuItem->Click();
  f.DownMenuItem->Click();
  EXPECT_EQ(Shape(f.LinksTree.Items()), kTree);
}

TEST_F(Moves, TheContextMenuAllowsMovesForLinksAndSeparatorsOnly) {
  TMainForm& f = Ready();
  Reset(f);
  for (const char* name : {"A", "S", "G1"}) {
    SCOPED_TRACE(name);
    f.LinksTree.SelectFromUser(Find(f.LinksTree.Items(), name));
    // Called directly so that the Enabled states are worked out as the popup's opening would work
    // them out.
    f.LinksPopupMenu.OnPopup();
    const bool group = name[0] == 'G';
    EXPECT_EQ(f.UpMenuItem->Enabled, !group);
    EXPECT_EQ(f.DownMenuItem->Enabled, !group);
  }
}

class Folders : public ::testing::Test, public AppFixture {
 protected:
  TMainForm& Ready() {
    Ini("[View]\r\nWhatsNew=No\r\nLogo=No\r\n");
    return StartAndSettle();
  }
  // Collects only the top-level texts, in tree order, since folders are expected to form a flat
  // list.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int i = 0; i < form->FoldersTree.Items().Count(); ++i) out.push_back(form->FoldersTree.Items().Item(i).Text);
    return out;
  }
};

// A local path gives its last element. A UNC path gives its last element, or the share when there
// is none, joined with the server name. A drive root stays as written, with or without its
// backslash.
TEST(FolderNames, ByKindOfPath) {
  struct Row {
    const char* path;
    const char* name;
  } rows[] = {
      {"C:\\Program Files\\Games", "Games"},
      {"\\\\SERVER\\share\\docs", "docs на SERVER"},
      {"\\\\SERVER\\share", "share на SERVER"},
      {"D:\\", "D:\\"},
      {"D:", "D:"},
      {"C:\\Документы", "Документы"},
  };
  for (const Row& row : rows) EXPECT_EQ(TMainForm::FolderDisplayName(row.path), row.name) << row.path;
}

// Five answers to five clicks: two new folders, the first again in other case, a cancelled dialog
// (nullopt) and a path the message says cannot be stored in Windows-1251. Only the first two
// become nodes, and only the duplicate and the unstorable path produce boxes.
TEST_F(Folders, AddedFirstDuplicatesAndUnstorablePathsRefused) {
  TMainForm& f = Ready();
  dialogs.chosenFolders = {std::string("C:\\Program Files\\Games"), std::string("\\\\SERVER\\share\\docs"),
                           std::string("c:\\program files\\games"), std::nullopt, std::string("C:\\日本")};
  for (int i = 0; i < 5; ++i) f.AddfoldBtn.Click();
  // One request per click, the cancelled one included.
  ASSERT_EQ(dialogs.folderRequests.size(), 5u);
  EXPECT_EQ(dialogs.folderRequests[0].caption, "Добавить каталог");
  EXPECT_EQ(dialogs.folderRequests[0].title, "Текущий каталог...");
  // docs was added second yet comes first: each new folder is put at the top.
  EXPECT_EQ(Names(), (std::vector<std::string>{"docs на SERVER", "Games"}));
  ASSERT_EQ(dialogs.shown.size(), 2u);
  // The duplicate is caught though its case differs, and the box quotes the display name of the
  // rejected path, not the stored one.
  EXPECT_EQ(dialogs.shown[0].text, "Ошибка! Папка \"games\" уже существует.");
  EXPECT_NE(dialogs.shown[1].text.find("Windows-1251"), std::string::npos);
  // Item 1 is Games, pushed down by docs.
  const fw::TreeNode& games = f.FoldersTree.Items().Item(1);
  EXPECT_EQ(games.Data1, "FolderLink");
  EXPECT_EQ(games.Data2, "C:\\Program Files\\Games");
  EXPECT_EQ(games.ImageIndex, kFolderImage);
  EXPECT_TRUE(games.Checked);
  EXPECT_TRUE(f.FoldersPage.Visible());
}

// Only C: and D: answer with real folders, and F: is set not to answer at all. Each AddFolder puts
// its folder on top, so the seven appear in reverse order.
TEST_F(Folders, RemovingOneOrThoseThatAreGone) {
  TMainForm& f = Ready();
  os.PutFolder("C:\\Here");
  os.PutFolder("D:\\Data");
  os.silentPrefixes = {"F:\\"};
  for (const char* p : {"C:\\Here", "C:\\Gone", "\\\\nosuchhost\\share\\x", "E:\\Unplugged", "F:\\Sleeping",
                        "D:\\Data\\Deleted", "D:\\Data"})
    f.AddFolder(p);
  ASSERT_EQ(f.FoldersTree.Items().Count(), 7);
  // Removes Gone and Deleted, whose drives answer without the folder. It keeps the unreachable
  // host, the absent E: and the silent F:, and the expected list keeps the reversed order of the
  // rest.
  f.DeletedFoldMenuItem->Click();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Data", "Sleeping", "Unplugged", "x на nosuchhost", "Here"}));

  // One by one: the menu names the selected folder; Delete does the same.
  f.FoldersTree.SelectFromUser(&f.FoldersTree.Items().Item(0));
  // Every popup picks its first entry, which the next check shows is the one naming the selected
  // folder.
  app.onPopup = [&](fw::PopupMenu& menu) { return &menu.Items.Item(0); };
  f.RemFoldBtn.Click();
  ASSERT_FALSE(app.popups.empty());
  // The caption starts with a space, as other menu captions here do.
  EXPECT_EQ(app.popups.back().captions[0], " Выбранную папку \"Data\" из списка");
  EXPECT_EQ(Names().front(), "Sleeping");
  f.FoldersTree.SelectFromUser(&f.FoldersTree.Items().Item(0));
  // The second removal, made from the keyboard, takes the new first entry, Sleeping.
  f.FoldersTree.KeyDownFromUser(46);
  EXPECT_EQ(Names().front(), "Unplugged");

  // Dragging the last onto the first puts it on top.
  fw::TreeNode& last = f.FoldersTree.Items().Item(f.FoldersTree.Items().Count() - 1);
  // Left are Unplugged, the share and Here, and Here is dropped on Unplugged.
  f.FoldersTree.DragDropFromUser(last, &f.FoldersTree.Items().Item(0));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Here", "Unplugged", "x на nosuchhost"}));
  // Removing or moving entries changes only the list, so no delete call is recorded.
  EXPECT_EQ(os.deleteCalls, std::vector<std::string>{}) << "no file is touched";
}

class LinkCheckAtStart : public ::testing::Test, public AppFixture {};

// A ticked link node of the check's trees, its shortcut file put in place.
formats::TreeNodeData CheckedLink(AppFixture& a, const std::string& name, const std::string& target) {
  // Each node is a ticked checkbox link, which is the kind the link check looks at.
  formats::TreeNodeData n;
  n.text = name;
  n.data1 = "ProgLink";
  n.data2 = target;
  n.checkboxType = 1;
  n.checked = true;
  // The shortcut file goes under Data so the test can see whether the check deletes it along with
  // the node.
  a.os.PutFile(a.Path("Data\\" + name + ".lnk"), "shortcut");
  return n;
}

// B's file exists, so C: answers and A's missing target counts as gone, as does C's, because D:
// answers through file.txt. The unreachable host, the absent E: and the silent F: give no plain
// answer, so D, E and F stay. The box lists the removed links from the last in flat order back to
// the first.
TEST_F(LinkCheckAtStart, RemovesOnlyWhatIsPlainlyGoneAndSaysSoInReverseOrder) {
  os.PutFile("C:\\Tools\\b.exe", "MZ");
  os.PutFile("D:\\Other\\file.txt", "");  // drive D: answers
  os.silentPrefixes = {"F:\\"};
  const std::string data = Path("Data\\");
  struct Link {
    const char* name;
    const char* target;
    bool stays;
  } links[] = {
      {"A", "C:\\Tools\\a.exe", false},
      {"B", "C:\\Tools\\b.exe", true},
      {"C", "D:\\Gone\\c.exe", false},
      {"D", "\\\\nosuchhost\\share\\d.exe", true},
      {"E", "E:\\Unplugged\\e.exe", true},
      {"F", "F:\\Sleeping\\f.exe", true},
  };
  std::vector<formats::TreeNodeData> roots;
  for (const Link& l : links) roots.push_back(CheckedLink(*this, l.name, l.target));
  formats::TreeNodeData group;
  group.text = "G";
  group.data1 = "Group";
  // The copy inside the group keeps A's missing target under another name, so the check must look
  // inside groups too.
  formats::TreeNodeData inside = roots[0];
  inside.text = "In";
  group.children = {inside};
  roots.push_back(group);
  // CheckedLink was not called for the copy, so its shortcut is put here by hand.
  os.PutFile(data + "In.lnk", "shortcut");
  os.PutFile(data + "links.dat", formats::EncodeTree(roots));
  Ini("[View]\r\nWhatsNew=No\r\nLogo=No\r\nCheckLinks=Yes\r\n");
  TMainForm& f = StartAndSettle();
  // Ten seconds are well past the end of the check, so its result has been applied.
  app.Advance(10000);

  std::vector<std::string> left;
  for (const fw::TreeNode* n : f.LinksTree.Items().Flat()) left.push_back(n->Text);
  // G lost its only child, In, yet stays in the tree.
  EXPECT_EQ(left, (std::vector<std::string>{"B", "D", "E", "F", "G"})) << "the emptied group stays";
  // Only the removed links A and C lose their shortcut files, and In's file is not in this table.
  for (const Link& l : links) EXPECT_EQ(os.FileExists(data + l.name + ".lnk"), l.stays) << l.name;
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "ВНИМАНИЕ! Были удалены ярлыки с ошибками.\n\r\n\r\"In\";\"C\";\"A\";");
  EXPECT_EQ(dialogs.shown[0].kind, fw::MsgKind::Warning);
  EXPECT_TRUE(f.Form.Visible());
  EXPECT_TRUE(f.ItemsPage.Visible());
  // Besides the box, one of the logged balloons must carry the error icon and the short form of
  // the box's text.
  bool errorBalloon = false;
  for (const auto& b : app.balloonLog)
    errorBalloon |= b && b->text == "Были удалены ярлыки с ошибками" && b->icon == fw::BalloonIcon::Error;
  EXPECT_TRUE(errorBalloon);
}

// The check asks on worker threads while the user works in the options window
// (a second start shows it) or the session ends; its result is applied by each
// link's identity. Each row acts once, while the check is out; then, as the
// same row again, the session ends before the result comes.
TEST_F(LinkCheckAtStart, TheUserAndTheSessionMayActWhileItRuns) {
  // In every row the check finds A, In and C gone, because only b.exe exists, and only the user's
  // act on A varies. The listed order is the reverse of the flat order when the check began: A, B,
  // G, In, C gives C, In, A. A deleted link is not listed, a renamed one is listed under its new
  // name, and one that meanwhile points at a present file is kept.
  enum class Act { Delete, Move, Rename, Edit, Nothing };
  struct Row {
    const char* what;
    Act act;
    std::vector<std::string> left;  // the tree afterwards, in flat order
    const char* listed;             // the warning's list, empty for no box
    std::vector<std::string> filesLeft;
    std::vector<std::string> leftAfterExit;  // when the session then ends
  } rows[] = {
      {"a link deleted", Act::Delete, {"B", "G"}, "\"C\";\"In\";", {"B"}, {"B", "G", "In", "C"}},
      // Checked where it was when the check began.
      {"a link moved into a group", Act::Move, {"B", "G"}, "\"C\";\"In\";\"A\";", {"B"},
       {"B", "G", "A", "In", "C"}},
      {"a link renamed", Act::Rename, {"B", "G"}, "\"C\";\"In\";\"Z\";", {"B"}, {"Z", "B", "G", "In", "C"}},
      {"a link given a target that is there", Act::Edit, {"A", "B", "G"}, "\"C\";\"In\";", {"A", "B"},
       {"A", "B", "G", "In", "C"}},
      {"nothing done", Act::Nothing, {"B", "G"}, "\"C\";\"In\";\"A\";", {"B"}, {"A", "B", "G", "In", "C"}},
  };
  for (const bool sessionEnds : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + (sessionEnds ? ", then the session ends" : ""));
      // A fresh fixture per row and per pass, since every row starts its own application.
      AppFixture fresh;
      fresh.os.PutFile("C:\\Tools\\b.exe", "MZ");
      // Slow enough that the user acts while the check is out.
      fresh.os.pathAnswerMs = 100;
      const std::string data = fresh.Path("Data\\");
      auto link = [&](const char* name, const char* target) { return CheckedLink(fresh, name, target); };
      formats::TreeNodeData group;
      group.text = "G";
      group.data1 = "Group";
      group.children = {link("In", "C:\\Tools\\in.exe")};
      const std::vector<formats::TreeNodeData> roots = {link("A", "C:\\Tools\\a.exe"), link("B", "C:\\Tools\\b.exe"),
                                                        group, link("C", "C:\\Tools\\c.exe")};
      fresh.os.PutFile(data + "links.dat", formats::EncodeTree(roots));
      fresh.Ini("[View]\r\nWhatsNew=No\r\nLogo=No\r\nCheckLinks=Yes\r\n");
      TMainForm& f = fresh.Start();
      // Turned off before the timer fires, so that the row's act is the only thing the user does
      // while the check runs.
      f.ConfirmCheck.SetChecked(false);

      // The check begins 2.1 s after the start.
      fw::Timer user(fresh.app);
      // 2150 ms is 50 ms after the check begins, with answers taking 100 ms each, so the act
      // always lands while the check is still out.
      user.SetInterval(2100 + 50);
      user.OnTimer = [&] {
        user.SetEnabled(false);
        // A failed assertion here leaves only this lambda, so the checks after Advance still run
        // and report.
        ASSERT_TRUE(f.LinkCheckPending());
        fw::TreeNode* a = Find(f.LinksTree.Items(), "A");
        ASSERT_NE(a, nullptr);
        switch (row.act) {
          case Act::Delete:
            f.LinksTree.SelectFromUser(a);
            f.RemBtn.Click();
            break;
          case Act::Move:
            f.LinksTree.DragDropFromUser(*a, Find(f.LinksTree.Items(), "G"));
            break;
          case Act::Rename:
            // A rename as the application makes it: the node's text changes and the shortcut file
            // moves from A.lnk to Z.lnk.
            a->Text = "Z";
            fresh.os.PutFile(data + "Z.lnk", "shortcut");
            fresh.os.ShellDeleteFile(data + "A.lnk");
            break;
          case Act::Edit:
            a->Data2 = "C:\\Tools\\b.exe";
            break;
          case Act::Nothing:
            break;
        }
        // Posted after the act, so the session ends while the check is still out.
        if (sessionEnds) fresh.app.Post(f.Form.Handle(), fw::kWmQueryEndSession, 0, 0);
      };
      user.SetEnabled(true);
      // 14400 ms in all, enough for the check started at 2100 ms to finish and for any box to be
      // shown.
      fresh.app.Advance(1800 + 300 + 2300 + 10000);

      std::vector<std::string> left;
      for (const fw::TreeNode* n : f.LinksTree.Items().Flat()) left.push_back(n->Text);
      EXPECT_EQ(left, sessionEnds ? row.leftAfterExit : row.left);
      if (!sessionEnds) {
        for (const char* name : {"A", "B", "C", "In", "Z"}) {
          // Membership test: the file must exist exactly when the row lists it.
          const bool kept = std::count(row.filesLeft.begin(), row.filesLeft.end(), name) > 0;
          EXPECT_EQ(fresh.os.FileExists(data + name + ".lnk"), kept) << name;
        }
        std::vector<std::string> boxes;
        for (const auto& box : fresh.dialogs.shown) boxes.push_back(box.text);
        // Exactly one box, with the row's list after the fixed head.
        EXPECT_EQ(boxes, std::vector<std::string>{std::string("ВНИМАНИЕ! Были удалены ярлыки с ошибками.\n\r\n\r") +
                                                  row.listed});
      } else {
        // With the session ending, none of the check's removals take place: C and In keep both
        // their nodes and their files.
        for (const char* name : {"C", "In"}) EXPECT_TRUE(fresh.os.FileExists(data + name + ".lnk")) << name;
        EXPECT_TRUE(fresh.dialogs.shown.empty()) << "a box would hold up the session's end";
        EXPECT_FALSE(f.Form.Visible());
        EXPECT_TRUE(fresh.app.Terminated());
        EXPECT_FALSE(f.LinkCheckPending()) << "the check is let go, not waited for";
      }
    }
  }
}

// Many links, checked slowly: the deferred step ends as with the check off,
// a gesture then opens the menu with every link in it, and the result comes
// later, applied only once the menu the user has open is closed.
TEST_F(LinkCheckAtStart, NeverHoldsUpTheStartOrTheMenu) {
  // Sixty links, with only L7's target missing, so that the check takes long enough to be still
  // running after the start settles.
  const std::string data = Path("Data\\");
  std::vector<formats::TreeNodeData> roots;
  for (int i = 0; i < 60; ++i) {
    const std::string name = "L" + std::to_string(i);
    roots.push_back(CheckedLink(*this, name, "C:\\Tools\\" + name + ".exe"));
    // Every target except L7's exists.
    if (i != 7) os.PutFile(roots.back().data2, "MZ");
  }
  os.PutFile(data + "links.dat", formats::EncodeTree(roots));
  Ini("[View]\r\nWhatsNew=No\r\nLogo=No\r\nCheckLinks=Yes\r\nHotFolders=No\r\n[Menu]\r\nRun=Middle\r\n");
  // 60 links at 250 ms each, four at a time: almost four seconds of asking.
  os.pathAnswerMs = 250;
  TMainForm& f = StartAndSettle();
  // Still pending after the start has settled, which shows the start did not wait for the check.
  ASSERT_TRUE(f.LinkCheckPending());
  EXPECT_FALSE(f.OptionsWindowShown) << "the deferred step is over";
  EXPECT_FALSE(f.Form.Visible());

  size_t entries = 0;
  bool appliedUnderMenu = false;
  // Runs while the menu is open. Three seconds pass inside it, by which time the check's answers
  // have come, and the result must still not be applied.
  app.onPopup = [&](fw::PopupMenu& menu) -> fw::MenuItem* {
    entries = menu.Items.Count();
    // The result comes while the menu is open.
    app.Advance(3000);
    // A box or a changed top-level count would show that the result was applied under the open
    // menu.
    appliedUnderMenu = !dialogs.shown.empty() || f.LinksTree.Items().Count() != 60;
    // Choosing nothing closes the menu without launching anything.
    return nullptr;
  };
  Post("MIDMOUSE");
  app.ProcessMessages();
  app.onPopup = nullptr;
  ASSERT_EQ(app.popups.size(), 1u) << "the gesture opens the menu while the check is out";
  // At least 60, since the menu has more than the links.
  EXPECT_GE(entries, 60u) << "every link is in it until the result comes";
  EXPECT_FALSE(appliedUnderMenu);

  // Once the menu is closed, the waiting result is applied.
  app.Advance(10000);
  // 60 links minus L7 leaves 59.
  EXPECT_EQ(f.LinksTree.Items().Count(), 59);
  EXPECT_EQ(Find(f.LinksTree.Items(), "L7"), nullptr);
  EXPECT_FALSE(os.FileExists(data + "L7.lnk"));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "ВНИМАНИЕ! Были удалены ярлыки с ошибками.\n\r\n\r\"L7\";");
}

// Other modules' windows run loops of their own on our thread, modal to the
// user: the companion's forms and the system's Run dialog. The result waits
// for them as for our own boxes and menus.
TEST_F(LinkCheckAtStart, WaitsForTheWindowsOfOtherModules) {
  struct Row {
    const char* what;
    // Each row opens a window of another module and runs meanwhile from inside that window's own
    // loop.
    std::function<void(AppFixture&, TMainForm&, std::function<void()>)> openAndWait;
  } const rows[] = {
      {"the companion's window picker",
       [](AppFixture& x, TMainForm& f, std::function<void()> meanwhile) {
         // The library's export is replaced by one that calls meanwhile while it is "open" and
         // then returns 0.
         x.os.PutLibraryExport(x.Lib(), "ShowWindForm", [meanwhile](const fw::LibArg&) {
           meanwhile();
           return 0u;
         });
         f.AddWinBtn.Click();
       }},
      {"the system's Run dialog",
       [](AppFixture& x, TMainForm& f, std::function<void()> meanwhile) {
         // The Run dialog calls meanwhile while it is open.
         x.os.whileRunDialogOpen = meanwhile;
         f.systemComponents.ShowRunDialog();
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    AppFixture x;
    const std::string data = x.Path("Data\\");
    std::vector<formats::TreeNodeData> roots;
    for (int i = 0; i < 60; ++i) {
      const std::string name = "L" + std::to_string(i);
      roots.push_back(CheckedLink(x, name, "C:\\Tools\\" + name + ".exe"));
      if (i != 3) x.os.PutFile(roots.back().data2, "MZ");
    }
    x.os.PutFile(data + "links.dat", formats::EncodeTree(roots));
    x.Ini("[View]\r\nWhatsNew=No\r\nLogo=No\r\nCheckLinks=Yes\r\nHotFolders=No\r\n");
    x.os.pathAnswerMs = 250;
    TMainForm& f = x.Start();
    // 4500 ms: the check began at 2100 ms and needs about 3750 ms of asking (60 links at 250 ms,
    // four at a time), so it is still out.
    x.app.Advance(1800 + 300 + 2300 + 100);  // past the deferred step, the check still out
    ASSERT_TRUE(f.LinkCheckPending());
    bool appliedMeanwhile = false;
    row.openAndWait(x, f, [&] {
      x.app.Advance(10000);  // the result comes while the window is open
      // The same test as in the menu case: a box or a changed count means the result came under
      // the window.
      appliedMeanwhile = !x.dialogs.shown.empty() || f.LinksTree.Items().Count() != 60;
    });
    EXPECT_FALSE(appliedMeanwhile);
    // After the window closes, one more second lets the waiting result be applied.
    x.app.Advance(1000);
    EXPECT_EQ(f.LinksTree.Items().Count(), 59) << "applied once the window is closed";
    ASSERT_EQ(x.dialogs.shown.size(), 1u);
    EXPECT_EQ(x.dialogs.shown[0].text, "ВНИМАНИЕ! Были удалены ярлыки с ошибками.\n\r\n\r\"L3\";");
  }
}

// A root that does not answer costs one question, not one per link under
// it; a root that answers is asked once however many links it holds.
TEST_F(LinkCheckAtStart, AsksEachRootOnce) {
  // Three roots: a share that never answers, an absent E: and C:, which answers through here.exe.
  // Each holds five links, and Gone adds a sixth on C: in lower case.
  os.silentPrefixes = {"\\\\server\\apps\\"};
  os.PutFile("C:\\Tools\\here.exe", "MZ");
  const std::string data = Path("Data\\");
  std::vector<formats::TreeNodeData> roots;
  auto add = [&](const std::string& name, const std::string& target) { roots.push_back(CheckedLink(*this, name, target)); };
  for (int i = 0; i < 5; ++i) {
    add("S" + std::to_string(i), "\\\\server\\apps\\s" + std::to_string(i) + ".exe");
    add("E" + std::to_string(i), "E:\\Unplugged\\e" + std::to_string(i) + ".exe");
    add("H" + std::to_string(i), "C:\\Tools\\here.exe");
  }
  add("Gone", "c:\\tools\\gone.exe");
  os.PutFile(data + "links.dat", formats::EncodeTree(roots));
  Ini("[View]\r\nWhatsNew=No\r\nLogo=No\r\nCheckLinks=Yes\r\n");
  TMainForm& f = StartAndSettle();
  app.Advance(10000);

  std::map<std::string, int> asked;
  // Upper-cased so that "c:\\" from Gone and "C:\\" from the H links count as one root.
  for (const std::string& p : os.askedPaths) ++asked[base::AsciiUpper(p)];
  EXPECT_EQ(asked["C:\\"], 1);
  EXPECT_EQ(asked["E:\\"], 1);
  EXPECT_EQ(asked["\\\\SERVER\\APPS\\"], 1);
  for (const auto& [path, times] : asked) {
    // rfind with position 0 tests for a prefix. No file under the silent share or the absent drive
    // may be asked, only their roots.
    EXPECT_NE(path.rfind("\\\\SERVER\\APPS\\S", 0), 0u) << path << ": nothing under a silent share is asked";
    EXPECT_NE(path.rfind("E:\\UNPLUGGED", 0), 0u) << path << ": nothing on an absent drive is asked";
  }
  // All 16 links but Gone stay: the silent share and the absent drive give no plain answer.
  EXPECT_EQ(f.LinksTree.Items().Count(), 15);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "ВНИМАНИЕ! Были удалены ярлыки с ошибками.\n\r\n\r\"Gone\";");
}

// With CheckLinks=No a link to a missing target stays. With Yes, a link whose target exists stays.
// In both cases no box is shown.
TEST_F(LinkCheckAtStart, UntickedOrAllPresentChangesNothing) {
  for (const char* setting : {"No", "Yes"}) {
    SCOPED_TRACE(setting);
    AppFixture fresh;
    formats::TreeNodeData n;
    n.text = "A";
    n.data1 = "ProgLink";
    // Only the run with the check switched off has a missing target.
    n.data2 = std::string(setting) == "No" ? "C:\\gone.exe" : "C:\\here.exe";
    fresh.os.PutFile("C:\\here.exe", "MZ");
    fresh.os.PutFile(fresh.Path("Data\\links.dat"), formats::EncodeTree({n}));
    fresh.Ini(std::string("[View]\r\nWhatsNew=No\r\nLogo=No\r\nCheckLinks=") + setting + "\r\n");
    TMainForm& f = fresh.StartAndSettle();
    EXPECT_EQ(f.LinksTree.Items().Count(), 1);
    EXPECT_TRUE(fresh.dialogs.shown.empty());
  }
}

}  // namespace
