// Help, version history and about page: what the shell is asked to open, the
// options window hidden first, and the error box when the file is missing.
#include <gtest/gtest.h>

#include <optional>

#include "app_fixture.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct HelpCase {
  const char* item;  // main menu item
  const char* file;  // must exist in the program folder
  std::string address;
  const char* missingText;
};

std::vector<HelpCase> HelpCases() {
  const std::string folder = AppFixture::kFolder;
  return {
      {"HlpMenuItem", "stavlohlp.dll", "res://" + folder + "stavlohlp.dll/index.htm",
       "Ошибка. Невозможно загрузить справку. Возможно компонент не был установлен."},
      {"VersionMenuItem", "Changelog.txt", folder + "Changelog.txt",
       "Ошибка. Невозможно загрузить историю версий программы. Возможно компонент не был установлен."},
      {"AbtMenuItem", "stavloinfo.dll", "res://" + folder + "stavloinfo.dll/about.htm",
       "Ошибка. Невозможно получить информацию о программе. Возможно компонент не был установлен."},
  };
}

class Help : public ::testing::Test, public AppFixture {
 protected:
  // Settled, with the options window open as the user opens it.
  TMainForm& StartWithWindowShown() {
    TMainForm& f = StartAndSettle();
    f.TrayIcon.OnDblClick();
    EXPECT_TRUE(f.Form.Visible());
    RecordHiding(f);
    return f;
  }
  // How many shell requests had been made when the window was hidden.
  void RecordHiding(TMainForm& f) {
    auto hide = f.Form.OnHide;
    f.Form.OnHide = [this, hide] {
      executedWhenHidden = os.executed.size();
      if (hide) hide();
    };
  }
  void InstallAll() {
    for (const HelpCase& c : HelpCases()) os.PutFile(Path(c.file), "x");
  }
  std::optional<size_t> executedWhenHidden;
};

TEST_F(Help, EachDocumentInstalledHidesTheWindowThenOpensMaximized) {
  for (const HelpCase& c : HelpCases()) {
    SCOPED_TRACE(c.item);
    InstallAll();
    TMainForm& f = StartWithWindowShown();
    ASSERT_FALSE(Contains(Ini(), "Run=")) << Ini();

    f.Form.MainMenu.Find(c.item)->Click();

    EXPECT_FALSE(f.Form.Visible());
    EXPECT_FALSE(f.OptionsWindowShown);
    ASSERT_EQ(executedWhenHidden, std::optional<size_t>(0)) << "the window was not hidden before the shell call";
    // Hiding is the window's own: it writes the gesture and the theme switch.
    EXPECT_TRUE(Contains(Ini(), "Run=CtrlLeft")) << Ini();
    ASSERT_EQ(os.executed.size(), 1u);
    EXPECT_EQ(os.executed[0].verb, "open");
    EXPECT_EQ(os.executed[0].file, c.address);
    EXPECT_EQ(os.executed[0].parameters, "");
    EXPECT_EQ(os.executed[0].showCommand, fw::kSwShowMaximized);
    EXPECT_TRUE(dialogs.shown.empty());

    form.reset();
    os.executed.clear();
    executedWhenHidden.reset();
    os.RemoveFile(Path("stavlo.ini"));
  }
}

TEST_F(Help, EachDocumentMissingShowsItsErrorAndLeavesTheWindowOpen) {
  for (const HelpCase& c : HelpCases()) {
    SCOPED_TRACE(c.item);
    // The other two documents are there: only the required one counts.
    InstallAll();
    os.RemoveFile(Path(c.file));
    TMainForm& f = StartWithWindowShown();

    f.Form.MainMenu.Find(c.item)->Click();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, c.missingText);
    EXPECT_EQ(dialogs.shown[0].caption, "Stavlo");
    EXPECT_EQ(dialogs.shown[0].kind, fw::MsgKind::Error);
    EXPECT_EQ(dialogs.shown[0].buttons, fw::MsgButtons::Ok);
    EXPECT_TRUE(f.Form.Visible());
    EXPECT_TRUE(f.OptionsWindowShown);
    EXPECT_FALSE(executedWhenHidden.has_value());
    EXPECT_TRUE(os.executed.empty());

    form.reset();
    dialogs.shown.clear();
    executedWhenHidden.reset();
  }
}

TEST_F(Help, TrayHelpWithTheWindowHiddenOpensHelpAndLeavesItHidden) {
  os.PutFile(Path("stavlohlp.dll"), "x");
  TMainForm& f = StartAndSettle();
  ASSERT_FALSE(f.Form.Visible());
  RecordHiding(f);
  bool shown = false;
  auto show = f.Form.OnShow;
  f.Form.OnShow = [&] {
    shown = true;
    show();
  };
  app.onPopup = [](fw::PopupMenu& menu) { return menu.Items.Find("HelpTrayItem"); };

  f.TrayIcon.OnMouseUp(fw::MouseButton::Right);

  ASSERT_EQ(os.executed.size(), 1u);
  EXPECT_EQ(os.executed[0].file, "res://" + Path("stavlohlp.dll") + "/index.htm");
  EXPECT_EQ(os.executed[0].verb, "open");
  EXPECT_EQ(os.executed[0].showCommand, fw::kSwShowMaximized);
  EXPECT_FALSE(f.Form.Visible());
  EXPECT_FALSE(shown);
  EXPECT_FALSE(executedWhenHidden.has_value()) << "an already hidden window is not hidden again";
  EXPECT_FALSE(f.OptionsWindowShown);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Help, TrayHelpWithoutTheLibraryShowsTheError) {
  TMainForm& f = StartAndSettle();
  app.onPopup = [](fw::PopupMenu& menu) { return menu.Items.Find("HelpTrayItem"); };

  f.TrayIcon.OnMouseUp(fw::MouseButton::Right);

  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, HelpCases()[0].missingText);
  EXPECT_TRUE(os.executed.empty());
}

TEST_F(Help, HotKeyExampleOpensItsPageWithoutLookingForTheLibrary) {
  TMainForm& f = StartWithWindowShown();

  f.ShowHotKeyExample();

  EXPECT_FALSE(f.Form.Visible());
  EXPECT_EQ(executedWhenHidden, std::optional<size_t>(0));
  ASSERT_EQ(os.executed.size(), 1u);
  EXPECT_EQ(os.executed[0].file, "res://" + Path("stavlohlp.dll") + "/hotkey.htm");
  EXPECT_EQ(os.executed[0].verb, "open");
  EXPECT_EQ(os.executed[0].parameters, "");
  EXPECT_EQ(os.executed[0].showCommand, fw::kSwShowMaximized);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Help, TheProgramFolderIsTheExecutablesWhereverItLies) {
  os.exePath = "D:\\Tools\\Launcher\\stavlo.exe";
  os.PutFile("D:\\Tools\\Launcher\\stavloinfo.dll", "x");
  os.PutFile(Path("stavloinfo.dll"), "x");  // elsewhere: does not count
  TMainForm& f = StartAndSettle();

  f.Form.MainMenu.Find("AbtMenuItem")->Click();
  os.RemoveFile("D:\\Tools\\Launcher\\stavloinfo.dll");
  f.Form.MainMenu.Find("AbtMenuItem")->Click();

  ASSERT_EQ(os.executed.size(), 1u);
  EXPECT_EQ(os.executed[0].file, "res://D:\\Tools\\Launcher\\stavloinfo.dll/about.htm");
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, HelpCases()[2].missingText);
}

}  // namespace
