// The three trees at start-up and on OK.
#include <gtest/gtest.h>

#include <deque>

#include "app_fixture.h"
#include "base/text.h"
#include "program_headers.h"
#include "formats/builtin_components.h"
#include "formats/exe_kind.h"
#include "formats/shell_link.h"
#include "formats/tree_file.h"
#include "main/menu/menu_images.h"
#include "main/store/link_icons.h"

namespace {

const std::string kWin32Program = test_programs::Win32Program();
const std::string kDosProgram = test_programs::DosProgram();

class LinkStore : public ::testing::Test, public AppFixture {
 protected:
  std::string Data(const std::string& name) const { return Path("Data\\" + name); }
  static formats::TreeNodeData Node(const std::string& text, const std::string& d1, const std::string& d2,
                                    int image) {
    formats::TreeNodeData n;
    n.text = text;
    n.data1 = d1;
    n.data2 = d2;
    n.imageIndex = n.selectedIndex = image;
    n.stateIndex = 1;
    n.checkboxType = 1;
    n.checked = true;
    return n;
  }
};

TEST_F(LinkStore, WithoutTreeFilesOkWritesEmptyTreesAndTheBuiltInComponents) {
  Ini("[View]\r\nWhatsNew=No\r\n");
  TMainForm& f = StartAndSettle();
  ASSERT_EQ(f.ComponentTree.Items().Count(), 2);
  EXPECT_EQ(f.ComponentTree.Items().Item(1).Text, "Компьютер");
  f.OKBtn.Click();
  EXPECT_EQ(os.FileBytes(Data("links.dat")), std::string(4, '\0'));
  EXPECT_EQ(os.FileBytes(Data("folders.dat")), std::string(4, '\0'));
  auto comp = os.FileBytes(Data("comp.dat"));
  ASSERT_TRUE(comp.has_value());
  EXPECT_EQ(comp->size(), 791u);
  EXPECT_EQ(*comp, formats::EncodeTree(formats::BuiltinComponentTree()));
}

TEST_F(LinkStore, TreeFilesSurviveStartAndOkByteForByte) {
  formats::TreeNodeData group = Node("\xC8\xE3\xF0\xFB", "Group", "", kGroupImage);  // "Игры"
  // The one link's icon is the first after the built-in ones, as the file keeps it.
  group.children.push_back(Node("Tetris", "ProgLink", "C:\\Games\\tetris.exe", kBuiltinImageCount));
  os.PutFile("C:\\Games\\tetris.exe", kWin32Program);
  std::vector<formats::TreeNodeData> links = {group, Node("\xD0\xE0\xE7\xE4\xE5\xEB\xE8\xF2\xE5\xEB\xFC", "TheSeparator", "TheSeparator", -1)};
  std::vector<formats::TreeNodeData> comps = {Node("Windows", "win", "", 8)};
  const std::string linksBytes = formats::EncodeTree(links);
  const std::string compBytes = formats::EncodeTree(comps);
  os.PutFile(Data("links.dat"), linksBytes);
  os.PutFile(Data("comp.dat"), compBytes);
  Ini("[View]\r\nWhatsNew=No\r\n");
  TMainForm& f = StartAndSettle();
  ASSERT_EQ(f.LinksTree.Items().Count(), 2);
  EXPECT_EQ(f.LinksTree.Items().Item(0).Text, "Игры");
  EXPECT_EQ(f.LinksTree.Items().Item(0).Item(0).Data2, "C:\\Games\\tetris.exe");
  ASSERT_EQ(f.ComponentTree.Items().Count(), 1) << "the built-in nodes give way to the file";
  f.OKBtn.Click();
  EXPECT_EQ(os.FileBytes(Data("links.dat")), linksBytes);
  EXPECT_EQ(os.FileBytes(Data("comp.dat")), compBytes);
}

// Names hold whatever bytes the files hold, Windows-1251's unassigned 0x98
// and the control characters too; OK must write them back as they were.
TEST_F(LinkStore, EveryByteOfANameSurvivesStartAndOk) {
  std::string every;
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  ASSERT_EQ(every.size(), formats::kMaxTreeTextBytes);
  formats::TreeNodeData group = Node(every, "Group", every, kGroupImage);
  group.children.push_back(Node("Tetris", "ProgLink", "C:\\Games\\tetris.exe", kBuiltinImageCount));
  os.PutFile("C:\\Games\\tetris.exe", kWin32Program);
  os.PutFolder("C:\\Docs");
  const std::string linksBytes = formats::EncodeTree({group});
  const std::string foldersBytes = formats::EncodeTree({Node(every, "FolderLink", "C:\\Docs", 7)});
  const std::string compBytes = formats::EncodeTree({Node(every, "win", every, 8)});
  os.PutFile(Data("links.dat"), linksBytes);
  os.PutFile(Data("folders.dat"), foldersBytes);
  os.PutFile(Data("comp.dat"), compBytes);
  Ini("[View]\r\nWhatsNew=No\r\n");
  TMainForm& f = StartAndSettle();
  ASSERT_EQ(f.LinksTree.Items().Count(), 1);
  EXPECT_EQ(f.LinksTree.Items().Item(0).Text, base::Cp1251ToUtf8(every));
  f.ShowOptionsWindow();
  ASSERT_NO_THROW(f.OKBtn.Click());
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
  EXPECT_EQ(os.FileBytes(Data("links.dat")), linksBytes);
  EXPECT_EQ(os.FileBytes(Data("folders.dat")), foldersBytes);
  EXPECT_EQ(os.FileBytes(Data("comp.dat")), compBytes);
}

TEST_F(LinkStore, DamagedLinksFileKeepsWhatWasReadAndSaysSoOnce) {
  std::vector<formats::TreeNodeData> links = {Node("One", "ProgLink", "C:\\a.exe", 5),
                                              Node("Two", "ProgLink", "C:\\b.exe", 5)};
  std::string bytes = formats::EncodeTree(links);
  bytes.resize(bytes.size() - 3);  // the second node's target is cut short
  os.PutFile(Data("links.dat"), bytes);
  Ini("[View]\r\nWhatsNew=No\r\nCheckLinks=No\r\n");
  TMainForm& f = StartAndSettle();
  ASSERT_GE(f.LinksTree.Items().Count(), 1);
  EXPECT_EQ(f.LinksTree.Items().Item(0).Text, "One");
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, fw::MsgKind::Error);
}

TEST_F(LinkStore, FailedSaveIsReportedKeepsTheWindowOpenAndTheOldFileWhole) {
  os.PutFile(Data("links.dat"), std::string(4, '\0'), /*readOnly=*/true);
  Ini("[View]\r\nWhatsNew=No\r\n");
  TMainForm& f = StartAndSettle();
  f.ShowOptionsWindow();
  f.LinksTree.Items().AddChild().Text = "New";
  f.HotkeyBox.SelectFromUser(0);
  // The error leaves OK for the application's default error report.
  try {
    f.OKBtn.Click();
    ADD_FAILURE() << "OK reported no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + Data("links.dat"));
  }
  EXPECT_TRUE(f.Form.Visible());
  EXPECT_GT(f.ProgMenu.Items.Count(), 0) << "the menu is rebuilt all the same";
  EXPECT_EQ(os.FileBytes(Data("links.dat")), std::string(4, '\0'));
  // One file that cannot be written costs the user no other edit.
  EXPECT_TRUE(os.FileBytes(Data("comp.dat")).has_value());
  EXPECT_NE(Ini().find("Run="), std::string::npos);
  for (const std::string& p : os.FilePaths()) EXPECT_EQ(p.find('~'), std::string::npos) << p;
}

// A name with no Windows-1251 form (typed in the options window, which takes
// any character) names its node; the other files are saved all the same.
TEST_F(LinkStore, ANodeThatCannotBeStoredIsNamedAndEveryOtherFileIsSaved) {
  std::vector<formats::TreeNodeData> links = {Node("One", "ProgLink", "C:\\a.exe", 5)};
  const std::string before = formats::EncodeTree(links);
  os.PutFile(Data("links.dat"), before);
  Ini("[View]\r\nWhatsNew=No\r\nCheckLinks=No\r\n");
  TMainForm& f = StartAndSettle();
  f.ShowOptionsWindow();
  f.LinksTree.Items().Item(0).Data2 = "C:\\\u2603.exe";  // a snowman
  f.FoldersTree.Items().AddChild().Text = "Папка";
  f.HotkeyBox.SelectFromUser(0);
  try {
    f.OKBtn.Click();
    ADD_FAILURE() << "OK reported no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "Текст не может быть сохранён в кодировке Windows-1251: \"C:\\\u2603.exe\" (элемент \"One\")");
  }
  EXPECT_EQ(os.FileBytes(Data("links.dat")), before);
  ASSERT_TRUE(os.FileBytes(Data("folders.dat")).has_value());
  EXPECT_NE(os.FileBytes(Data("folders.dat"))->find("\xCF\xE0\xEF\xEA\xE0"), std::string::npos);  // "Папка"
  EXPECT_TRUE(os.FileBytes(Data("comp.dat")).has_value());
  EXPECT_NE(Ini().find("Run="), std::string::npos);
}


// ---- the links' icons, computed at load

class LinkIcons : public LinkStore {
 protected:
  std::string Lnk(const std::string& text) const { return Data(text + ".lnk"); }
  void PutLink(const std::string& text, const std::string& target) {
    formats::ShellLinkData d;
    d.target = target;
    os.PutFile(Lnk(text), *formats::EncodeShellLink(d));
  }
  TMainForm& Load(const std::vector<formats::TreeNodeData>& links) {
    os.PutFile(Data("links.dat"), formats::EncodeTree(links));
    Ini("[View]\r\nWhatsNew=No\r\nCheckLinks=No\r\n");
    return StartAndSettle();
  }
  // Links "Link0" … each to a program of its own, each icon taking shellMs in
  // the shell, written to links.dat.
  void PutSlowLinks(int count, uint32_t shellMs) {
    std::vector<formats::TreeNodeData> links;
    for (int i = 0; i < count; ++i) {
      const std::string text = "Link" + std::to_string(i), target = "C:\\" + text + ".exe";
      os.PutFile(target, kWin32Program);
      PutLink(text, target);
      os.PutShellIconDelay(Lnk(text), shellMs);
      links.push_back(Node(text, "ProgLink", target, -1));
    }
    os.PutFile(Data("links.dat"), formats::EncodeTree(links));
  }
  static std::vector<int> Indexes(TMainForm& f) {
    std::vector<int> out;
    for (fw::TreeNode* n : f.LinksTree.Items().Flat()) {
      EXPECT_EQ(n->ImageIndex, n->SelectedIndex) << n->Text;
      out.push_back(n->ImageIndex);
    }
    return out;
  }
};

TEST_F(LinkIcons, GroupDosProgramMissingTargetSeparatorAndOtherMarkers) {
  formats::TreeNodeData group = Node("Old", "Group", "", 9);
  group.children = {Node("Dos", "ProgLink", "C:\\dos\\game.exe", 3),
                    Node("Gone", "ProgLink", "C:\\gone.exe", 3),
                    Node("Sep", "TheSeparator", "TheSeparator", 5)};
  // Any marker other than the two counts as a link.
  std::vector<formats::TreeNodeData> links = {group, Node("Readme", "Document", "C:\\readme.txt", 2),
                                              Node("Prog", "ProgLink", "C:\\prog.exe", -1)};
  os.PutFile("C:\\dos\\game.exe", kDosProgram);
  os.PutFile("C:\\readme.txt", "text");
  os.PutFile("C:\\prog.exe", kWin32Program);
  for (const char* t : {"Dos", "Gone", "Readme", "Prog"}) PutLink(t, "ignored");
  TMainForm& f = Load(links);
  // Icons are appended after the built-in ones in tree order, one per link
  // node: Dos first, then Gone, Readme, Prog.
  const int first = kBuiltinImageCount;
  EXPECT_EQ(Indexes(f), (std::vector<int>{kGroupImage, kDosProgramImage, kNoImage, kNoImage, first + 2, first + 3}));
  EXPECT_EQ(f.MenuImages.Count(), kBuiltinImageCount + 4);
  // A shortcut file is asked for with the link overlay, and its icon is what lands.
  ASSERT_EQ(os.iconCalls.size(), 4u);
  EXPECT_TRUE(os.iconCalls[2].linkOverlay);
  EXPECT_EQ(os.iconCalls[2].path, Lnk("Readme"));
  EXPECT_EQ(f.MenuImages.Get(first + 2)->argb, headless::Os::ShellIconOf(Lnk("Readme"), true).argb);
}

TEST_F(LinkIcons, LinkWithoutShortcutFileTakesItsTargetsIconAndTheRestGoesOn) {
  std::vector<formats::TreeNodeData> links = {Node("NoFile", "ProgLink", "C:\\prog.exe", -1),
                                              Node("Next", "ProgLink", "C:\\next.exe", -1)};
  os.PutFile("C:\\prog.exe", kWin32Program);
  os.PutFile("C:\\next.exe", kWin32Program);
  PutLink("Next", "C:\\next.exe");
  TMainForm& f = Load(links);
  EXPECT_EQ(Indexes(f), (std::vector<int>{kBuiltinImageCount, kBuiltinImageCount + 1}));
  EXPECT_EQ(f.MenuImages.Get(kBuiltinImageCount)->argb, headless::Os::ShellIconOf("C:\\prog.exe", false).argb);
}

TEST_F(LinkIcons, NamesThatLeadOutsideDataAreNeverRead) {
  const char* names[] = {"..\\..\\secret", "C:\\Windows\\evil", "a/b", "..", "CON", "x:y", "pipe|"};
  std::vector<formats::TreeNodeData> links;
  for (const char* n : names) {
    links.push_back(Node(n, "ProgLink", "C:\\prog.exe", -1));
    os.PutFile(Path("Data\\") + n + ".lnk", "planted");
  }
  os.PutFile("C:\\prog.exe", kWin32Program);
  TMainForm& f = Load(links);
  EXPECT_EQ(f.LinksTree.Items().Count(), 7);
  for (const auto& call : os.iconCalls) EXPECT_EQ(call.path, "C:\\prog.exe");
  EXPECT_EQ(f.MenuImages.Count(), 24 + 7) << "every link still gets its image";
}

// The shell is asked on a worker, one link after another in tree order. Each
// link's index is its own slot from the start; what comes within the limit
// lands in that slot, a late answer leaves the placeholder for this run and
// the links after it are still asked.
TEST_F(LinkIcons, LateIconsLeaveThePlaceholderAndEveryOtherLandsInItsOwnSlot) {
  struct Row {
    const char* text;
    uint32_t shellMs;
    bool lands;
  } rows[] = {
      {"Fast", 0, true},
      {"Stuck", 7000, false},  // the shell hangs on it: given up after the limit
      {"Next", 100, true},
      {"AtTheLimit", LinkIconFetcher::kCallLimitMs, true},
      {"JustOver", LinkIconFetcher::kCallLimitMs + 1, false},
      {"Last", 30, true},
  };
  std::vector<formats::TreeNodeData> links;
  for (const Row& r : rows) {
    const std::string target = std::string("C:\\") + r.text + ".exe";
    os.PutFile(target, kWin32Program);
    PutLink(r.text, target);
    os.PutShellIconDelay(Lnk(r.text), r.shellMs);
    links.push_back(Node(r.text, "ProgLink", target, -1));
  }
  os.PutFile(Data("links.dat"), formats::EncodeTree(links));
  Ini("[View]\r\nWhatsNew=No\r\nCheckLinks=No\r\n");
  TMainForm& f = Start();

  const int first = kBuiltinImageCount;
  std::vector<int> slots;
  for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) slots.push_back(first + i);
  EXPECT_EQ(Indexes(f), slots) << "each link's slot is taken at load, in tree order";
  ASSERT_EQ(f.MenuImages.Count(), first + static_cast<int>(std::size(rows)));
  for (int slot : slots) EXPECT_EQ(f.MenuImages.Get(slot)->argb, fw::Image{}.argb) << "placeholder in " << slot;

  app.Advance(60);
  EXPECT_EQ(f.MenuImages.Get(first)->argb, headless::Os::ShellIconOf(Lnk("Fast"), true).argb)
      << "an icon is in place before the ones after it have come";
  app.Advance(700);
  EXPECT_EQ(f.MenuImages.Get(first + 3)->argb, headless::Os::ShellIconOf(Lnk("AtTheLimit"), true).argb)
      << "the links after a stuck one wait for it no longer than the limit";
  app.Advance(1800 + 300 + 2300);
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].text);
    const fw::Image expected = rows[i].lands ? headless::Os::ShellIconOf(Lnk(rows[i].text), true) : fw::Image{};
    EXPECT_EQ(f.MenuImages.Get(slots[i])->argb, expected.argb);
  }
  EXPECT_EQ(Indexes(f), slots) << "indexes never move";
  EXPECT_FALSE(f.linkIcons.Waiting());
  std::vector<std::string> asked;
  for (const Row& r : rows) asked.push_back(Lnk(r.text));
  ASSERT_GE(os.shellIconQuestions.size(), asked.size());
  EXPECT_EQ(std::vector<std::string>(os.shellIconQuestions.begin(), os.shellIconQuestions.begin() + asked.size()), asked);
  EXPECT_GE(os.shellIconWorkersStarted, 2) << "the calls after a stuck one go to a new worker";
}

// An answer for a slot that a rebuild has cut away (a missing target's, last
// in the list) must not land on what took that slot next.
TEST_F(LinkIcons, IconForASlotCutAwayByARebuildIsDropped) {
  std::vector<formats::TreeNodeData> links = {Node("Kept", "ProgLink", "C:\\kept.exe", -1),
                                              Node("Gone", "ProgLink", "C:\\gone.exe", -1)};
  os.PutFile("C:\\kept.exe", kWin32Program);
  PutLink("Kept", "C:\\kept.exe");
  PutLink("Gone", "C:\\gone.exe");
  os.PutShellIconDelay(Lnk("Kept"), 200);
  os.PutShellIconDelay(Lnk("Gone"), 200);
  os.PutFile(Data("links.dat"), formats::EncodeTree(links));
  Ini("[View]\r\nWhatsNew=No\r\nCheckLinks=No\r\n");
  TMainForm& f = Start();
  const int gone = kBuiltinImageCount + 1;
  ASSERT_EQ(f.MenuImages.Count(), gone + 1);
  app.Advance(250);  // Kept's icon is in; Gone's is on its way
  f.RebuildMenu();
  ASSERT_EQ(f.MenuImages.Count(), gone) << "no link shows the missing target's slot";
  fw::Image other;
  other.argb.fill(0xFF123456u);
  ASSERT_EQ(f.MenuImages.Add(other), gone);  // a recent document's icon, say
  app.Advance(500);
  EXPECT_EQ(f.MenuImages.Get(gone)->argb, other.argb);
  EXPECT_EQ(f.MenuImages.Get(kBuiltinImageCount)->argb, headless::Os::ShellIconOf(Lnk("Kept"), true).argb);
}

// Once exit has begun nothing that arrives is put anywhere.
TEST_F(LinkIcons, IconsStillOnTheirWayAtExitAreForgotten) {
  PutLink("Slow", "C:\\slow.exe");
  os.PutFile("C:\\slow.exe", kWin32Program);
  os.PutShellIconDelay(Lnk("Slow"), 200);
  os.PutFile(Data("links.dat"), formats::EncodeTree({Node("Slow", "ProgLink", "C:\\slow.exe", -1)}));
  Ini("[View]\r\nWhatsNew=No\r\nCheckLinks=No\r\n");
  TMainForm& f = Start();
  ASSERT_TRUE(f.linkIcons.Waiting());
  dialogs.answers = {fw::MsgResult::Yes};
  f.ExitMenuItem->Click();
  EXPECT_FALSE(f.linkIcons.Waiting());
  app.Advance(500);
  EXPECT_EQ(f.MenuImages.Get(kBuiltinImageCount)->argb, fw::Image{}.argb);
}

// From a gesture's press until its menu has closed no new icon is asked of
// the shell, and the one waiting meanwhile is not taken for a stuck call; a
// hold that nobody ends ends by itself.
TEST_F(LinkIcons, IconsWaitWhileTheUserOpensTheMenuAndComeAllAfterwards) {
  constexpr int kLinks = 40;
  constexpr uint32_t kShellMs = 200;  // 8 s of icons: still coming after start-up
  PutSlowLinks(kLinks, kShellMs);
  const auto landed = [&](TMainForm& f) {
    int n = 0;
    for (int i = 0; i < kLinks; ++i) n += f.MenuImages.Get(kBuiltinImageCount + i)->argb != fw::Image{}.argb;
    return n;
  };
  struct Row {
    const char* what;
    bool released;  // the release comes and its menu closes
  } rows[] = {{"press, menu, release", true}, {"press without a release", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    form.reset();
    os.shellIconWorkersStarted = 0;
    Ini("[Menu]\r\nRun=Middle\r\n[View]\r\nWhatsNew=No\r\nCheckLinks=No\r\n");
    TMainForm& f = Start();
    app.Advance(5000);  // start-up done: gestures are answered
    ASSERT_EQ(Press(clicktap::Gesture::MidMouse), 1);
    app.Advance(kShellMs);  // the call in the shell at the press finishes
    const int atPress = landed(f);
    ASSERT_LT(atPress, kLinks);
    app.Advance(fw::Os::kLongestIconHoldMs - kShellMs);
    EXPECT_EQ(landed(f), atPress) << "no icon was asked while held";
    EXPECT_EQ(os.shellIconWorkersStarted, 1) << "the waiting call was not given up";
    if (row.released) {
      app.popups.clear();
      Post("MIDMOUSE");
      app.ProcessMessages();
      EXPECT_FALSE(app.popups.empty());
    }
    app.Advance(kLinks * kShellMs + 1000);
    EXPECT_EQ(landed(f), kLinks);
    EXPECT_EQ(os.shellIconWorkersStarted, 1);
    EXPECT_FALSE(f.linkIcons.Waiting());
  }
}

// A worker that ends before its work is done (its helper killed or crashed,
// in its warm-up or on a question) is replaced, and all it had not answered
// is asked of the next one, timed from when that one is up; only a question
// two workers ended on is given up, and workers that keep ending with no
// answer between stop being started.
TEST_F(LinkIcons, AWorkerThatEndsIsReplacedAndWhatItHadNotAnsweredIsAskedAgain) {
  constexpr int kLinks = 6;
  constexpr uint32_t kShellMs = 100;
  constexpr uint32_t kWarmUpMs = 1200;  // each new worker's: far over the call limit
  PutSlowLinks(kLinks, kShellMs);
  os.shellIconWarmUpMs = kWarmUpMs;
  using End = headless::Os::ShellIconWorkerEnd;
  const End inWarmUp{-1, 1100};
  struct Row {
    const char* what;
    std::deque<End> ends;    // of the workers in the order they start
    int killer;              // the link whose question ends every worker that asks it, or -1
    int workers;             // started in all
    std::vector<int> blank;  // links left with their placeholder
  } rows[] = {
      {"ended in its warm-up", {inWarmUp}, -1, 2, {}},
      {"ended during its third question", {{2, 50}}, -1, 2, {}},
      {"ended after one answer, each of five", {{1, 50}, {1, 50}, {1, 50}, {1, 50}, {1, 50}}, -1, 6, {}},
      {"ended in the warm-up each time", {inWarmUp, inWarmUp, inWarmUp, inWarmUp, inWarmUp}, -1,
       LinkIconFetcher::kMostEndsInARow, {0, 1, 2, 3, 4, 5}},
      {"ended by one question each time", {}, 3, 3, {3}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    form.reset();
    os.shellIconWorkersStarted = 0;
    os.shellIconWorkerEnds = row.ends;
    os.shellIconKillers.clear();
    if (row.killer >= 0) os.PutShellIconKiller(Lnk("Link" + std::to_string(row.killer)), 50);
    Ini("[View]\r\nWhatsNew=No\r\nCheckLinks=No\r\n");
    TMainForm& f = Start();
    app.Advance(30000);
    EXPECT_FALSE(f.linkIcons.Waiting());
    std::vector<int> blank;
    for (int i = 0; i < kLinks; ++i) {
      const fw::Image& got = *f.MenuImages.Get(kBuiltinImageCount + i);
      if (got.argb == fw::Image{}.argb) {
        blank.push_back(i);
      } else {
        EXPECT_TRUE(got.argb == headless::Os::ShellIconOf(Lnk("Link" + std::to_string(i)), true).argb)
            << "link " << i << " shows another's icon";
      }
    }
    EXPECT_EQ(blank, row.blank);
    app.Advance(60000);
    EXPECT_EQ(os.shellIconWorkersStarted, row.workers) << "workers started";
  }
}

// A shortcut file our reader rejects never goes to the shell (which can spend
// seconds on one); its link shows its target's icon, the others theirs.
TEST_F(LinkIcons, DamagedShortcutFileNeverReachesTheShell) {
  struct Row {
    const char* text;
    std::string bytes;
  } damaged[] = {
      {"Garbage", "not a shortcut at all"},
      {"Empty", ""},
      {"Cut", formats::EncodeShellLink([] {
                formats::ShellLinkData d;
                d.target = "C:\\prog.exe";
                return d;
              }()).value().substr(0, 40)},
  };
  std::vector<formats::TreeNodeData> links;
  os.PutFile("C:\\prog.exe", kWin32Program);
  for (const Row& r : damaged) {
    os.PutFile(Lnk(r.text), r.bytes);
    links.push_back(Node(r.text, "ProgLink", "C:\\prog.exe", -1));
  }
  PutLink("Good", "C:\\prog.exe");
  links.push_back(Node("Good", "ProgLink", "C:\\prog.exe", -1));
  TMainForm& f = Load(links);
  for (size_t i = 0; i < std::size(damaged); ++i) {
    SCOPED_TRACE(damaged[i].text);
    const std::string lnk = Lnk(damaged[i].text);
    for (const std::string& p : os.shellIconQuestions) EXPECT_NE(p, lnk);
    for (const std::string& p : os.typeNameCalls) EXPECT_NE(p, lnk);
    for (const auto& call : os.iconCalls) EXPECT_NE(call.path, lnk);
    EXPECT_EQ(f.MenuImages.Get(kBuiltinImageCount + static_cast<int>(i))->argb,
              headless::Os::ShellIconOf("C:\\prog.exe", false).argb);
  }
  EXPECT_EQ(f.MenuImages.Get(kBuiltinImageCount + 3)->argb, headless::Os::ShellIconOf(Lnk("Good"), true).argb);
  EXPECT_EQ(Indexes(f), (std::vector<int>{kBuiltinImageCount, kBuiltinImageCount + 1, kBuiltinImageCount + 2,
                                          kBuiltinImageCount + 3}));
}

TEST(ShortcutNames, WhichTextsNameAFileInsideData) {
  struct Case {
    const char* text;
    bool plain;
  } cases[] = {
      {"Блокнот", true},     {"Far Manager 3", true}, {"a..b", true},        {"v1.2", true},
      {"", false},           {"..", false},           {".", false},
      {"..\\x", false},      {"sub\\x", false},       {"a/b", false},        {"C:x", false},
      {"\\\\srv\\s", false}, {"a<b", false},          {"a>b", false},        {"a\"b", false},
      {"a|b", false},        {"a?b", false},          {"a*b", false},        {"tab\there", false},
      {"CON", false},        {"nul", false},          {"Com1", false},       {"LPT9.txt", false},
      {"COM0", true},        {"CONSOLE", true},       {"AUXILIARY", true},
  };
  headless::Application app;
  headless::Dialogs dialogs;
  headless::Os os;
  fw::Platform platform{app, dialogs, os};
  TMainForm f(platform);
  for (const auto& c : cases) {
    auto path = f.folder.ShortcutOf(c.text);
    EXPECT_EQ(path.has_value(), c.plain) << c.text;
    if (path) {
      EXPECT_EQ(*path, std::string(AppFixture::kFolder) + "Data\\" + c.text + ".lnk");
    }
  }
}

// ---- deleting a link

class DeleteLinks : public LinkIcons {
 protected:
  TMainForm& LoadSample() {
    formats::TreeNodeData full = Node("Full", "Group", "", 1);
    full.children = {Node("Inner", "ProgLink", "C:\\prog.exe", -1)};
    std::vector<formats::TreeNodeData> links = {full, Node("Empty", "Group", "", 1),
                                                Node("Prog", "ProgLink", "C:\\prog.exe", -1)};
    os.PutFile("C:\\prog.exe", kWin32Program);
    for (const char* t : {"Inner", "Prog", "Empty"}) PutLink(t, "C:\\prog.exe");
    os.PutFile(Data("Prog.pif"), "pif");
    return Load(links);
  }
  fw::TreeNode& Root(int i) { return form->LinksTree.Items().Item(i); }
};

TEST_F(DeleteLinks, ALinkLosesItsShortcutFilesAtOnceTheTreeFileOnlyOnOk) {
  TMainForm& f = LoadSample();
  f.ConfirmCheck.SetChecked(false);
  f.LinksTree.Select(&Root(2));
  f.ConfirmDeleteLinks();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(f.LinksTree.Items().Count(), 2);
  EXPECT_FALSE(os.FileExists(Lnk("Prog")));
  EXPECT_FALSE(os.FileExists(Data("Prog.pif")));
  EXPECT_EQ(os.deleteCalls, (std::vector<std::string>{Lnk("Prog"), Data("Prog.pif")}));
  EXPECT_EQ(f.LinksTree.Selected(), nullptr);
  // Not saved yet: the next start has the node back, without its shortcut.
  const std::string before = *os.FileBytes(Data("links.dat"));
  form.reset();
  TMainForm& again = StartAndSettle();
  EXPECT_EQ(again.LinksTree.Items().Count(), 3);
  EXPECT_EQ(*os.FileBytes(Data("links.dat")), before);
}

TEST_F(DeleteLinks, AGroupGoesOnlyWhenEmpty) {
  TMainForm& f = LoadSample();
  f.ConfirmCheck.SetChecked(false);
  f.LinksTree.Select(&Root(0));
  f.DeleteSelectedLinks();
  EXPECT_EQ(f.LinksTree.Items().Count(), 3) << "a group holding links stays";
  EXPECT_TRUE(os.deleteCalls.empty());
  f.LinksTree.Select(&Root(1));
  f.DeleteSelectedLinks();
  ASSERT_EQ(f.LinksTree.Items().Count(), 2);
  EXPECT_EQ(Root(1).Text, "Prog");
  // The empty group's name is tried as a shortcut too: a link of that name loses its file.
  EXPECT_EQ(os.deleteCalls, (std::vector<std::string>{Lnk("Empty"), Data("Empty.pif")}));
  EXPECT_FALSE(os.FileExists(Lnk("Empty")));
}

TEST_F(DeleteLinks, ConfirmationAnsweredNoChangesNothingYesDeletes) {
  TMainForm& f = LoadSample();
  f.ConfirmCheck.SetChecked(true);
  f.LinksTree.Select(&Root(2));
  dialogs.answers = {fw::MsgResult::No};
  f.ConfirmDeleteLinks();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Вы действительно хотите удалить ярлык \"Prog\" ?");
  EXPECT_EQ(dialogs.shown[0].kind, fw::MsgKind::Confirmation);
  EXPECT_EQ(dialogs.shown[0].buttons, fw::MsgButtons::YesNo);
  EXPECT_EQ(f.LinksTree.Items().Count(), 3);
  EXPECT_TRUE(os.FileExists(Lnk("Prog")));
  dialogs.answers = {fw::MsgResult::Yes};
  f.ConfirmDeleteLinks();
  EXPECT_EQ(f.LinksTree.Items().Count(), 2);
  EXPECT_FALSE(os.FileExists(Lnk("Prog")));
}

TEST_F(DeleteLinks, NothingSelectedOrAnUnsafeNameNeverDeletesAFile) {
  formats::TreeNodeData evil = Node("..\\..\\stavlo", "ProgLink", "C:\\prog.exe", -1);
  os.PutFile(Path("stavlo.lnk"), "outside Data");
  TMainForm& f = Load({evil});
  f.ConfirmCheck.SetChecked(true);
  f.ConfirmDeleteLinks();
  EXPECT_TRUE(dialogs.shown.empty()) << "nothing selected: no question";
  f.LinksTree.Select(&Root(0));
  dialogs.answers = {fw::MsgResult::Yes};
  f.ConfirmDeleteLinks();
  EXPECT_EQ(f.LinksTree.Items().Count(), 0) << "the node goes";
  EXPECT_TRUE(os.deleteCalls.empty());
  EXPECT_TRUE(os.FileExists(Path("stavlo.lnk")));
}

// ---- the executable kind and the registered icon through the system

TEST_F(LinkStore, ExeKindReadsOnlyTheFilesStart) {
  TMainForm& f = Start();
  std::string big = kWin32Program + std::string(3u << 20, 'x');  // larger than any read limit
  os.PutFile("C:\\big.exe", big);
  os.PutFile("C:\\dos.com", kDosProgram);
  EXPECT_EQ(f.ExeKind("C:\\big.exe"), formats::kExeWin32);
  EXPECT_EQ(f.ExeKind("C:\\dos.com"), formats::kExeDos);
  EXPECT_EQ(f.ExeKind("C:\\missing.exe"), formats::kExeNone);
}

TEST_F(LinkStore, RegisteredIconFollowsExtensionClassAndDefaultIcon) {
  fw::Image marker;
  marker.At(3, 3) = 0xFF123456u;
  os.PutExtractableIcon("C:\\Windows\\shell.dll", -101, marker);
  os.PutExtractableIcon("C:\\Windows\\shell.dll", 1234, marker);
  os.PutExtractableIcon("C:\\Tools\\viewer.exe", 0, marker);
  os.PutClassesRoot("\\.txt", "txtfile");
  os.PutClassesRoot("\\txtfile\\DefaultIcon", "C:\\Windows\\shell.dll,-101");
  os.PutClassesRoot("\\.big", "bigfile");
  os.PutClassesRoot("\\bigfile\\DefaultIcon", "C:\\Windows\\shell.dll,12345");
  os.PutClassesRoot("\\.pic", "picfile");
  os.PutClassesRoot("\\picfile\\DefaultIcon", "\"C:\\Tools\\viewer.exe\"");
  os.PutClassesRoot("\\.bad", "badfile");
  os.PutClassesRoot("\\badfile\\DefaultIcon", "C:\\Windows\\shell.dll,x1");
  os.PutClassesRoot("\\.noicon", "noiconfile");
  TMainForm& f = Start();
  struct Case {
    const char* path;
    bool icon;
  } cases[] = {{"C:\\a.txt", true},      {"C:\\b.big", true},  {"C:\\c.pic", true},
               {"C:\\d.noicon", false},  {"C:\\e.unknown", false}, {"C:\\dir.txt\\noext", false}};
  for (const auto& c : cases) {
    auto icon = f.RegisteredIcon(c.path);
    EXPECT_EQ(icon.has_value(), c.icon) << c.path;
    if (icon) {
      EXPECT_EQ(icon->argb, marker.argb) << c.path;
    }
  }
  EXPECT_THROW(f.RegisteredIcon("C:\\f.bad"), std::exception) << "the caller sees a bad index";
}

}  // namespace
