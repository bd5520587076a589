// Files the user keeps: saved whole or not at all, never written over with
// less than they held, each written once by OK.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "test_support.h"
#include "base/text.h"
#include "formats/tree_file.h"
#include "framework/atomic_save.h"
#include "framework/guard.h"

namespace {

using test_support::TickedNode;

using SaveFault = headless::Os::SaveFault;


// Three roots, the middle one a group: "One", "Games" (Tetris), "Two".
std::vector<formats::TreeNodeData> Links() {
  // Each node is ticked; the group's child lists Tetris below Games.
  return {TickedNode("One", "ProgLink", "C:\\one.exe"),
          TickedNode("Games", "Group", "", {TickedNode("Tetris", "ProgLink", "C:\\Games\\tetris.exe")}),
          TickedNode("Two", "ProgLink", "C:\\two.exe")};
}

// Lists the node texts in Flat() order, so Tetris comes right after Games. Items() is reached
// through a const_cast because the tree comes in by const reference.
std::vector<std::string> Texts(const fw::TreeView& tree) {
  std::vector<std::string> out;
  for (const fw::TreeNode* n : const_cast<fw::TreeView&>(tree).Items().Flat()) out.push_back(n->Text);
  return out;
}

// Finds leftover temporary files by the ".new~" suffix that TemporaryFileFor adds (checked at the
// end of the first test). The length test keeps the compare inside the string.
std::vector<std::string> TempFiles(const headless::Os& os) {
  std::vector<std::string> temps;
  for (const std::string& p : os.FilePaths())
    if (p.size() > 5 && p.compare(p.size() - 5, 5, ".new~") == 0) temps.push_back(p);
  return temps;
}

// ---- the one way every kept file is saved

TEST(AtomicSave, AFailedStepLeavesThePreviousFileWholeAndNoTemporaryFile) {
  const std::string path = "C:\\Stavlo\\Data\\links.dat";
  const std::string bytes(3 << 20, 'n');  // more than one write
  struct Row {
    SaveFault fault;
    bool previous;
  };
  // Fails each step of the save in turn, both with and without an earlier file at the path.
  for (SaveFault fault : {SaveFault::Create, SaveFault::Write, SaveFault::ShortWrite, SaveFault::Flush,
                          SaveFault::Replace}) {
    for (bool previous : {true, false}) {
      SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)) + (previous ? ", old file" : ", no file"));
      headless::Os os;
      if (previous) os.PutFile(path, "old");
      // The fake system fails the save at this one step.
      os.saveFault = fault;
      EXPECT_FALSE(os.WriteFileAtomic(path, bytes));
      EXPECT_EQ(os.FileBytes(path), previous ? std::optional<std::string>("old") : std::nullopt);
      EXPECT_EQ(TempFiles(os), std::vector<std::string>{});
    }
  }
  // The same save with no fault must replace "old" and leave no temporary file behind.
  headless::Os os;
  os.PutFile(path, "old");
  EXPECT_TRUE(os.WriteFileAtomic(path, bytes));
  EXPECT_EQ(os.FileBytes(path), bytes);
  EXPECT_EQ(TempFiles(os), std::vector<std::string>{});
  EXPECT_EQ(fw::TemporaryFileFor(path), path + ".new~");
}

// ---- tree files that did not load whole

class KeptFiles : public ::testing::Test, public AppFixture {
 protected:
  std::string Data(const std::string& name) const { return Path("Data\\" + name); }
  // The name suffix each moved-aside copy is expected to carry.
  static constexpr const char* kStamp = ".damaged-20261212-174502";
  // Collects the text of the error dialogs only, from those the fixture recorded.
  std::vector<std::string> Errors() const {
    std::vector<std::string> texts;
    for (const auto& d : dialogs.shown)
      if (d.kind == fw::MsgKind::Error) texts.push_back(d.text);
    return texts;
  }
};

// A damaged links.dat at start-up, then OK without a change: the original is
// beside, byte for byte, what was read is written back, the user told once.
TEST_F(KeptFiles, DamagedLinksFileIsMovedAsideOnceAndWhatWasReadIsKept) {
  const std::string whole = formats::EncodeTree(Links());
  std::string badCount = whole;
  badCount[0] = 1;  // one root announced, three follow
  std::string hugeCount = whole;
  // The first three bytes of the encoded root count are set to 0x7F, so the count is far beyond
  // the three roots that follow.
  hugeCount[0] = hugeCount[1] = hugeCount[2] = '\x7F';
  struct Row {
    std::string name;
    std::string bytes;
    std::vector<std::string> read;
  };
  // read gives the node texts that load before the damage; an empty list leaves the texts
  // unchecked, as the cut rows below do.
  std::vector<Row> rows = {
      {"a root count that says one", badCount, {"One", "Games", "Tetris", "Two"}},
      {"a root count far too large", hugeCount, {"One", "Games", "Tetris", "Two"}},
      {"a valid tree followed by junk", whole + "junk", {"One", "Games", "Tetris", "Two"}},
      {"random bytes", std::string("\x03\x00\x00\x00\x10\x00\x00\x00garbage", 15), {""}},
      {"cut inside the last node's target", whole.substr(0, whole.size() - 3), {"One", "Games", "Tetris", ""}},
  };
  // Every cut point of the file as well.
  for (size_t cut = 0; cut < whole.size(); ++cut)
    rows.push_back({"cut at byte " + std::to_string(cut), whole.substr(0, cut), {}});

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets its own fixture, so files, dialogs and saves from one row cannot reach the
    // next.
    AppFixture fresh;
    fresh.os.PutFile(fresh.Path("Data\\links.dat"), row.bytes);
    fresh.Ini("[View]\r\nWhatsNew=No\r\nCheckLinks=No\r\n");
    TMainForm& f = fresh.StartAndSettle();
    const std::vector<std::string> read = Texts(f.LinksTree);
    if (!row.read.empty()) {
      EXPECT_EQ(read, row.read);
    }
    // A single error names the file, the count of records read, and the name of the copy set
    // aside.
    ASSERT_EQ(fresh.dialogs.shown.size(), 1u);
    EXPECT_EQ(fresh.dialogs.shown[0].kind, fw::MsgKind::Error);
    const std::string& text = fresh.dialogs.shown[0].text;
    EXPECT_NE(text.find("\"Data\\links.dat\""), std::string::npos) << text;
    EXPECT_NE(text.find("Прочитано записей: " + std::to_string(read.size())), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("\"Data\\links.dat") + kStamp + "\""), std::string::npos) << text;
    EXPECT_EQ(fresh.os.FileBytes(fresh.Path("Data\\links.dat")), row.bytes) << "nothing written before OK";

    // OK twice in a row must set one copy aside and show no second dialog.
    f.ShowOptionsWindow();
    f.OKBtn.Click();
    f.ShowOptionsWindow();
    f.OKBtn.Click();
    EXPECT_EQ(fresh.os.FileBytes(fresh.Path("Data\\links.dat") + kStamp), row.bytes);
    auto written = fresh.os.FileBytes(fresh.Path("Data\\links.dat"));
    ASSERT_TRUE(written.has_value());
    // The file written back loads whole, with exactly the nodes the start-up read.
    formats::TreeLoadResult back = formats::LoadTree(*written);
    EXPECT_TRUE(back.whole);
    EXPECT_EQ(back.nodes, read.size());
    EXPECT_EQ(fresh.dialogs.shown.size(), 1u) << "told once";
    // One copy aside, however often OK is pressed.
    int aside = 0;
    for (const std::string& p : fresh.os.FilePaths()) aside += p.find(".damaged-") != std::string::npos;
    EXPECT_EQ(aside, 1);
  }
}

TEST_F(KeptFiles, FoldersAndComponentsFilesAreKeptTheSameWay) {
  for (const char* name : {"folders.dat", "comp.dat"}) {
    SCOPED_TRACE(name);
    AppFixture fresh;
    const std::string whole = formats::EncodeTree({TickedNode("Docs", "FolderLink", "C:\\Docs"),
                                                   TickedNode("Work", "FolderLink", "D:\\Work")});
    // Two bytes short of a whole tree, so the load stops partway.
    const std::string cut = whole.substr(0, whole.size() - 2);
    fresh.os.PutFile(fresh.Path(std::string("Data\\") + name), cut);
    fresh.Ini("[View]\r\nWhatsNew=No\r\nCheckLinks=No\r\n");
    TMainForm& f = fresh.StartAndSettle();
    EXPECT_EQ(fresh.dialogs.shown.size(), 1u);
    // OK is clicked here without opening the options window first.
    f.OKBtn.Click();
    EXPECT_EQ(fresh.os.FileBytes(fresh.Path(std::string("Data\\") + name) + kStamp), cut);
  }
}

TEST_F(KeptFiles, AnEarlierCopyAsideIsNeverReplaced) {
  const std::string damaged = formats::EncodeTree(Links()) + "junk";
  os.PutFile(Data("links.dat"), damaged);
  // The stamped name is taken already, so the new copy must go to the name with "-2" added, and
  // the message must name that copy.
  os.PutFile(Data("links.dat") + kStamp, "an earlier original");
  Ini("[View]\r\nWhatsNew=No\r\n");
  TMainForm& f = StartAndSettle();
  f.OKBtn.Click();
  EXPECT_EQ(os.FileBytes(Data("links.dat") + kStamp), "an earlier original");
  EXPECT_EQ(os.FileBytes(Data("links.dat") + kStamp + "-2"), damaged);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find(std::string(kStamp) + "-2"), std::string::npos) << Errors()[0];
}

TEST_F(KeptFiles, ALinksFileOverTheLimitIsNeverWrittenOver) {
  // Four NUL bytes, then 64 MiB minus 3 bytes of 'x', for a total of 64 MiB plus one byte. Nothing
  // is read from it.
  const std::string big = std::string(4, '\0') + std::string((64u << 20) - 3, 'x');
  os.PutFile(Data("links.dat"), big);
  Ini("[View]\r\nWhatsNew=No\r\n");
  TMainForm& f = StartAndSettle();
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("Прочитано записей: 0"), std::string::npos);
  f.OKBtn.Click();
  // The whole original is set aside first, and links.dat then holds the four NUL bytes written for
  // the empty tree.
  EXPECT_EQ(os.FileBytes(Data("links.dat") + kStamp)->size(), big.size());
  EXPECT_EQ(os.FileBytes(Data("links.dat")), std::string(4, '\0'));
}

TEST_F(KeptFiles, WhenTheOriginalCannotBeMovedAsideNothingIsWrittenOverIt) {
  const std::string damaged = formats::EncodeTree(Links()) + "junk";
  os.PutFile(Data("links.dat"), damaged);
  Ini("[View]\r\nWhatsNew=No\r\n");
  TMainForm& f = StartAndSettle();
  // Data becomes read-only only after start-up, so the move aside on OK fails. The click throws,
  // the damaged file stays, and the window remains open.
  os.readOnlyFolders.push_back(Path("Data"));
  f.ShowOptionsWindow();
  EXPECT_THROW(f.OKBtn.Click(), std::exception);
  EXPECT_EQ(os.FileBytes(Data("links.dat")), damaged);
  EXPECT_TRUE(f.Form.Visible());
}

TEST_F(KeptFiles, AWholeFileIsNotMovedAsideAndNothingIsSaid) {
  const std::string whole = formats::EncodeTree(Links());
  os.PutFile(Data("links.dat"), whole);
  Ini("[View]\r\nWhatsNew=No\r\nCheckLinks=No\r\n");
  TMainForm& f = StartAndSettle();
  f.OKBtn.Click();
  EXPECT_TRUE(dialogs.shown.empty());
  // No path may carry the aside marker after a whole file loads.
  for (const std::string& p : os.FilePaths()) EXPECT_EQ(p.find(".damaged-"), std::string::npos) << p;
}

// ---- the settings file

TEST_F(KeptFiles, ASettingsFileOfSomeMegabytesIsReadAsTheSystemWouldReadIt) {
  // About 3 MiB of ';' after the keys: Run=Middle is still read, which puts index 0 in the hotkey
  // box, and no error is shown.
  Ini("[Menu]\r\nRun=Middle\r\n" + std::string(3 << 20, ';') + "\r\n");
  TMainForm& f = StartAndSettle();
  EXPECT_EQ(f.HotkeyBox.ItemIndex(), 0);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(KeptFiles, ASettingsFileOverTheBoundIsMovedAsideBeforeANewOneIsWritten) {
  // 32 MiB is over the bound, so nothing is read, the defaults stand (index 1), and one error
  // names the file.
  const std::string huge = "[Menu]\r\nRun=Middle\r\n" + std::string(32u << 20, ';');
  Ini(huge);
  TMainForm& f = StartAndSettle();
  EXPECT_EQ(f.HotkeyBox.ItemIndex(), 1) << "the defaults";
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("\"stavlo.ini\""), std::string::npos) << Errors()[0];
  f.ShowOptionsWindow();
  f.OKBtn.Click();
  // On OK, the whole original is set aside before a settings file of default size is written with
  // Run=CtrlLeft.
  EXPECT_EQ(os.FileBytes(Path("stavlo.ini") + kStamp)->size(), huge.size());
  EXPECT_NE(Ini().find("Run=CtrlLeft"), std::string::npos);
  EXPECT_LT(Ini().size(), 1000u);
  EXPECT_EQ(Errors().size(), 1u);
}

// ---- OK writes each file once

TEST_F(KeptFiles, OkWritesEachFileOnceAndHidingWritesTheSettingsOnce) {
  Ini("[View]\r\nWhatsNew=No\r\n");
  TMainForm& f = StartAndSettle();
  f.ShowOptionsWindow();
  // savesOf is cleared so only the saves made by this OK are counted. Paths are compared
  // upper-cased.
  os.savesOf.clear();
  f.OKBtn.Click();
  std::map<std::string, int> expected;
  for (const char* name : {"stavlo.ini", "Data\\links.dat", "Data\\folders.dat", "Data\\comp.dat"})
    expected[base::UpperCase(Path(name))] = 1;
  EXPECT_EQ(SavesBesideBackups(), expected);

  f.ShowOptionsWindow();
  // The hotkey choice changes, and hiding the form must then save the settings file once and
  // nothing else.
  f.HotkeyBox.SelectFromUser(3);
  os.savesOf.clear();
  f.Form.Hide();
  EXPECT_EQ(SavesBesideBackups(), (std::map<std::string, int>{{base::UpperCase(Path("stavlo.ini")), 1}}));
}

// Only what changes is written: an OK after no change writes nothing (a
// thousand links' tree is not flushed again for it), and a changed setting
// writes the settings file alone.
TEST_F(KeptFiles, OkWritesOnlyTheFilesWhoseContentsChange) {
  Ini("[View]\r\nWhatsNew=No\r\n");
  TMainForm& f = StartAndSettle();
  f.ShowOptionsWindow();
  // This first OK makes the files the program's own, so later OKs have a baseline to compare
  // against.
  f.OKBtn.Click();  // the files are the program's own from here on
  const std::string links = *os.FileBytes(Path("Data\\links.dat"));

  f.ShowOptionsWindow();
  os.savesOf.clear();
  f.OKBtn.Click();
  EXPECT_EQ(SavesBesideBackups(), (std::map<std::string, int>{}));

  f.ShowOptionsWindow();
  // Only a setting changes, so only the settings file may be saved, and links.dat must keep its
  // bytes.
  f.HotkeyBox.SelectFromUser(3);
  os.savesOf.clear();
  f.OKBtn.Click();
  EXPECT_EQ(SavesBesideBackups(), (std::map<std::string, int>{{base::UpperCase(Path("stavlo.ini")), 1}}));
  EXPECT_EQ(*os.FileBytes(Path("Data\\links.dat")), links);
}

// What OK writes on a machine that never ran the program: every value, in the
// order the program has always written them (a swap of two shows here).
TEST_F(KeptFiles, OkFromAFreshStartWritesThisSettingsFile) {
  // With no settings file at all, this OK writes every default value in a fixed order.
  TMainForm& f = StartAndSettle();
  f.ShowOptionsWindow();
  f.OKBtn.Click();
  EXPECT_EQ(Ini(),
            "[View]\r\n"
            "WhatsNew=No\r\n"
            "Logo=Yes\r\n"
            "CheckLinks=Yes\r\n"
            "HotFolders=Yes\r\n"
            "WTop=20\r\n"
            "WLeft=20\r\n"
            "[Menu]\r\n"
            "Run=CtrlLeft\r\n"
            "HotKeyOn=Yes\r\n"
            "FolderPath=No\r\n"
            "ProgSecond=No\r\n"
            "InExplorer=No\r\n"
            "MaWindow=No\r\n"
            "RecentDcs=No\r\n"
            "EmptyRecentDcs=No\r\n"
            "NotOverFullScreen=Yes\r\n"
            "[Theme]\r\n"
            "On=Yes\r\n"
            "Theme=WB\r\n"
            "[DelConfirm]\r\n"
            "On=No\r\n"
            "[MenuInTray]\r\n"
            "On=No\r\n"
            "[Links]\r\n"
            "RelativePaths=No\r\n");
}

// ---- OK's files as one set

// The process killed at every step of OK's save, then started again: the four
// files are all as they were or all as OK meant them, and nothing of the save
// is left beside them.
TEST(KeptSet, AKillAtAnyStepOfOkLeavesAllOldOrAllNewAfterTheNextStart) {
  // The four files OK writes. A save counts as whole only if all four are old or all four are new.
  const std::vector<std::string> names = {"Data\\links.dat", "Data\\folders.dat", "Data\\comp.dat", "stavlo.ini"};
  using Set = std::vector<std::optional<std::string>>;
  // Takes a snapshot of the four files; a file that does not exist shows as nullopt.
  const auto setOf = [&](const AppFixture& a) {
    Set set;
    for (const std::string& n : names) set.push_back(a.os.FileBytes(a.Path(n)));
    return set;
  };
  const auto lay = [](AppFixture& a) {
    a.os.PutFile(a.Path("Data\\links.dat"), formats::EncodeTree(Links()));
    a.os.PutFile(a.Path("Data\\folders.dat"), formats::EncodeTree({}));
    a.os.PutFile(a.Path("Data\\comp.dat"), formats::EncodeTree({TickedNode("Windows", "win", "")}));
    a.Ini("[View]\r\nWhatsNew=No\r\nLogo=No\r\nCheckLinks=No\r\n");
  };
  // Every file changes.
  const auto edit = [](TMainForm& f) {
    f.ShowOptionsWindow();
    f.LinksTree.Items().AddChild().Text = "New";
    f.FoldersTree.Items().AddChild().Text = "Docs";
    f.ComponentTree.Items().Item(0).Checked = false;
    f.HotkeyBox.SelectFromUser(0);
  };

  AppFixture whole;
  lay(whole);
  const Set before = setOf(whole);
  edit(whole.StartAndSettle());
  // The save-step counter before and after one undisturbed OK marks the range of steps that OK
  // takes.
  const int firstStep = whole.os.saveSteps;
  whole.form->OKBtn.Click();
  const int lastStep = whole.os.saveSteps;
  const Set after = setOf(whole);
  // Every file must differ between before and after, or a half-old set could pass for a whole one.
  for (size_t i = 0; i < names.size(); ++i) ASSERT_NE(before[i], after[i]) << names[i];

  // The loop runs from firstStep to lastStep inclusive, so the kill also falls after the final
  // step.
  for (int kill = firstStep; kill <= lastStep; ++kill) {
    SCOPED_TRACE("killed after step " + std::to_string(kill - firstStep) + " of " +
                 std::to_string(lastStep - firstStep));
    AppFixture killed;
    lay(killed);
    edit(killed.StartAndSettle());
    // The fake system stops the save once the step count reaches kill.
    killed.os.killAfterSaveSteps = kill;
    fw::Guarded([&] { killed.form->OKBtn.Click(); });

    AppFixture next;
    // Copies every file left on disk into a new fixture and starts it, as a restart would after
    // the process was killed.
    for (const std::string& p : killed.os.FilePaths()) next.os.PutFile(p, *killed.os.FileBytes(p));
    next.Start();
    const Set found = setOf(next);
    // All four files old, or all four new, never a mix of the two.
    EXPECT_TRUE(found == before || found == after);
    if (kill == lastStep) {
      EXPECT_TRUE(found == after) << "a save that ended is kept";
    }
    EXPECT_EQ(TempFiles(next.os), std::vector<std::string>{});
    // The start must leave no temporary files and no "stavlo.set~" file.
    EXPECT_FALSE(next.os.FileExists(next.Path("stavlo.set~")));
  }
}

// Single-file saves ended half-way leave their new file beside the old one; a
// start removes it and keeps the old.
TEST(KeptSet, WhatOtherSavesLeaveBesideTheFilesGoesAtStart) {
  AppFixture a;
  a.Ini("[View]\r\nWhatsNew=No\r\nLogo=No\r\nCheckLinks=No\r\n");
  a.os.PutFile(a.Path("exprog.list"), "C:\\a.exe\r\n");
  // A half-written new file sits beside a whole old one, and the start keeps the old.
  a.os.PutFile(a.Path("exprog.list.new~"), "C:\\a.exe\r\nC:\\b");
  a.os.PutFile(a.Path("Data\\One.lnk.new~"), "half");
  a.os.PutFile(a.Path("stavlo.ini.new~"), "[View]\r\nWhatsNe");
  a.os.PutFile(a.Path("Data\\links.dat.new~"), "half");
  a.Start();
  EXPECT_EQ(TempFiles(a.os), std::vector<std::string>{});
  EXPECT_EQ(a.os.FileBytes(a.Path("exprog.list")), "C:\\a.exe\r\n");
  // A stray "links.dat.new~" with no links.dat is removed, not promoted to take its place.
  EXPECT_FALSE(a.os.FileExists(a.Path("Data\\links.dat"))) << "no set was made whole";
}

}  // namespace
