// Nothing is lost for good: dated backups before saves, restore all or
// nothing, export and import of the kept files.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "test_support.h"
#include "base/text.h"
#include "formats/shell_link.h"
#include "formats/tree_file.h"
#include "framework/guard.h"
#include "main/menu/themes.h"
#include "main/store/link_nodes.h"

namespace {

using test_support::TickedNode;


std::string Shortcut(const std::string& target) {
  formats::ShellLinkData d;
  d.target = target;
  return *formats::EncodeShellLink(d);
}

// Every file below the program folder, by name below it, backups left out.
using Files = std::map<std::string, std::string>;

struct Program : AppFixture {
  std::string Data(const std::string& name) const { return Path("Data\\" + name); }

  // A set with a group of two links, a favourite folder and two excluded programs.
  void LayFirstSet() {
    Ini("[View]\r\nWhatsNew=No\r\nLogo=No\r\nCheckLinks=No\r\n[Theme]\r\nTheme=BL\r\n");
    os.PutFile(Data("links.dat"),
               formats::EncodeTree({TickedNode("Games", kGroupMarker, "",
                                         {TickedNode("Tetris", kLinkMarker, "C:\\Games\\tetris.exe"),
                                          TickedNode("Chess", kLinkMarker, "C:\\Games\\chess.exe")}),
                                    TickedNode("Editor", kLinkMarker, "C:\\Tools\\editor.exe")}));
    os.PutFile(Data("folders.dat"), formats::EncodeTree({TickedNode("Docs", "Folder", "C:\\Docs")}));
    os.PutFile(Data("Tetris.lnk"), Shortcut("C:\\Games\\tetris.exe"));
    os.PutFile(Data("Chess.lnk"), Shortcut("C:\\Games\\chess.exe"));
    os.PutFile(Data("Editor.lnk"), Shortcut("C:\\Tools\\editor.exe"));
    os.PutFile(Path("exprog.list"), "C:\\Games\\doom.exe\r\nC:\\Games\\quake.exe\r\n");
    for (const char* p : {"C:\\Games\\tetris.exe", "C:\\Games\\chess.exe", "C:\\Tools\\editor.exe",
                          "C:\\Games\\doom.exe", "C:\\Games\\quake.exe"})
      os.PutFile(p, "MZ");
  }

  Files Kept() const {
    Files files;
    const std::string folder = kFolder;
    for (const std::string& p : os.FilePaths())
      if (p.rfind(folder, 0) == 0 && p.rfind(Path("Backup\\"), 0) != 0 &&
          p.find(".dll") == std::string::npos)
        files[p.substr(folder.size())] = *os.FileBytes(p);
    return files;
  }
  Files In(const std::string& folder) const {
    Files files;
    for (const std::string& p : os.FilePaths())
      if (p.rfind(folder, 0) == 0) files[p.substr(folder.size())] = *os.FileBytes(p);
    return files;
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> texts;
    for (const auto& d : dialogs.shown)
      if (d.kind == fw::MsgKind::Error) texts.push_back(d.text);
    return texts;
  }
  // Deletes the group's links, then the group, and presses OK.
  void DeleteGroupAndOk() {
    TMainForm& f = *form;
    f.ShowOptionsWindow();
    fw::TreeNode& group = f.LinksTree.Items().Item(0);
    while (group.Count() > 0) {
      f.LinksTree.SelectFromUser(&group.Item(0));
      f.DeleteSelectedLinks();
    }
    f.LinksTree.SelectFromUser(&group);
    f.DeleteSelectedLinks();
    f.OKBtn.Click();
  }
};

std::vector<std::string> Captions(const std::vector<std::string>& outline) {
  std::vector<std::string> out;
  for (const std::string& line : outline) out.push_back(line.substr(0, line.find('|')));
  return out;
}

bool Shows(const std::vector<std::string>& outline, const std::string& caption) {
  for (const std::string& c : Captions(outline))
    if (c.find(caption) != std::string::npos) return true;
  return false;
}

// The set as it was before OK goes to one dated backup with the program
// folder's layout; the dialog's row tells what it holds.
TEST(Backups, OkKeepsTheSetAsItWasInOneDatedBackup) {
  Program p;
  p.LayFirstSet();
  const Files before = p.Kept();
  p.StartAndSettle();
  p.DeleteGroupAndOk();
  EXPECT_NE(p.Kept(), before);
  EXPECT_FALSE(p.os.FileExists(p.Data("Tetris.lnk")));

  const std::string backup = p.Path("Backup\\20261212-174502\\");
  Files kept = p.In(backup);
  EXPECT_EQ(kept.count("backup.whole"), 1u);
  kept.erase("backup.whole");
  EXPECT_EQ(kept, before);

  const std::vector<Backups::Entry> list = p.form->backups.List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].folder, backup);
  EXPECT_EQ(list[0].links, 3);
  EXPECT_EQ(list[0].folders, 1);
  EXPECT_EQ(list[0].excluded, 2);

  // Showing and hiding again without a change makes none.
  p.form->ShowOptionsWindow();
  p.form->OKBtn.Click();
  EXPECT_EQ(p.form->backups.List().size(), 1u);
}

// The last 20 are kept, the oldest go with all they held; folders of other
// names in Backup are not touched.
TEST(Backups, TheLastTwentyAreKept) {
  Program p;
  p.LayFirstSet();
  p.os.PutFile(p.Path("Backup\\mine\\notes.txt"), "mine");
  p.Start();
  std::vector<std::string> made;
  for (int i = 0; i < 25; ++i) {
    p.os.now = {2026, 12, 13, 10, i, 0};
    p.os.PutFile(p.Path("exwind.list"), "Title " + std::to_string(i) + "\r\n");
    ASSERT_TRUE(p.form->backups.Make());
    made.push_back(p.Path("Backup\\" + DataFolder::Stamp(p.os.now) + "\\"));
  }
  const std::vector<Backups::Entry> list = p.form->backups.List();
  ASSERT_EQ(list.size(), 20u);
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].folder, made[made.size() - 1 - i]);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_FALSE(p.os.FolderExists(made[i])) << made[i];
    EXPECT_EQ(p.In(made[i]), Files{});
  }
  EXPECT_EQ(p.os.FileBytes(p.Path("Backup\\mine\\notes.txt")), "mine");
  EXPECT_EQ(p.os.FileBytes(made.back() + "exwind.list"), "Title 24\r\n");

  // Two in one second both stay.
  p.os.PutFile(p.Path("exwind.list"), "again\r\n");
  ASSERT_TRUE(p.form->backups.Make());
  EXPECT_EQ(p.os.FileBytes(made.back().substr(0, made.back().size() - 1) + "-2\\exwind.list"), "again\r\n");
}

// A backup that cannot be made (a file where the folder should be, a disk
// that fails every write) does not stop the save, and is told once a run.
TEST(Backups, ASaveWithoutABackupStillSavesAndSaysSoOnce) {
  for (bool diskFails : {false, true}) {
    SCOPED_TRACE(diskFails ? "backup writes fail" : "Backup is a file");
    Program p;
    p.LayFirstSet();
    if (!diskFails) p.os.PutFile(p.Path("Backup"), "");
    p.StartAndSettle();
    if (diskFails) p.os.unwritable = {p.Path("Backup\\20261212-174502\\stavlo.ini")};
    p.DeleteGroupAndOk();
    EXPECT_EQ(p.form->LinksTree.Items().Count(), 1);
    formats::TreeLoadResult links = formats::LoadTree(*p.os.FileBytes(p.Data("links.dat")));
    ASSERT_EQ(links.roots.size(), 1u) << "saved all the same";
    EXPECT_EQ(links.roots[0].text, "Editor");
    ASSERT_EQ(p.dialogs.shown.size(), 1u);
    EXPECT_EQ(p.dialogs.shown[0].text.rfind(AppFixture::kNoBackupText, 0), 0u) << p.dialogs.shown[0].text;
    EXPECT_EQ(p.form->backups.List().size(), 0u);
    EXPECT_EQ(p.In(p.Path("Backup\\")), Files{}) << "nothing half-made is left";

    p.form->ShowOptionsWindow();
    p.form->LinksTree.SelectFromUser(&p.form->LinksTree.Items().Item(0));
    p.form->DeleteSelectedLinks();
    p.form->OKBtn.Click();
    EXPECT_EQ(p.dialogs.shown.size(), 1u) << "told once";
    EXPECT_EQ(formats::LoadTree(*p.os.FileBytes(p.Data("links.dat"))).roots.size(), 0u);
  }
}

// The newest backup back from the File menu: the dialog lists them newest
// first with what they hold; the present set is backed up first, every kept
// file replaced (the shortcut files of links the backup lacks go), and the
// menu shows the group again at once.
TEST(Restore, TheFileMenuBringsBackTheChosenBackupAndLoadsEverythingAgain) {
  Program p;
  p.LayFirstSet();
  const Files first = p.Kept();
  p.StartAndSettle();
  p.DeleteGroupAndOk();
  const Files second = p.Kept();
  ASSERT_FALSE(Shows(p.Outline(), "Games"));

  std::vector<std::vector<std::string>> rows;
  p.app.onModal = [&](fw::Form& dialog) {
    auto& list = static_cast<fw::ListView&>(*Find(dialog, "BackupList"));
    for (const auto& item : list.Items()) {
      std::vector<std::string> row{item.caption};
      row.insert(row.end(), item.subItems.begin(), item.subItems.end());
      rows.push_back(row);
    }
    list.SelectFromUser(0);
    static_cast<fw::Button&>(*Find(dialog, "RestoreBtn")).Click();
  };
  p.os.now = {2026, 12, 12, 18, 0, 0};
  p.form->RestoreMenuItem->Click();
  p.app.onModal = nullptr;
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"12.12.2026 17:45:02", "3", "1", "2"}}));
  EXPECT_EQ(p.Errors(), std::vector<std::string>{});

  EXPECT_EQ(p.Kept(), first);
  Files kept = p.In(p.Path("Backup\\20261212-180000\\"));
  kept.erase("backup.whole");
  EXPECT_EQ(kept, second) << "the set it replaced is a backup too";
  EXPECT_EQ(p.form->backups.List().size(), 2u);

  EXPECT_TRUE(Shows(p.Outline(), "Games"));
  EXPECT_EQ(p.form->LinksTree.Items().Item(0).Count(), 2);
  EXPECT_EQ(p.form->ProgList.Count(), 2);
  EXPECT_EQ(p.form->FoldersTree.Items().Count(), 1);
  EXPECT_EQ(p.form->ThemeBox.ItemIndex() >= 0 ? Themes()[p.form->ThemeBox.ItemIndex()].code : "", std::string("BL"));
  // Its links start their programs.
  const fw::MenuItem* games = nullptr;
  for (int i = 0; i < p.form->ProgMenu.Items.Count(); ++i)
    if (p.form->ProgMenu.Items.Item(i).Caption.find("Games") != std::string::npos)
      games = &p.form->ProgMenu.Items.Item(i);
  ASSERT_NE(games, nullptr);
  const_cast<fw::MenuItem&>(games->Item(0)).Click();
  ASSERT_FALSE(p.os.executed.empty());
  EXPECT_EQ(p.os.executed.back().file, "C:\\Games\\tetris.exe");
}

// A fault at any file leaves every file as it was; an end at any step leaves
// the old set or the new one whole after the next start.
TEST(Restore, AllOrNothingWhateverFileFails) {
  Program laid;
  laid.LayFirstSet();
  laid.Start();
  laid.DeleteGroupAndOk();
  const Files present = laid.Kept();
  const std::string backup = laid.form->backups.List().at(0).folder;
  const Files restored = [&] {
    Files f = laid.In(backup);
    f.erase("backup.whole");
    return f;
  }();
  ASSERT_NE(present, restored);

  auto copy = [&](Program& into) {
    for (const std::string& path : laid.os.FilePaths()) into.os.PutFile(path, *laid.os.FileBytes(path));
    into.Start();
    into.os.now = {2026, 12, 12, 18, 0, 0};
  };
  for (const auto& [name, bytes] : restored) {
    SCOPED_TRACE("fault at " + name);
    Program p;
    copy(p);
    p.os.unwritable = {p.Path(name)};
    p.form->RestoreSet(p.form->backups.Read(backup));
    EXPECT_EQ(p.Kept(), present);
    ASSERT_EQ(p.Errors().size(), 1u);
    EXPECT_NE(p.Errors()[0].find("остались прежними"), std::string::npos) << p.Errors()[0];
    EXPECT_EQ(p.form->LinksTree.Items().Count(), 1) << "nothing loaded again";
  }

  Program whole;
  copy(whole);
  const int firstStep = whole.os.saveSteps;
  whole.form->RestoreSet(whole.form->backups.Read(backup));
  const int lastStep = whole.os.saveSteps;
  ASSERT_EQ(whole.Kept(), restored);
  for (int kill = firstStep; kill < lastStep; ++kill) {
    SCOPED_TRACE("ended after step " + std::to_string(kill - firstStep));
    Program killed;
    copy(killed);
    killed.os.killAfterSaveSteps = kill;
    fw::Guarded([&] { killed.form->RestoreSet(killed.form->backups.Read(backup)); });
    Program next;
    for (const std::string& path : killed.os.FilePaths()) next.os.PutFile(path, *killed.os.FileBytes(path));
    next.Start();
    // The restore deletes the shortcut files its set lacks only once it is whole.
    Files found = next.Kept();
    Files foundWithoutExtras = found;
    for (const auto& [name, b] : present)
      if (!restored.count(name)) foundWithoutExtras.erase(name);
    EXPECT_TRUE(found == present || foundWithoutExtras == restored) << "neither set whole";
    for (const std::string& path : next.os.FilePaths())
      EXPECT_FALSE(path.size() > 1 && path.back() == '~') << path << " left";
  }
}

// Import reads every file with the program's own readers first: a damaged
// input is refused naming its file, and nothing changes.
TEST(Import, DamagedInputsAreRefusedNamingTheFile) {
  const std::string from = "D:\\Carried\\";
  const std::string goodTree = formats::EncodeTree({TickedNode("Other", kLinkMarker, "C:\\other.exe")});
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    const char* named;  // in the message
  };
  const Case cases[] = {
      {"a damaged tree file",
       {{"stavlo.ini", "[Menu]\r\n"}, {"Data\\links.dat", goodTree.substr(0, goodTree.size() - 3)}},
       "D:\\Carried\\Data\\links.dat\" повреждён"},
      {"an oversized settings file",
       {{"stavlo.ini", std::string(kMaxIniBytes + 1, ';')}, {"Data\\links.dat", goodTree}},
       "D:\\Carried\\stavlo.ini\" слишком велик"},
      {"a shortcut file our reader rejects",
       {{"Data\\links.dat", goodTree}, {"Data\\Other.lnk", "L\0\0\0 not a shortcut"}},
       "D:\\Carried\\Data\\Other.lnk\" не читается как ярлык"},
      {"a folder with no kept file", {{"readme.txt", "hello"}, {"Data\\notes.txt", "x"}},
       "В папке \"D:\\Carried\\\" нет ни одного файла настроек Stavlo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program p;
    p.LayFirstSet();
    for (const auto& [name, bytes] : c.files) p.os.PutFile(from + name, bytes);
    p.StartAndSettle();
    const Files before = p.Kept();
    p.dialogs.chosenFolders.push_back(from);
    p.form->ImportMenuItem->Click();
    EXPECT_EQ(p.Kept(), before);
    ASSERT_EQ(p.Errors().size(), 1u);
    EXPECT_NE(p.Errors()[0].find(c.named), std::string::npos) << p.Errors()[0];
    EXPECT_FALSE(p.os.FolderExists(p.Path("Backup"))) << "refused before anything is done";
    EXPECT_EQ(p.form->LinksTree.Items().Item(0).Text, "Games");
  }
}

// Export writes the set into the chosen folder; importing it elsewhere brings
// the same set, the kept files the import lacks going.
TEST(Import, AnExportedSetImportsWhole) {
  Program p;
  p.LayFirstSet();
  const Files first = p.Kept();
  p.StartAndSettle();
  p.dialogs.chosenFolders.push_back("E:\\Stick\\Stavlo settings");
  p.form->ExportMenuItem->Click();
  EXPECT_EQ(p.In("E:\\Stick\\Stavlo settings\\"), first);
  EXPECT_EQ(p.Errors(), std::vector<std::string>{});

  p.DeleteGroupAndOk();
  p.os.PutFile(p.Path("exwind.list"), "Later\r\n");
  ASSERT_NE(p.Kept(), first);
  p.dialogs.chosenFolders.push_back("E:\\Stick\\Stavlo settings");
  p.form->ImportMenuItem->Click();
  EXPECT_EQ(p.Errors(), std::vector<std::string>{});
  EXPECT_EQ(p.Kept(), first);
  EXPECT_TRUE(Shows(p.Outline(), "Games"));
  EXPECT_EQ(p.form->WinList.Count(), 0);

  // Not into the program's own folder.
  p.dialogs.chosenFolders.push_back(AppFixture::kFolder);
  p.form->ExportMenuItem->Click();
  EXPECT_EQ(p.Errors().size(), 1u);
}

}  // namespace
