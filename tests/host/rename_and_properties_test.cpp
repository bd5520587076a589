// The rename and properties dialogs of the links tree, played through the
// headless backend's modal forms.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "formats/shell_link.h"
#include "formats/tree_file.h"

namespace {

// Gives each test a data folder with two shortcuts and a four-node links tree, a running main
// form, and a helper that answers the rename dialog from app.onModal; os, app, dialogs, form,
// Path, Ini, Find and StartAndSettle are used from AppFixture.
class LinkDialogs : public ::testing::Test, public AppFixture {
 protected:
  std::string Data(const std::string& name) const { return Path("Data\\" + name); }

  TMainForm& Ready() {
    formats::ShellLinkData editor;
    editor.target = "C:\\Tools\\editor.exe";
    editor.arguments = "-a";
    editor.description = "kept";
    os.PutFile(Data("Editor.lnk"), *formats::EncodeShellLink(editor));
    // Copying editor keeps its arguments and the "kept" description, so the two shortcuts differ
    // only in their target.
    formats::ShellLinkData other = editor;
    other.target = "C:\\Tools\\other.exe";
    os.PutFile(Data("Other.lnk"), *formats::EncodeShellLink(other));
    auto node = [](const char* text, const char* d1, const char* d2) {
      formats::TreeNodeData n;
      n.text = text;
      n.data1 = d1;
      n.data2 = d2;
      n.checkboxType = 1;
      n.checked = true;
      return n;
    };
    // The order fixes the indices the tests use: 0 Editor and 1 Other are ProgLink nodes whose
    // data2 is their shortcut's target, 2 is a Group with empty data2, and 3 is the separator.
    os.PutFile(Data("links.dat"), formats::EncodeTree({node("Editor", "ProgLink", "C:\\Tools\\editor.exe"),
                                                       node("Other", "ProgLink", "C:\\Tools\\other.exe"),
                                                       node("Games", "Group", ""),
                                                       node("Разделитель", "TheSeparator", "TheSeparator")}));
    Ini("[View]\r\nWhatsNew=No\r\nLogo=No\r\nCheckLinks=No\r\n");
    TMainForm& f = StartAndSettle();
    f.Form.Show();
    return f;
  }
  fw::TreeNode& Node(int i) { return form->LinksTree.Items().Item(i); }

  // okAtOpen starts true and closed false, so if no dialog opens, the checks for a disabled OK and
  // a closed dialog fail rather than pass.
  struct Seen {
    std::string nameAtOpen, fieldAtOpen;
    bool okAtOpen = true, okAfterTyping = false, closed = false;
  };
  // Opens the rename dialog on node i and types name; Enter, then Cancel if still open.
  Seen Rename(int i, const std::string& name) {
    Seen seen;
    // The reference to seen is used only while RenameItem->Click() runs the dialog, and onModal is
    // reset before seen is returned.
    app.onModal = [&](fw::Form& dialog) {
      auto& edit = static_cast<fw::Edit&>(*Find(dialog, "NewNameEdit"));
      auto& ok = static_cast<fw::Button&>(*Find(dialog, "OkBtn"));
      seen.nameAtOpen = Find(dialog, "NameLabel")->Caption();
      seen.fieldAtOpen = edit.Text();
      seen.okAtOpen = ok.Enabled();
      edit.ChangeFromUser(name);
      seen.okAfterTyping = ok.Enabled();
      ok.Click();
      // Lets the messages queued by the click run, so a refusal box or the dialog's close has
      // happened before ModalRunning is read.
      app.ProcessMessages();
      seen.closed = !dialog.ModalRunning();
      // A refused name leaves the dialog open; Cancel ends its modal loop so the menu click below
      // returns.
      if (!seen.closed) static_cast<fw::Button&>(*Find(dialog, "CancelBtn")).Click();
    };
    form->LinksTree.SelectFromUser(&Node(i));
    form->RenameItem->Click();
    app.onModal = nullptr;
    return seen;
  }
};

TEST_F(LinkDialogs, RenameMovesTheShortcutFileFirstAndKeepsItsBytes) {
  TMainForm& f = Ready();
  const auto bytes = os.FileBytes(Data("Editor.lnk"));
  Seen seen = Rename(0, "Редактор");
  EXPECT_EQ(seen.nameAtOpen, "Editor");
  EXPECT_EQ(seen.fieldAtOpen, "Editor");
  EXPECT_FALSE(seen.okAtOpen) << "Apply waits for an edit";
  EXPECT_TRUE(seen.okAfterTyping);
  EXPECT_TRUE(seen.closed);
  EXPECT_EQ(Node(0).Text, "Редактор");
  EXPECT_FALSE(os.FileExists(Data("Editor.lnk")));
  EXPECT_EQ(os.FileBytes(Data("Редактор.lnk")), bytes);
  EXPECT_TRUE(dialogs.shown.empty());
  // Clicking the main OK button saves links.dat; the first root's stored text is then compared as
  // raw bytes, checking the file and not only the tree.
  f.OKBtn.Click();
  EXPECT_EQ(formats::LoadTree(os.FileBytes(Data("links.dat")).value_or("")).roots[0].text, "\xD0\xE5\xE4\xE0\xEA\xF2\xEE\xF0");
}

// Names the dialog refuses: a box, the dialog stays open, nothing changes.
TEST_F(LinkDialogs, RefusedNamesChangeNothing) {
  // Row 0 with "other" clashes with the existing Other shortcut by letter case alone.
  struct Row {
    int node;
    std::string name, says;
  } rows[] = {
      {0, "other", "Ярлык с именем \"Other\" уже есть"},
      {0, "a/b", "недопустимые знаки"},
      {0, "CON", "занято системой"},
      {0, "日本", "Windows-1251"},
      {0, "   ", "Не указано имя"},
      {2, "  ", "Имя группы"},
      {3, "x", "ОШИБКА! Нельзя переименовать \"Разделитель\"."},
  };
  Ready();
  // Taken once; every row must leave the file list as it was, so no refused rename moves or
  // creates a file.
  const auto before = os.FilePaths();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dialogs.shown.clear();
    const std::string old = Node(row.node).Text;
    Seen seen = Rename(row.node, row.name);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find(row.says), std::string::npos) << dialogs.shown[0].text;
    EXPECT_FALSE(seen.closed);
    EXPECT_EQ(Node(row.node).Text, old);
    EXPECT_EQ(os.FilePaths(), before);
  }
}

TEST_F(LinkDialogs, GroupsChangeTheirCaptionOnlyAndCaseAloneRenamesTheFile) {
  Ready();
  EXPECT_TRUE(Rename(2, "Игры").closed);
  EXPECT_EQ(Node(2).Text, "Игры");
  EXPECT_TRUE(Rename(0, "EDITOR").closed);
  EXPECT_EQ(Node(0).Text, "EDITOR");
  // Exact string search in the path list checks the case stored for the file, not just that a file
  // by that name exists.
  const auto paths = os.FilePaths();
  EXPECT_NE(std::find(paths.begin(), paths.end(), Data("EDITOR.lnk")), paths.end()) << "the file's own case changed";
  // Enter without an edit keeps the name.
  EXPECT_TRUE(Rename(1, "Other").closed);
  EXPECT_TRUE(os.FileExists(Data("Other.lnk")));
  EXPECT_TRUE(dialogs.shown.empty());
}

// The properties dialog opens twice: first with the save failing part way, which must keep the
// dialog open and Editor.lnk's bytes; then with saving working, which must write new arguments and
// window state and keep every other field as read.
TEST_F(LinkDialogs, PropertiesRewriteTheShortcutInOneStepOrNotAtAll) {
  TMainForm& f = Ready();
  // Hides the fixture's Seen; window starts at -1 so an unread combo box cannot pass as index 0.
  struct Seen {
    std::string target, folder, params;
    int window = -1;
    bool applyAtOpen = true, closed = false;
  } seen;
  bool failWrite = false;
  app.onModal = [&](fw::Form& dialog) {
    seen.target = Find(dialog, "ObjEdit")->Caption();
    seen.folder = Find(dialog, "FoldEdit")->Caption();
    seen.params = Find(dialog, "CmdEdit")->Caption();
    seen.window = static_cast<fw::ComboBox&>(*Find(dialog, "wndBox")).ItemIndex();
    seen.applyAtOpen = Find(dialog, "ApplyBtn")->Enabled();
    static_cast<fw::Edit&>(*Find(dialog, "CmdEdit")).ChangeFromUser("-b \"c d\"");
    // Item 2 is the choice the check below expects stored as kShowMaximized.
    static_cast<fw::ComboBox&>(*Find(dialog, "wndBox")).SelectFromUser(2);
    // The fault covers only Apply's save and is cleared right after, so later saves are
    // unaffected.
    if (failWrite) os.saveFault = headless::Os::SaveFault::ShortWrite;
    static_cast<fw::Button&>(*Find(dialog, "ApplyBtn")).Click();
    app.ProcessMessages();
    os.saveFault = headless::Os::SaveFault::None;
    seen.closed = !dialog.ModalRunning();
    if (!seen.closed) static_cast<fw::Button&>(*Find(dialog, "CancelBtn")).Click();
  };
  f.LinksTree.SelectFromUser(&Node(0));
  failWrite = true;
  const auto before = os.FileBytes(Data("Editor.lnk"));
  f.LnkProp.Click();
  EXPECT_FALSE(seen.closed) << "a failed write keeps the dialog open";
  DropBackupWarnings();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(os.FileBytes(Data("Editor.lnk")), before) << "the old shortcut stays whole";

  failWrite = false;
  f.PropMenuItem->Click();
  EXPECT_EQ(seen.target, "C:\\Tools\\editor.exe");
  // Editor.lnk was written with no working folder, yet the field shows the target's folder with a
  // trailing backslash.
  EXPECT_EQ(seen.folder, "C:\\Tools\\");
  EXPECT_EQ(seen.params, "-a");
  EXPECT_EQ(seen.window, 0);
  EXPECT_FALSE(seen.applyAtOpen);
  EXPECT_TRUE(seen.closed);
  auto link = formats::DecodeShellLink(os.FileBytes(Data("Editor.lnk")).value_or(""));
  EXPECT_EQ(link.arguments, "-b \"c d\"");
  EXPECT_EQ(link.showCommand, formats::kShowMaximized);
  EXPECT_EQ(link.description, "kept") << "the other fields as they were read";
  EXPECT_EQ(Node(0).Data2, "C:\\Tools\\editor.exe");
  app.onModal = nullptr;

  // Groups have no properties; messages with no dialog open do nothing.
  f.LinksTree.SelectFromUser(&Node(2));
  f.PropMenuItem->Click();
  for (const char* name : {"openrename", "rename", "openprop", "applyprop"}) Post(name);
  app.ProcessMessages();
  // Two openings means only the two properties dialogs above ran; neither the group nor the posted
  // messages opened one.
  EXPECT_EQ(app.modalCaptions.size(), 2u);
  EXPECT_EQ(os.FileBytes(Data("Editor.lnk")), formats::EncodeShellLink(link));
}

}  // namespace
