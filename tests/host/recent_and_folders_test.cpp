// The recent-documents and folders submenus, the Recent folder they read and
// the button that empties it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "test_support.h"
#include "main/menu/menu_images.h"
#include "base/text.h"
#include "formats/shell_link.h"
#include "formats/tree_file.h"

namespace {

// The current user's registry key whose "Recent" value names the folder.
constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Put in the registry by every bench's constructor.
constexpr char kRecent[] = "C:\\Documents and Settings\\Иван\\Recent";
// Offered only as the system's special folder, in the test of which source wins.
constexpr char kKnownRecent[] = "C:\\Users\\Иван\\AppData\\Roaming\\Microsoft\\Windows\\Recent";

formats::TreeNodeData Node(const std::string& text, const std::string& d1, const std::string& d2,
                           int image, bool checked = true) {
  return test_support::TreeNode(text, d1, d2, image, checked);
}
// The only folder kind built here. Checked decides whether the submenu lists it.
formats::TreeNodeData Folder(const std::string& text, const std::string& path, bool checked = true) {
  return Node(text, "FolderLink", path, 7, checked);
}

// A program folder, a Recent folder of the user's and the options window over them.
struct RecentBench : AppFixture {
  // Every bench starts with kRecent in the registry, so tests that need another source clear it
  // first.
  RecentBench() { os.PutCurrentUserString(kShellFolders, "Recent", kRecent); }

  // A shortcut file in the Recent folder, as the shell leaves one there.
  std::string PutRecent(const std::string& name, const std::string& target,
                        const std::string& iconLocation = "", const std::string& folder = kRecent) {
    // Encodes a real shortcut with the given target and icon location. The returned path lets
    // callers change its attributes or check its deletion later.
    formats::ShellLinkData d;
    d.target = target;
    d.iconLocation = iconLocation;
    const std::string path = folder + "\\" + name;
    os.PutFile(path, *formats::EncodeShellLink(d));
    return path;
  }
  // CheckLinks is off so no check runs, and Run=Middle lets the MIDMOUSE gesture open the menu.
  // HotFolders=No keeps the folders submenu out unless a caller passes another view.
  TMainForm& Start(const std::string& menu, const std::string& view = "HotFolders=No\r\n") {
    Ini("[View]\r\nWhatsNew=No\r\nCheckLinks=No\r\n" + view + "[Menu]\r\nRun=Middle\r\n" + menu);
    return StartAndSettle();
  }
  fw::MenuItem* Item(const std::string& name) { return form->ProgMenu.Items.Find(name); }
  // Opens the menu with the gesture and chooses the item of that name.
  void Choose(const std::string& name) {
    // Captures the name by value, because the handler runs later inside ProcessMessages. It is
    // reset afterwards so that later popups choose nothing.
    app.onPopup = [name](fw::PopupMenu& menu) { return menu.Items.Find(name); };
    Post("MIDMOUSE");
    app.ProcessMessages();
    app.onPopup = nullptr;
  }
  // The documents page, opened from the page tree as the user does.
  void OpenDocumentsPage() {
    form->ShowOptionsWindow();
    // Item 2 of the page tree is the documents page, as FilesPage becoming visible shows.
    form->OptionsTree.ClickFromUser(&form->OptionsTree.Items().Item(2));
  }
};

class RecentDocuments : public ::testing::Test, public RecentBench {};
class FoldersSubmenu : public ::testing::Test, public RecentBench {};

// With EmptyRecentDcs on, fewer than two shortcuts drop the submenu's head altogether. With it
// off, the head shows even with none. The clear button is enabled only from two shortcuts on.
TEST_F(RecentDocuments, FewerThanTwoShortcutsCountAsEmpty) {
  struct Row {
    int shortcuts;
    bool emptyCheck;
    std::vector<std::string> menu;
    bool clearEnabled;
  } rows[] = {
      {0, false, {" Недавние документы|RDocMenuItem"}, false},
      {0, true, {}, false},
      {1, false, {" Недавние документы|RDocMenuItem", "   a.txt|DL0"}, false},
      {1, true, {}, false},
      {2, true, {" Недавние документы|RDocMenuItem", "   a.txt|DL0", "   b.txt|DL1"}, true},
      {2, false, {" Недавние документы|RDocMenuItem", "   a.txt|DL0", "   b.txt|DL1"}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.shortcuts) + " shortcuts, EmptyCheck " + (row.emptyCheck ? "on" : "off"));
    // A fresh bench per row, since each row starts its own application.
    RecentBench bench;
    const char* targets[] = {"C:\\Docs\\a.txt", "C:\\Docs\\b.txt"};
    for (int i = 0; i < row.shortcuts; ++i) {
      bench.os.PutFile(targets[i], "text");
      // Named a.txt.lnk and b.txt.lnk so the listing gives a before b, as DL0 and DL1.
      bench.PutRecent(std::string(1, static_cast<char>('a' + i)) + ".txt.lnk", targets[i]);
    }
    // RecentDcs=Yes turns the submenu on, and EmptyRecentDcs follows the row.
    bench.Start(std::string("RecentDcs=Yes\r\nEmptyRecentDcs=") + (row.emptyCheck ? "Yes" : "No") + "\r\n");
    std::vector<std::string> want = row.menu;
    want.push_back("-|Sep001");
    want.push_back(" Отмена|OtmMenuItem");
    EXPECT_EQ(bench.Outline(), want);
    // Enabled beforehand, so the page's refresh is what decides.
    bench.form->ClearDocBtn.SetEnabled(!row.clearEnabled);
    // The button's state is decided when the page opens, not when the menu is built.
    bench.OpenDocumentsPage();
    EXPECT_EQ(bench.form->ClearDocBtn.Enabled(), row.clearEnabled);
    EXPECT_TRUE(bench.form->FilesPage.Visible());
  }
}

// Of the eight shortcuts, a, f, g and h are shown: b points at a folder, c has no extension, d's
// target is deleted and e is not a shortcut. The entry numbers keep each shortcut's place in the
// listing (DL0, DL5, DL6, DL7), so gaps are expected.
TEST_F(RecentDocuments, OnlyShortcutsToExistingFilesWithAnExtensionAreShown) {
  os.PutFile("C:\\Docs\\zeta.doc", "doc");
  os.PutFile("C:\\Docs\\alpha.xls", "xls");
  os.PutFile("C:\\Docs\\README", "no extension");
  os.PutFolder("C:\\Docs\\Папка.v2");
  os.PutFile("C:\\Docs\\Отчёт.txt", "text");
  // Named so that the listing's order is neither the targets' nor the reverse.
  PutRecent("a.lnk", "C:\\Docs\\zeta.doc");
  PutRecent("b.lnk", "C:\\Docs\\Папка.v2");
  PutRecent("c.lnk", "C:\\Docs\\README");
  PutRecent("d.lnk", "C:\\Docs\\deleted.txt");
  os.PutFile(std::string(kRecent) + "\\e.lnk", "not a shortcut");
  // An upper-case extension is still read as a shortcut.
  PutRecent("f.LNK", "C:\\Docs\\alpha.xls");
  // Same target as a.lnk. Duplicates are not merged, so zeta.doc shows twice.
  PutRecent("g.lnk", "C:\\Docs\\zeta.doc");
  const std::string hidden = PutRecent("h.lnk", "C:\\Docs\\Отчёт.txt");
  // Hidden and system attributes do not keep a shortcut out.
  os.SetListedAttributes(hidden, fw::Os::kFileAttributeHidden | fw::Os::kFileAttributeSystem);
  // Neither a folder named like a shortcut nor a shortcut in a subfolder is listed.
  os.PutFolder(std::string(kRecent) + "\\old.lnk");
  PutRecent("x.lnk", "C:\\Docs\\alpha.xls", "", std::string(kRecent) + "\\Sub");
  os.PutFile(std::string(kRecent) + "\\desktop.ini", "[.ShellClassInfo]");
  os.errorMode = 0x8000;  // what the process had before
  TMainForm& f = Start("RecentDcs=Yes\r\n");

  // Top-level captions start with one space and entries with three, followed by the item's name.
  EXPECT_EQ(Outline(), (std::vector<std::string>{
                           " Недавние документы|RDocMenuItem", "   zeta.doc|DL0", "   alpha.xls|DL5",
                           "   zeta.doc|DL6", "   Отчёт.txt|DL7", "-|Sep001", " Отмена|OtmMenuItem"}));
  EXPECT_EQ(Item("DL6")->Hint, "C:\\Docs\\zeta.doc");
  EXPECT_EQ(Item("DL7")->Hint, "C:\\Docs\\Отчёт.txt");
  EXPECT_EQ(Item("RDocMenuItem")->ImageIndex, kRecentDocumentsImage);
  EXPECT_EQ(Item("RDocMenuItem")->Hint, "");
  // Critical errors are kept quiet while shortcuts are read, then as before.
  ASSERT_GE(os.errorModeCalls.size(), 2u);
  // The call before last turns critical errors off while shortcuts are read, and the last restores
  // the 0x8000 the process had.
  EXPECT_EQ(os.errorModeCalls[os.errorModeCalls.size() - 2], fw::Os::kSemFailCriticalErrors);
  EXPECT_EQ(os.errorMode, 0x8000u);

  // Every shortcut skipped: a head without entries.
  for (const char* target : {"C:\\Docs\\zeta.doc", "C:\\Docs\\alpha.xls", "C:\\Docs\\Отчёт.txt"})
    os.RemoveFile(target);
  // Each remaining shortcut now points at a removed file, so the head stands alone because
  // EmptyRecentDcs is not set.
  f.RebuildMenu();
  EXPECT_EQ(Outline(), (std::vector<std::string>{" Недавние документы|RDocMenuItem", "-|Sep001",
                                                 " Отмена|OtmMenuItem"}));
}

// A non-empty registry value wins. An absent or empty value falls back to the system's special
// folder, and with neither the folder is empty and no entry is made.
TEST_F(RecentDocuments, RecentFolderFromTheRegistryElseTheSystemsKnownFolder) {
  struct Row {
    const char* what;
    const char* value;  // null: no value in the registry
    const char* known;  // null: the system knows no such folder
    std::string want;
  } rows[] = {
      {"value and known folder", kRecent, kKnownRecent, kRecent},
      {"no value", nullptr, kKnownRecent, kKnownRecent},
      {"an empty value", "", kKnownRecent, kKnownRecent},
      {"neither", nullptr, nullptr, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RecentBench bench;
    // Drops the value the constructor stored, so each row sets only its own sources.
    bench.os.currentUser.clear();
    if (row.value) bench.os.PutCurrentUserString(kShellFolders, "Recent", row.value);
    if (row.known) bench.os.specialFolders[fw::kCsidlRecent] = row.known;
    for (const char* folder : {kRecent, kKnownRecent}) {
      // Each folder gets a document named after its source, so the caption shows which folder was
      // read.
      const std::string doc = std::string("C:\\Docs\\from ") + (folder == kRecent ? "value" : "known") + ".txt";
      bench.os.PutFile(doc, "text");
      bench.PutRecent("doc.lnk", doc, "", folder);
    }
    TMainForm& f = bench.Start("RecentDcs=Yes\r\n");
    EXPECT_EQ(f.RecentFolder(), row.want);
    const fw::MenuItem* entry = bench.Item("DL0");
    // An empty folder must not be read as a path relative to the current drive.
    if (row.want.empty()) {
      EXPECT_EQ(entry, nullptr);
      // No folder is not the current drive's root: only the program's own
      // folders are listed (for what an ended save left).
      for (const std::string& listed : bench.os.listedFolders)
        EXPECT_EQ(listed.rfind(AppFixture::kFolder, 0), 0u) << listed;
    } else {
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->Caption, row.want == kRecent ? " from value.txt" : " from known.txt");
    }
  }
}

// The menu was built with two entries. The shortcut of the first is then removed, so DL1 still
// opens sheet.xls.
TEST_F(RecentDocuments, ChoosingADocumentOpensItAndRebuildsTheMenu) {
  os.PutFile("C:\\Docs\\letter.doc", "doc");
  os.PutFile("C:\\Docs\\sheet.xls", "xls");
  PutRecent("letter.doc.lnk", "C:\\Docs\\letter.doc");
  PutRecent("sheet.xls.lnk", "C:\\Docs\\sheet.xls");
  Start("RecentDcs=Yes\r\n");
  // The menu stays as built until a launch rebuilds it.
  os.RemoveFile(std::string(kRecent) + "\\letter.doc.lnk");
  Choose("DL1");
  ASSERT_EQ(os.executed.size(), 1u);
  // The document opens with no owner window, the default verb and no parameters.
  EXPECT_EQ(os.executed[0].owner, 0u);
  EXPECT_EQ(os.executed[0].verb, "open");
  EXPECT_EQ(os.executed[0].file, "C:\\Docs\\sheet.xls");
  EXPECT_EQ(os.executed[0].parameters, "");
  EXPECT_EQ(os.executed[0].showCommand, fw::kSwShowNormal);
  // The rebuild after the launch reads the Recent folder afresh.
  EXPECT_EQ(Outline(), (std::vector<std::string>{" Недавние документы|RDocMenuItem", "   sheet.xls|DL0",
                                                 "-|Sep001", " Отмена|OtmMenuItem"}));
}

// One link and three documents: two use their files' own icons, and the third names an icon inside
// a library, which must win.
TEST_F(RecentDocuments, OneIconPerDocumentAndNoneLeftFromEarlierRebuilds) {
  os.PutFile("C:\\Docs\\manual.pdf", "pdf");
  formats::ShellLinkData link;
  link.target = "C:\\Docs\\manual.pdf";
  os.PutFile(Path("Data\\Manual.lnk"), *formats::EncodeShellLink(link));
  os.PutFile(Path("Data\\links.dat"), formats::EncodeTree({Node("Manual", "ProgLink", "C:\\Docs\\manual.pdf", kNoImage)}));
  for (const char* doc : {"C:\\Docs\\one.txt", "C:\\Docs\\two.txt", "C:\\Docs\\three.txt"}) os.PutFile(doc, "x");
  PutRecent("1.lnk", "C:\\Docs\\one.txt");
  PutRecent("2.lnk", "C:\\Docs\\two.txt");
  // The icon the shortcut names goes before the target's own.
  fw::Image named;
  // A single known color, so that the chosen icon can be told from the shell's by its pixels.
  named.argb.fill(0xFF123456u);
  os.PutExtractableIcon("C:\\Icons\\set.dll", 3, named);
  formats::ShellLinkData withIndex;
  withIndex.target = "C:\\Docs\\three.txt";
  withIndex.iconLocation = "C:\\Icons\\set.dll";
  withIndex.iconIndex = 3;
  os.PutFile(std::string(kRecent) + "\\3.lnk", *formats::EncodeShellLink(withIndex));
  TMainForm& f = Start("RecentDcs=Yes\r\n");

  const fw::TreeNode& app = f.LinksTree.Items().Item(0);
  // The link's icon takes the first slot after the built-in ones.
  ASSERT_EQ(app.ImageIndex, kBuiltinImageCount) << "the first link's icon";
  const fw::Image appIcon = *f.MenuImages.Get(kBuiltinImageCount);
  auto check = [&](const std::string& when) {
    SCOPED_TRACE(when);
    // 24 + 1 + 3 = 28. A count that grows across rebuilds would show icons left over from an
    // earlier one.
    EXPECT_EQ(f.MenuImages.Count(), 28) << "24 built in, the link's and one per document";
    struct {
      const char* item;
      fw::Image icon;
    } rows[] = {{"DL0", headless::Os::ShellIconOf("C:\\Docs\\one.txt", false)},
                {"DL1", headless::Os::ShellIconOf("C:\\Docs\\two.txt", false)},
                {"DL2", named}};
    std::vector<int> indexes;
    for (const auto& row : rows) {
      SCOPED_TRACE(row.item);
      const fw::MenuItem* entry = Item(row.item);
      ASSERT_NE(entry, nullptr);
      const fw::Image* image = f.MenuImages.Get(entry->ImageIndex);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->argb, row.icon.argb);
      // Document icons come after the link's, so the link's slot is never reused.
      EXPECT_GT(entry->ImageIndex, kBuiltinImageCount);
      indexes.push_back(entry->ImageIndex);
    }
    // Both documents are .txt files, yet each has its own slot.
    EXPECT_NE(indexes[0], indexes[1]);
    EXPECT_EQ(f.MenuImages.Get(kBuiltinImageCount)->argb, appIcon.argb) << "the link keeps its icon";
  };
  check("first build");
  // Two rebuilds in a row must leave the count at 28.
  f.RebuildMenu();
  f.RebuildMenu();
  check("after two rebuilds");
  // " Отмена" rebuilds without the trim of a full rebuild.
  for (int i = 0; i < 3; ++i) Choose("OtmMenuItem");
  check("after three cancels");
  // A launch rebuilds too, and the count must still be 28.
  Choose("DL0");
  check("after a launch");
  os.RemoveFile(std::string(kRecent) + "\\1.lnk");
  f.RebuildMenu();
  // One shortcut fewer, one icon fewer: 27.
  EXPECT_EQ(f.MenuImages.Count(), 27);
  f.FileCheck.SetChecked(false);
  f.RebuildMenu();
  // With the submenu off, only the built-in icons and the link's remain: 24 + 1 = 25.
  EXPECT_EQ(f.MenuImages.Count(), 25);
  EXPECT_EQ(f.MenuImages.Get(kBuiltinImageCount)->argb, appIcon.argb);
}

TEST_F(RecentDocuments, ClearButtonDeletesTheShortcutsNotTheDocuments) {
  os.PutFile("C:\\Docs\\a.txt", "a");
  os.PutFile("C:\\Docs\\b.txt", "b");
  const std::string first = PutRecent("a.lnk", "C:\\Docs\\a.txt");
  const std::string locked = PutRecent("b.lnk", "C:\\Docs\\b.txt");
  const std::string last = PutRecent("c.lnk", "C:\\Docs\\a.txt");
  // The same bytes, rewritten read-only, so the delete of this one fails.
  os.PutFile(locked, *os.FileBytes(locked), /*readOnly=*/true);  // cannot be deleted
  const std::string other = std::string(kRecent) + "\\desktop.ini";
  os.PutFile(other, "[.ShellClassInfo]");
  os.PutFolder(std::string(kRecent) + "\\Sub.lnk");
  TMainForm& f = Start("RecentDcs=Yes\r\n");
  OpenDocumentsPage();
  ASSERT_TRUE(f.ClearDocBtn.Enabled());
  const std::vector<std::string> before = Outline();
  // Cleared so that only the button's deletions are recorded.
  os.deleteCalls.clear();

  f.ClearDocBtn.Click();
  // Only .lnk files are tried, from the last in the listing to the first. The locked one is tried
  // and passed over without a box.
  EXPECT_EQ(os.deleteCalls, (std::vector<std::string>{last, locked, first})) << "from the last to the first";
  EXPECT_FALSE(os.FileExists(first));
  EXPECT_FALSE(os.FileExists(last));
  EXPECT_TRUE(os.FileExists(locked)) << "passed over";
  // The documents, desktop.ini and the folder named Sub.lnk are not touched.
  for (const std::string& kept : {std::string("C:\\Docs\\a.txt"), std::string("C:\\Docs\\b.txt"), other})
    EXPECT_TRUE(os.FileExists(kept)) << kept;
  // Disabled after the clear, even though one shortcut is left.
  EXPECT_FALSE(f.ClearDocBtn.Enabled());
  EXPECT_TRUE(dialogs.shown.empty()) << "nothing is asked";
  EXPECT_EQ(Outline(), before) << "the menu is made again only at the next rebuild";
  f.RebuildMenu();
  EXPECT_EQ(Outline(), (std::vector<std::string>{" Недавние документы|RDocMenuItem", "   b.txt|DL0",
                                                 "-|Sep001", " Отмена|OtmMenuItem"}));
}

// A path with more than three backslashes keeps up to and including its third, then "...\\" and
// the given name. For "C:\\Program Files\\Common Files\\System\\ado" that is "C:\\Program
// Files\\Common Files\\" plus "...\\ado". A UNC path's two leading backslashes count among the
// three. A path with three or fewer, or an empty one, stays as it is.
TEST_F(FoldersSubmenu, ShortenPathKeepsThreeBackslashesAndTheName) {
  struct Row {
    const char* path;
    const char* name;
    const char* want;
  } rows[] = {
      {"C:\\Program Files\\Common Files\\System\\ado", "ado", "C:\\Program Files\\Common Files\\...\\ado"},
      {"D:\\Projects\\2004\\Site\\Images", "Images", "D:\\Projects\\2004\\...\\Images"},
      {"C:\\Work\\Docs", "Docs", "C:\\Work\\Docs"},
      {"C:\\a\\b\\c", "c", "C:\\a\\b\\c"},
      {"C:\\a\\b\\", "b", "C:\\a\\b\\"},
      {"D:\\Photos", "Photos", "D:\\Photos"},
      // The display name, not the path's last element.
      {"C:\\a\\b\\c\\d", "Мои работы", "C:\\a\\b\\...\\Мои работы"},
      {"C:\\a\\b\\c\\d\\", "d", "C:\\a\\b\\...\\d"},
      {"\\\\server\\share\\dir\\sub", "sub", "\\\\server\\...\\sub"},
      {"C:\\Документы\\Проекты\\2004\\Сайт", "Сайт", "C:\\Документы\\Проекты\\...\\Сайт"},
      {"", "x", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(TMainForm::ShortenPath(row.path, row.name), row.want);
  }
}

// The unticked folder is left out, but the others keep their places, FL0 and FL2. FolderPath=Yes
// shows the shortened path padded with spaces in place of the name, and the hint is always the
// full path.
TEST_F(FoldersSubmenu, TickedFoldersByNameOrShortenedPath) {
  const std::vector<formats::TreeNodeData> folders = {
      Folder("Images", "D:\\Projects\\2004\\Site\\Images"), Folder("Скрытая", "C:\\Hidden", false),
      Folder("Фото", "D:\\Photos")};
  struct Row {
    const char* settings;
    std::vector<std::string> menu;
  } rows[] = {
      {"FolderPath=No\r\n", {" Каталоги|FolderMenuItem", "   Images|FL0", "   Фото|FL2"}},
      {"FolderPath=Yes\r\n",
       {" Каталоги|FolderMenuItem", "   D:\\Projects\\2004\\...\\Images        |FL0",
        "   D:\\Photos        |FL2"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.settings);
    RecentBench bench;
    bench.os.PutFile(bench.Path("Data\\folders.dat"), formats::EncodeTree(folders));
    // An empty view leaves HotFolders unset.
    bench.Start(row.settings, "");  // the submenu is on by default
    std::vector<std::string> want = row.menu;
    want.push_back("-|Sep001");
    want.push_back(" Отмена|OtmMenuItem");
    EXPECT_EQ(bench.Outline(), want);
    for (const char* name : {"FolderMenuItem", "FL0", "FL2"}) EXPECT_EQ(bench.Item(name)->ImageIndex, kFolderImage) << name;
    EXPECT_EQ(bench.Item("FL0")->Hint, "D:\\Projects\\2004\\Site\\Images");
    EXPECT_EQ(bench.Item("FolderMenuItem")->Hint, "");
    // A folder opens like a document: no owner, normal window.
    bench.Choose("FL2");
    // Exactly one launch, with the folder's path as the file.
    ASSERT_EQ(bench.os.executed.size(), 1u);
    EXPECT_EQ(bench.os.executed[0].owner, 0u);
    EXPECT_EQ(bench.os.executed[0].verb, "open");
    EXPECT_EQ(bench.os.executed[0].file, "D:\\Photos");
    EXPECT_EQ(bench.os.executed[0].showCommand, fw::kSwShowNormal);
  }
}

// With the only folder unticked the head stands alone. Turning the submenu off removes the head
// too.
TEST_F(FoldersSubmenu, HeadAloneWhenNothingIsTickedAndNoneWhenSwitchedOff) {
  os.PutFile(Path("Data\\folders.dat"), formats::EncodeTree({Folder("A", "C:\\A", false)}));
  TMainForm& f = Start("", "");
  EXPECT_EQ(Outline(), (std::vector<std::string>{" Каталоги|FolderMenuItem", "-|Sep001", " Отмена|OtmMenuItem"}));
  f.FoldCheck.SetChecked(false);
  f.RebuildMenu();
  EXPECT_EQ(Outline(), (std::vector<std::string>{"-|Sep001", " Отмена|OtmMenuItem"}));
}

// With ProgSecond=No the submenus follow the program links. With Yes they come first and the links
// after them, and the separator and cancel stay last either way.
TEST_F(FoldersSubmenu, BothSubmenusStandAfterTheProgramsOrFirstWithProgSecond) {
  struct Row {
    const char* progSecond;
    std::vector<std::string> top;
  } rows[] = {
      {"No", {" App", " Недавние документы", " Каталоги", "-", " Отмена"}},
      {"Yes", {" Недавние документы", " Каталоги", " App", "-", " Отмена"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.progSecond);
    RecentBench bench;
    bench.os.PutFile("C:\\Docs\\a.txt", "a");
    bench.PutRecent("a.lnk", "C:\\Docs\\a.txt");
    bench.os.PutFile(bench.Path("Data\\folders.dat"), formats::EncodeTree({Folder("A", "C:\\A")}));
    bench.os.PutFile(bench.Path("Data\\links.dat"),
                     formats::EncodeTree({Node("App", "ProgLink", "C:\\app.exe", kNoImage)}));
    bench.Start(std::string("RecentDcs=Yes\r\nProgSecond=") + row.progSecond + "\r\n", "");
    std::vector<std::string> top;
    for (int i = 0; i < bench.form->ProgMenu.Items.Count(); ++i) top.push_back(bench.form->ProgMenu.Items.Item(i).Caption);
    EXPECT_EQ(top, row.top);
  }
}

}  // namespace
