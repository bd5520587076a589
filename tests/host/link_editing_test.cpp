// Links the user makes: Browse and Create, separators, groups, dropped files,
// and the keys and menus of the links page.
#include <gtest/gtest.h>

#include <map>

#include "app_fixture.h"
#include "program_headers.h"
#include "base/text.h"
#include "formats/shell_link.h"
#include "formats/tree_file.h"
#include "framework/system_codes.h"
#include "main/menu/menu_images.h"

namespace {

// Ready writes a Win32 program image at this path, so links made to it have a real target, and the
// shortcut's working directory is this path's folder with its trailing backslash, as the first
// test checks.
const std::string kProgram = "C:\\Tools\\Editor.exe";

// The unqualified os, dialogs, app, form, Path, Ini, Outline and StartAndSettle that these tests
// use come from AppFixture, next to gtest's per-test setup.
class LinkEditing : public ::testing::Test, public AppFixture {
 protected:
  std::string Data(const std::string& name) const { return Path("Data\\" + name); }

  // The program and the document are put on the fake disk before start, so every test can make
  // links to them at once. WhatsNew and Logo are turned off in the ini, and the form is shown so
  // that its pages and buttons respond.
  TMainForm& Ready() {
    Ini("[View]\r\nWhatsNew=No\r\nLogo=No\r\n");
    os.PutFile(kProgram, test_programs::Win32Program());
    os.PutFile("C:\\Docs\\Report.doc", "report");
    TMainForm& f = StartAndSettle();
    f.Form.Show();
    return f;
  }

  // window is an index into wndBox. The first test passes 2 and reads kShowMaximized back from the
  // written shortcut.
  void Type(TMainForm& f, const std::string& name, const std::string& path, const std::string& params = "",
            int window = 0) {
    f.NameEdit.SetText(name);
    f.PathEdit.SetText(path);
    f.CmdEdit.SetText(params);
    f.wndBox.SetItemIndex(window);
  }

  // Only the top level of the links tree is read, in tree order, so a test can see that a new node
  // went first; children of groups are not listed.
  std::vector<std::string> RootTexts() {
    std::vector<std::string> out;
    for (int i = 0; i < form->LinksTree.Items().Count(); ++i) out.push_back(form->LinksTree.Items().Item(i).Text);
    return out;
  }

  // Files of the program's own folders written since the snapshot.
  std::vector<std::string> FilesBesides(const std::vector<std::string>& before) const {
    std::vector<std::string> out;
    // A path counts when it is not in the snapshot; a path starting with the program's Backup
    // folder is left out, since rfind(prefix, 0) == 0 is a starts-with test.
    for (const std::string& p : os.FilePaths())
      if (std::find(before.begin(), before.end(), p) == before.end() && p.rfind(Path("Backup\\"), 0) != 0)
        out.push_back(p);
    return out;
  }

  // hasCopyData marks that a payload is present; GroupNamesFromCopyData also sends the same
  // message without it to cover the case of no data at all.
  void CopyData(const std::string& bytes) {
    fw::WindowMessage wm;
    wm.message = {form->Form.Handle(), fw::kWmCopyData, 0, 0};
    wm.copyData = bytes;
    wm.hasCopyData = true;
    app.SendToForm(form->Form, wm);
  }

  // The paths arrive in the given order, which decides the order of the resulting root nodes,
  // because each new link goes first.
  void Drop(const std::vector<std::string>& paths) {
    fw::WindowMessage wm;
    wm.message = {form->Form.Handle(), fw::kWmDropFiles, 0, 0};
    wm.droppedFiles = paths;
    app.SendToForm(form->Form, wm);
  }
};

TEST_F(LinkEditing, CreateWritesTheShortcutPutsTheLinkFirstAndOkShowsItInTheMenu) {
  TMainForm& f = Ready();
  os.PutFile(Data("links.dat"), "");
  f.AddSeparator();
  // The count is taken after the separator is added, because separators get no image (index -1);
  // the new link's icon must take exactly this index.
  const int images = f.MenuImages.Count();
  f.OptionsTree.ClickFromUser(&f.OptionsTree.Items().Item(1));
  ASSERT_TRUE(f.NLinkPage.Visible());
  Type(f, "Редактор", kProgram, "/safe \"a b\"", 2);
  f.NewBtn.Click();

  // gtest evaluates the streamed shown[0] only when the check fails, that is, only when a box was
  // shown, so the index is always in range.
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
  bool ok = false;
  // value_or("") makes a missing shortcut decode as a failure through ok, so the test does not
  // throw.
  formats::ShellLinkData link = formats::DecodeShellLink(os.FileBytes(Data("Редактор.lnk")).value_or(""), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(link.target, kProgram);
  EXPECT_EQ(link.arguments, "/safe \"a b\"");
  EXPECT_EQ(link.workingDirectory, "C:\\Tools\\");
  EXPECT_EQ(link.showCommand, formats::kShowMaximized);

  const fw::TreeNode& node = f.LinksTree.Items().Item(0);
  EXPECT_EQ(node.Text, "Редактор");
  EXPECT_EQ(node.Data1, "ProgLink");
  EXPECT_EQ(node.Data2, kProgram);
  EXPECT_TRUE(node.Checked);
  EXPECT_EQ(node.ImageIndex, images) << "the icon appended for it";
  EXPECT_EQ(f.MenuImages.Count(), images + 1);
  // After Create the form goes back to the items page and clears the three fields.
  EXPECT_TRUE(f.ItemsPage.Visible());
  EXPECT_EQ(f.NameEdit.Text() + f.PathEdit.Text() + f.CmdEdit.Text(), "");

  // On OK the tree is written to links.dat in Windows-1251, so the stored name is compared in that
  // encoding. The new link is first and the earlier separator second.
  f.OKBtn.Click();
  auto tree = formats::LoadTree(os.FileBytes(Data("links.dat")).value_or(""));
  ASSERT_EQ(tree.roots.size(), 2u);
  EXPECT_EQ(tree.roots[0].text, base::Utf8ToCp1251ForStorage("Редактор"));
  EXPECT_EQ(tree.roots[1].data1, "TheSeparator");
  // Up to the '|' is the caption of the menu's first entry; root entries carry a leading blank.
  EXPECT_EQ(Outline()[0].substr(0, Outline()[0].find('|')), " Редактор");
}

// Targets compare without regard to case: the second link to the same notepad, spelled in capitals
// and with no parameters, is refused. Once it has parameters it is accepted and goes above the
// first.
TEST_F(LinkEditing, ASecondLinkToATargetNeedsParameters) {
  TMainForm& f = Ready();
  os.PutFile("C:\\Windows\\notepad.exe", test_programs::Win32Program());
  Type(f, "Блокнот", "c:\\windows\\notepad.exe");
  f.NewBtn.Click();
  ASSERT_EQ(RootTexts(), std::vector<std::string>{"Блокнот"});

  Type(f, "Ещё блокнот", "C:\\WINDOWS\\NOTEPAD.EXE");
  f.NewBtn.Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Ошибка! Ярлык \"C:\\WINDOWS\\NOTEPAD.EXE\" уже существует.");
  EXPECT_EQ(f.NameEdit.Text(), "Ещё блокнот") << "an error keeps the fields";
  EXPECT_FALSE(os.FileExists(Data("Ещё блокнот.lnk")));

  f.CmdEdit.SetText("readme.txt");
  f.NewBtn.Click();
  EXPECT_EQ(RootTexts(), (std::vector<std::string>{"Ещё блокнот", "Блокнот"}));
}

// Names a shortcut file in Data cannot have, and names already taken: an
// error box says what is wrong, and nothing is made.
TEST_F(LinkEditing, NamesThatCannotNameANewShortcutMakeNothing) {
  // Each row gives a name, a target and a fragment the error must contain. Every row is created
  // with "-p" as its parameters, so the duplicate-target rule never decides; only the name or path
  // does.
  const std::string longName(240, 'x');
  struct Row {
    std::string name, path, says;
  } rows[] = {
      {"   ", kProgram, "Не указано имя"},
      {"", kProgram, "Не указано имя"},
      {"a", "", "Не указано имя"},
      {"a/b", kProgram, "недопустимые знаки"},
      {"a\\..\\..\\evil", kProgram, "недопустимые знаки"},
      {"C:x", kProgram, "недопустимые знаки"},
      {"what?", kProgram, "недопустимые знаки"},
      {"a|b", kProgram, "недопустимые знаки"},
      {"tab\there", kProgram, "недопустимые знаки"},
      {"Name.", kProgram, "оканчиваться точкой"},
      {"Name ", kProgram, "оканчиваться точкой или пробелом"},
      {"CON", kProgram, "занято системой"},
      {"nul.txt", kProgram, "занято системой"},
      {"Com7", kProgram, "занято системой"},
      {"LPT9.anything", kProgram, "занято системой"},
      {longName, kProgram, "слишком длинное"},
      {"日本", kProgram, "кодировке Windows-1251"},
      {"Ok", "C:\\Tools\\日本.exe", "Путь \"C:\\Tools\\日本.exe\" содержит знаки"},
      {"editor", kProgram + "x", "Ярлык с именем \"Editor\" уже есть"},
      {"РЕДАКТОР", "C:\\other.exe", "Ярлык с именем \"Редактор\" уже есть"},
  };
  // Editor and Редактор are made first so that the last two rows hit an existing name in another
  // case, Cyrillic included; the error quotes the name as it was stored.
  TMainForm& f = Ready();
  Type(f, "Editor", kProgram);
  f.NewBtn.Click();
  Type(f, "Редактор", kProgram, "-x");
  f.NewBtn.Click();
  ASSERT_EQ(f.LinksTree.Items().Count(), 2);
  // The snapshot and the saved bytes of Editor.lnk show that no refused row, not even "editor",
  // writes or overwrites a file.
  const auto before = os.FilePaths();
  const std::string editorLink = os.FileBytes(Data("Editor.lnk")).value_or("");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name + " -> " + row.path);
    // Clearing the dialogs first lets the size check count only this row's box.
    dialogs.shown.clear();
    Type(f, row.name, row.path, "-p");
    f.NewBtn.Click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find(row.says), std::string::npos) << dialogs.shown[0].text;
    // rfind with position 0 is a starts-with check on the error prefix.
    EXPECT_EQ(dialogs.shown[0].text.rfind("Ошибка! ", 0), 0u);
    EXPECT_EQ(dialogs.shown[0].kind, fw::MsgKind::Error);
    EXPECT_EQ(f.LinksTree.Items().Count(), 2);
    EXPECT_EQ(FilesBesides(before), std::vector<std::string>{});
  }
  EXPECT_EQ(os.FileBytes(Data("Editor.lnk")), editorLink) << "the older link keeps its shortcut";
}

TEST_F(LinkEditing, SeparatorsGroupsAndLinksComeFirstWhateverIsSelected) {
  TMainForm& f = Ready();
  // The group "Игры" becomes root 0. A child is then added by hand and selected before each
  // action, and still every separator and link lands at the top of the root, not inside the group.
  CopyData("&2\xC8\xE3\xF0\xFB");  // "Игры" in Windows-1251, as the companion library sends it
  fw::TreeNode& group = f.LinksTree.Items().Item(0);
  fw::TreeNode& inside = group.AddChild();
  inside.Text = "inside";
  inside.Data1 = "ProgLink";
  f.LinksTree.SelectFromUser(&inside);
  f.AddSeparMenuItem->Click();
  f.LinksTree.SelectFromUser(&inside);
  Type(f, "Editor", kProgram);
  f.NewBtn.Click();
  f.LinksTree.SelectFromUser(&inside);
  f.AddSeparPopupItem->Click();
  // Newest first: the popup's separator, then Editor, the main menu's separator, and the group,
  // which keeps only the child added by hand.
  EXPECT_EQ(RootTexts(), (std::vector<std::string>{"Разделитель", "Editor", "Разделитель", "Игры"}));
  const fw::TreeNode& separator = f.LinksTree.Items().Item(0);
  EXPECT_EQ(separator.Data1 + separator.Data2, "TheSeparatorTheSeparator");
  EXPECT_EQ(separator.ImageIndex, -1);
  const fw::TreeNode& made = f.LinksTree.Items().Item(3);
  EXPECT_EQ(made.Data1, "Group");
  EXPECT_EQ(made.Data2, "");
  EXPECT_EQ(made.ImageIndex, kGroupImage);
  EXPECT_EQ(group.Count(), 1);
}

// WM_COPYDATA from any program: at most 100 bytes, up to the first zero, and
// only "&2" makes a group; a name of blanks and control characters makes none.
TEST_F(LinkEditing, GroupNamesFromCopyData) {
  // A 200-byte name yields 98 characters: the 100-byte limit counts the two bytes of "&2", leaving
  // 98 for the name. The embedded zero row builds its string with an explicit length so the bytes
  // after the zero really arrive and must be cut.
  const std::string longName(200, 'g');
  struct Row {
    std::string bytes;
    std::vector<std::string> groups;
  } rows[] = {
      {"&2Office", {"Office"}},
      {"&2" + longName, {std::string(98, 'g')}},
      {std::string("&2ab\0cd", 7), {"ab"}},
      {"&2   ", {}},
      {"&2", {}},
      {"&3Office", {}},
      {"", {}},
      {"2&Office", {}},
      {"&2\xC8\xE3\xF0\xFB", {"Игры"}},  // Windows-1251 from the companion library
      // Control characters, Windows-1251's unassigned 0x98 among them, are no part of a name.
      {"&2A\x98" "B", {"AB"}},
      {"&2\t\xC8\xE3\xF0\xFB\r\n", {"Игры"}},
      {"&2\x01\x1F\x7F\x98", {}},
      {"&2 \x98 ", {}},
  };
  TMainForm& f = Ready();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bytes);
    // The tree is cleared before each row so that RootTexts shows only what this row made.
    f.LinksTree.Clear();
    CopyData(row.bytes);
    EXPECT_EQ(RootTexts(), row.groups);
  }
  // No data at all.
  f.LinksTree.Clear();
  // The message carries no payload because hasCopyData is left unset.
  fw::WindowMessage wm;
  wm.message = {f.Form.Handle(), fw::kWmCopyData, 0, 0};
  app.SendToForm(f.Form, wm);
  EXPECT_EQ(RootTexts(), std::vector<std::string>{});
}

// A name sent with Windows-1251's unassigned byte once made every later OK fail.
TEST_F(LinkEditing, GroupSentWithTheUnassignedByteIsSavedByOk) {
  TMainForm& f = Ready();
  // The length 6 includes the trailing zero. The name keeps A and B and drops the 0x98 between
  // them.
  CopyData(std::string("&2A\x98" "B\0", 6));
  // The save record is cleared after start, so the comparison below counts only what OK wrote:
  // exactly these four files, keyed by upper-cased path.
  os.savesOf.clear();
  ASSERT_NO_THROW(f.OKBtn.Click());
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
  EXPECT_FALSE(f.Form.Visible());
  std::map<std::string, int> saved;
  for (const char* name : {"stavlo.ini", "Data\\links.dat", "Data\\folders.dat", "Data\\comp.dat"})
    saved[base::UpperCase(Path(name))] = 1;
  EXPECT_EQ(SavesBesideBackups(), saved);
  formats::TreeLoadResult links = formats::LoadTree(os.FileBytes(Data("links.dat")).value_or(""));
  ASSERT_TRUE(links.whole);
  ASSERT_EQ(links.roots.size(), 1u);
  EXPECT_EQ(links.roots[0].text, "AB");
  EXPECT_EQ(links.roots[0].data1, "Group");
}

TEST_F(LinkEditing, CreateGroupAsksTheCompanionLibraryAndCtrlGDoesTheSame) {
  TMainForm& f = Ready();
  // The call record is cleared after start so that only the menu item's call and the shortcut's
  // call are counted.
  os.libraryCalls.clear();
  f.GroupMenuItem2->Click();
  EXPECT_TRUE(f.LinksTree.ShortCutFromUser("Ctrl+G"));
  EXPECT_EQ(os.CalledExports(), (std::vector<std::string>{"AddGroup", "AddGroup"}));
}

TEST_F(LinkEditing, DroppedFilesEachGetTheirOwnOutcome) {
  TMainForm& f = Ready();
  os.PutFile("C:\\Games\\Game.EXE", test_programs::Win32Program());
  formats::ShellLinkData tool;
  tool.target = kProgram;
  tool.arguments = "--from-the-shortcut";
  tool.description = "kept";
  const std::string toolBytes = *formats::EncodeShellLink(tool);
  os.PutFile("C:\\Users\\me\\Desktop\\Tool.lnk", toolBytes);
  formats::ShellLinkData gone;
  gone.target = "C:\\Removed\\old.exe";
  os.PutFile("C:\\Users\\me\\Desktop\\Gone.lnk", *formats::EncodeShellLink(gone));
  os.PutFile("C:\\Users\\me\\Desktop\\Fake.lnk", "not a shortcut at all");
  os.PutFolder("C:\\Projects");
  const auto before = os.FilePaths();

  // Dropped order Report, Gone, Game, Fake, Tool. Gone (missing target) and Fake (not a shortcut)
  // each give an error box. The three others become links, each placed first, so the tree reads
  // Tool, Game, Report.doc. Game loses its .EXE, and the document keeps its extension.
  Drop({"C:\\Docs\\Report.doc", "C:\\Users\\me\\Desktop\\Gone.lnk", "C:\\Games\\Game.EXE",
        "C:\\Users\\me\\Desktop\\Fake.lnk", "C:\\Users\\me\\Desktop\\Tool.lnk"});

  EXPECT_EQ(RootTexts(), (std::vector<std::string>{"Tool", "Game", "Report.doc"}));
  EXPECT_EQ(os.FileBytes(Data("Tool.lnk")), toolBytes) << "a byte copy of the dropped shortcut";
  // A dropped shortcut's link takes the shortcut's own target as its Data2.
  EXPECT_EQ(f.LinksTree.Items().Item(0).Data2, kProgram);
  EXPECT_EQ(formats::DecodeShellLink(os.FileBytes(Data("Report.doc.lnk")).value_or("")).target,
            "C:\\Docs\\Report.doc");
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_NE(dialogs.shown[0].text.find("C:\\Removed\\old.exe"), std::string::npos);
  EXPECT_NE(dialogs.shown[1].text.find("Fake.lnk\" не является ярлыком"), std::string::npos);
  for (const std::string& written : FilesBesides(before))
    EXPECT_EQ(written.rfind(Path("Data\\"), 0), 0u) << written << " is outside Data";
  EXPECT_EQ(f.NameEdit.Text() + f.PathEdit.Text(), "");

  // A folder switches to the folders page and adds no link.
  Drop({"C:\\Projects"});
  EXPECT_TRUE(f.FoldersPage.Visible());
  EXPECT_EQ(f.LinksTree.Items().Count(), 3);
}

TEST_F(LinkEditing, AHundredDroppedProgramsMakeAHundredLinks) {
  TMainForm& f = Ready();
  std::vector<std::string> paths;
  for (int i = 0; i < 100; ++i) {
    paths.push_back("C:\\Many\\tool" + std::to_string(i) + ".exe");
    os.PutFile(paths.back(), test_programs::Win32Program());
  }
  // The unencodable name sits mid-list: it costs one error box, the other 100 still become links,
  // and the last one dropped, tool99, ends up on top.
  paths.insert(paths.begin() + 50, "C:\\Many\\日本.exe");  // cannot be stored: its own error
  Drop(paths);
  EXPECT_EQ(f.LinksTree.Items().Count(), 100);
  EXPECT_EQ(f.LinksTree.Items().Item(0).Text, "tool99");
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_NE(dialogs.shown[0].text.find("Windows-1251"), std::string::npos);
}

TEST_F(LinkEditing, BrowseFillsTheFieldsByKindOfFile) {
  TMainForm& f = Ready();
  formats::ShellLinkData tool;
  tool.target = kProgram;
  tool.iconLocation = "C:\\Icons\\tool.ico";
  os.PutFile("C:\\Links\\Tool.lnk", *formats::EncodeShellLink(tool));
  f.OptionsTree.ClickFromUser(&f.OptionsTree.Items().Item(1));

  // The fake open dialog returns this file; the link's name is the file name without .exe.
  dialogs.chosenFiles = {kProgram};
  f.ObzorBtn.Click();
  ASSERT_EQ(dialogs.openFileRequests.size(), 1u);
  EXPECT_EQ(dialogs.openFileRequests[0].title, "Добавить программу");
  EXPECT_EQ(dialogs.openFileRequests[0].filter, "Программы (*.exe)|*.exe|Все файлы (*.*)|*.*");
  EXPECT_EQ(dialogs.openFileRequests[0].initialDir, "c:\\");
  EXPECT_EQ(f.NameEdit.Text(), "Editor");
  EXPECT_EQ(f.PathEdit.Text(), kProgram);
  EXPECT_TRUE(f.CmdEdit.Enabled());

  // Cancelled: nothing changes.
  f.ObzorBtn.Click();
  EXPECT_EQ(f.NameEdit.Text(), "Editor");

  // A shortcut is the target itself and keeps its own fields.
  dialogs.chosenFiles = {"C:\\Links\\Tool.lnk"};
  f.ObzorBtn.Click();
  EXPECT_EQ(f.NameEdit.Text(), "Tool.lnk");
  EXPECT_FALSE(f.CmdEdit.Enabled());
  EXPECT_FALSE(f.wndBox.Enabled());
  f.NewBtn.Click();
  auto made = formats::DecodeShellLink(os.FileBytes(Data("Tool.lnk.lnk")).value_or(""));
  EXPECT_EQ(made.target, "C:\\Links\\Tool.lnk");
  EXPECT_EQ(made.iconLocation, "C:\\Icons\\tool.ico");
  EXPECT_TRUE(f.CmdEdit.Enabled()) << "Create enables the fields again";

  // A path typed by hand takes none of the chosen file's fields.
  Type(f, "Typed", "C:\\Docs\\Report.doc");
  f.NewBtn.Click();
  EXPECT_EQ(formats::DecodeShellLink(os.FileBytes(Data("Typed.lnk")).value_or("")).iconLocation, "");

  // Browsing to a target that has a link already says so and empties the fields.
  dialogs.chosenFiles = {"C:\\DOCS\\REPORT.DOC"};
  f.ObzorBtn.Click();
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back().text, "Ошибка! Ярлык \"C:\\DOCS\\REPORT.DOC\" уже существует.");
  EXPECT_EQ(f.NameEdit.Text() + f.PathEdit.Text(), "");
}

TEST_F(LinkEditing, TheNewLinkPageStartsEmptyEachTime) {
  TMainForm& f = Ready();
  fw::TreeNode& newLink = f.OptionsTree.Items().Item(1);
  // Two rounds show the page is reset on every visit, not only the first: the name is emptied and
  // the parameters field is enabled again.
  for (int round = 0; round < 2; ++round) {
    f.NameEdit.SetText("typed");
    f.CmdEdit.SetEnabled(false);
    f.OptionsTree.ClickFromUser(&newLink);
    EXPECT_EQ(f.NameEdit.Text(), "");
    EXPECT_TRUE(f.CmdEdit.Enabled());
  }
  // Arrow keys move through the pages as clicks do.
  f.OptionsTree.SelectFromUser(&f.OptionsTree.Items().Item(6));
  EXPECT_TRUE(f.ProgPage.Visible());
}

TEST_F(LinkEditing, DeleteKeyAndButtonAskFirstWhenConfirmationIsOn) {
  TMainForm& f = Ready();
  // Report is created second, so it is root 0 and is the one selected.
  Type(f, "Editor", kProgram);
  f.NewBtn.Click();
  Type(f, "Report", "C:\\Docs\\Report.doc");
  f.NewBtn.Click();
  f.ConfirmCheck.SetChecked(true);
  f.LinksTree.SelectFromUser(&f.LinksTree.Items().Item(0));
  // The properties button must be enabled exactly when it has a click handler.
  EXPECT_TRUE(f.LnkProp.Enabled() == static_cast<bool>(f.LnkProp.OnClick));
  dialogs.answers = {fw::MsgResult::No};
  EXPECT_TRUE(f.LinksTree.ShortCutFromUser("Del"));
  EXPECT_EQ(RootTexts(), (std::vector<std::string>{"Report", "Editor"}));
  dialogs.answers = {fw::MsgResult::Yes};
  f.LinksTree.ShortCutFromUser("Del");
  EXPECT_EQ(RootTexts(), std::vector<std::string>{"Editor"});
  EXPECT_FALSE(os.FileExists(Data("Report.lnk")));
  f.LinksTree.SelectFromUser(&f.LinksTree.Items().Item(0));
  dialogs.answers = {fw::MsgResult::Yes};
  f.RemBtn.Click();
  EXPECT_EQ(f.LinksTree.Items().Count(), 0);
}

TEST_F(LinkEditing, AddButtonOpensItsMenuBelowItself) {
  TMainForm& f = Ready();
  // The fake popup picks item 1, and the test checks that the menu opened at AddBtn's bottom-left
  // corner in screen coordinates.
  app.onPopup = [&](fw::PopupMenu& menu) { return &menu.Items.Item(1); };  // "Добавить разделитель"
  f.AddBtn.Click();
  ASSERT_EQ(app.popups.size(), 1u);
  const fw::Point below = f.AddBtn.ScreenPoint({0, f.AddBtn.Bounds().height});
  EXPECT_EQ(app.popups[0].at.x, below.x);
  EXPECT_EQ(app.popups[0].at.y, below.y);
  EXPECT_EQ(RootTexts(), std::vector<std::string>{"Разделитель"});
}

}  // namespace
