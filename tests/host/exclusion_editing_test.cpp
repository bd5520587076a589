// The exclusion lists edited on the programs page: adding and removing, the
// apply buttons, and what the next gesture makes of an edit.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "base/text.h"
#include "framework/system_codes.h"

namespace {

// Fixture that runs the whole program headless; Open writes settings choosing the middle-button
// gesture and hiding the what's-new page, then starts and settles the form.
class ExclusionEditing : public ::testing::Test, public AppFixture {
 protected:
  // Handle of the single fake window; Foreground both registers it and makes it the foreground
  // one, so the two must agree.
  static constexpr uintptr_t kWindow = 0x500;
  TMainForm& Open() {
    Ini("[Menu]\r\nRun=Middle\r\n[View]\r\nWhatsNew=No\r\n");
    return StartAndSettle();
  }
  void Foreground(const std::string& exe, const std::string& title = "Some window") {
    os.windows[kWindow] = {title, "SomeClass", exe};
    os.foreground = kWindow;
  }
  // Popups are cleared first so only a menu opened by this one gesture counts; false means the
  // foreground program or title is excluded.
  bool GestureOpensMenu() {
    app.popups.clear();
    Post("MIDMOUSE");
    app.ProcessMessages();
    return !app.popups.empty();
  }
};

TEST_F(ExclusionEditing, AddedProgramCountsAtTheNextGestureAndApplyWritesIt) {
  os.PutFile("D:\\Games\\Tetris.exe", "MZ");
  // With an icon to extract, adding the program appends an image, which is why the new row must
  // point at the last index of ProgImages.
  os.PutExtractableIcon("D:\\Games\\Tetris.exe", 0, fw::Image{});
  TMainForm& f = Open();
  // The foreground path differs from the added one only in case, so the gesture being ignored
  // after apply shows the match ignores case.
  Foreground("D:\\Games\\TETRIS.EXE");
  EXPECT_TRUE(GestureOpensMenu());
  dialogs.chosenFiles.push_back(std::string("D:\\Games\\Tetris.exe"));
  f.AddProgBtn.Click();
  ASSERT_EQ(dialogs.openFileRequests.size(), 1u);
  const auto& request = dialogs.openFileRequests[0];
  EXPECT_EQ(request.title, "Добавить программу");
  EXPECT_EQ(request.filter, "Программы (*.exe)|*.exe|Все файлы (*.*)|*.*");
  EXPECT_EQ(request.defaultExt, "*.exe");
  EXPECT_EQ(request.initialDir, "c:\\");
  ASSERT_EQ(f.ProgList.Count(), 1);
  EXPECT_EQ(f.ProgList.Items()[0].caption, "Tetris.exe");
  EXPECT_EQ(f.ProgList.Items()[0].subItems, std::vector<std::string>{"D:\\Games\\Tetris.exe"});
  EXPECT_EQ(f.ProgList.Items()[0].imageIndex, f.ProgImages.Count() - 1);
  EXPECT_TRUE(f.AppProgBtn.Enabled());
  // Adding only edits the page; nothing is written and nothing is excluded until Apply.
  EXPECT_FALSE(os.FileExists(Path("exprog.list")));
  EXPECT_FALSE(GestureOpensMenu()) << "ignored before apply";
  f.AppProgBtn.Click();
  EXPECT_EQ(os.FileBytes(Path("exprog.list")), "D:\\Games\\Tetris.exe\r\n");
  EXPECT_FALSE(f.AppProgBtn.Enabled());
  // The newest stands first; the same program may stand twice.
  os.PutFile("C:\\Tools\\Far.exe", "MZ");
  // Each click on AddProgBtn takes the next queued choice, so two clicks add Far and then Tetris a
  // second time.
  dialogs.chosenFiles = {std::string("C:\\Tools\\Far.exe"), std::string("D:\\Games\\Tetris.exe")};
  f.AddProgBtn.Click();
  f.AddProgBtn.Click();
  f.AppProgBtn.Click();
  EXPECT_EQ(os.FileBytes(Path("exprog.list")), "D:\\Games\\Tetris.exe\r\nC:\\Tools\\Far.exe\r\nD:\\Games\\Tetris.exe\r\n");
  // After index 0 goes, the second removal works on the shortened list; together they leave no
  // Tetris row, so the gesture opens the menu at once, before any apply.
  f.ProgList.SelectFromUser(0);
  f.RemProgBtn.Click();
  f.ProgList.SelectFromUser(1);
  f.RemProgBtn.Click();
  EXPECT_TRUE(f.AppProgBtn.Enabled());
  EXPECT_TRUE(GestureOpensMenu()) << "removed, not yet applied: no longer ignored";
}

// Each case is a cancelled dialog, an empty choice, Explorer in any folder and any case, or a path
// with characters Windows-1251 lacks, which is refused with the path named.
TEST_F(ExclusionEditing, RefusedChoicesAddNothing) {
  struct Case {
    std::optional<std::string> chosen;
    const char* box;  // nullptr: none
  } cases[] = {
      {std::nullopt, nullptr},
      {std::string(""), nullptr},
      {std::string("C:\\Windows\\explorer.exe"), "Ошибка! Нельзя добавлять Проводник в этот список."},
      {std::string("D:\\Other\\EXPLORER.EXE"), "Ошибка! Нельзя добавлять Проводник в этот список."},
      {std::string("C:\\Programs\\Explorer.Exe"), "Ошибка! Нельзя добавлять Проводник в этот список."},
      {std::string("C:\\Apps\\日本\\app.exe"),
       "Ошибка! Путь \"C:\\Apps\\日本\\app.exe\" содержит знаки, которых нет в кодировке Windows-1251."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen.value_or("<cancelled>"));
    // A fresh form per case; form.reset at the end drops it so the next Open starts over.
    TMainForm& f = Open();
    dialogs.shown.clear();
    dialogs.chosenFiles.push_back(c.chosen);
    f.AddProgBtn.Click();
    EXPECT_EQ(f.ProgList.Count(), 0);
    EXPECT_FALSE(f.AppProgBtn.Enabled());
    ASSERT_EQ(dialogs.shown.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(dialogs.shown[0].text, c.box);
      EXPECT_EQ(dialogs.shown[0].kind, fw::MsgKind::Error);
    }
    form.reset();
  }
}

TEST_F(ExclusionEditing, AFailedApplySaysSoKeepsTheOldFileAndTheButton) {
  os.PutFile(Path("exwind.list"), "Old\r\nKept\r\n");
  TMainForm& f = Open();
  f.WinList.SelectFromUser(0);
  f.DelWinBtn.Click();
  // Each save fault in turn must leave the old bytes on disk and Apply still enabled, so the user
  // can try again.
  for (auto fault : {headless::Os::SaveFault::Create, headless::Os::SaveFault::ShortWrite,
                     headless::Os::SaveFault::Replace}) {
    dialogs.shown.clear();
    os.saveFault = fault;
    f.AppWinBtn.Click();
    // The same fault can also stop the backup and add a warning; dropping it leaves only the save
    // error to count.
    DropBackupWarnings();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, fw::MsgKind::Error);
    EXPECT_NE(dialogs.shown[0].text.find("Не удалось сохранить список в файл \"" + Path("exwind.list") + "\""),
              std::string::npos)
        << dialogs.shown[0].text;
    EXPECT_TRUE(f.AppWinBtn.Enabled());
    EXPECT_EQ(os.FileBytes(Path("exwind.list")), "Old\r\nKept\r\n");
  }
  os.saveFault = headless::Os::SaveFault::None;
  f.AppWinBtn.Click();
  EXPECT_EQ(os.FileBytes(Path("exwind.list")), "Kept\r\n");
  EXPECT_FALSE(f.AppWinBtn.Enabled());
}

// Titles are matched against real window titles, so they are kept as sent and
// as read, whatever bytes they hold; Windows-1251's unassigned 0x98 once made
// the list impossible to save.
TEST_F(ExclusionEditing, TitlesKeepEveryByteFromTheFileAndFromThePicker) {
  std::string every;
  // Every byte except CR and LF becomes one title line, so the load-and-save path sees all byte
  // values.
  for (int b = 1; b < 256; ++b)
    if (b != '\r' && b != '\n') every += static_cast<char>(b);
  os.PutFile(Path("exwind.list"), every + "\r\n");
  TMainForm& f = Open();
  fw::WindowMessage wm;
  wm.message = {f.Form.Handle(), fw::kWmCopyData, 0, 0};
  // Six bytes including the trailing zero go in as the window picker would send them; the posted
  // "addwin" then adds the title.
  wm.copyData = std::string("&1A\x98" "B\0", 6);
  wm.hasCopyData = true;
  app.SendToForm(f.Form, wm);
  Post("addwin");
  app.ProcessMessages();
  ASSERT_EQ(f.WinList.Count(), 2);
  // On screen the 0x98 byte appears as two bytes, yet the saved file must hold the single original
  // byte, and the new title goes before the loaded line.
  EXPECT_EQ(f.WinList.Items()[0].caption, "A\xC2\x98" "B");
  ASSERT_TRUE(f.AppWinBtn.Enabled());
  f.AppWinBtn.Click();
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
  EXPECT_EQ(os.FileBytes(Path("exwind.list")), "A\x98" "B\r\n" + every + "\r\n");
  EXPECT_FALSE(f.AppWinBtn.Enabled());
}

TEST_F(ExclusionEditing, ProgramsOutOfReachAtStartUpAreKeptAndAskedOncePerShare) {
  // Paths under these prefixes do not answer when probed, as a silent share or drive would.
  os.silentPrefixes = {"\\\\server\\apps\\", "Q:\\"};
  os.PutFile("C:\\Here\\a.exe", "MZ");
  std::string list = "\\\\server\\apps\\x.exe\r\nC:\\Gone\\b.exe\r\nQ:\\tool.exe\r\nC:\\Here\\a.exe\r\n";
  // Fifty more lines on the same share with different case, to show probing treats the share name
  // case-insensitively.
  for (int i = 0; i < 50; ++i) list += "\\\\SERVER\\Apps\\more" + std::to_string(i) + ".exe\r\n";
  os.PutFile(Path("exprog.list"), list);
  TMainForm& f = Open();
  // 53 rows: the two unreachable entries, a.exe and the fifty share lines; C:\Gone is missing on a
  // reachable disk and is dropped.
  ASSERT_EQ(f.ProgList.Count(), 53);
  EXPECT_EQ(f.ProgList.Items()[0].subItems[0], "\\\\server\\apps\\x.exe");
  EXPECT_EQ(f.ProgList.Items()[1].subItems[0], "Q:\\tool.exe");
  EXPECT_EQ(f.ProgList.Items()[2].caption, "a.exe");
  // The share that did not answer is asked for its last line only.
  size_t askedShare = 0;
  for (const auto& p : os.askedPaths) askedShare += base::AsciiUpper(p).rfind("\\\\SERVER\\APPS\\", 0) == 0;
  EXPECT_EQ(askedShare, 1u);
  // Nothing was edited, so Apply is enabled by hand to write the list as loaded.
  f.AppProgBtn.SetEnabled(true);
  f.AppProgBtn.Click();
  EXPECT_EQ(os.FileBytes(Path("exprog.list"))->find("C:\\Gone"), std::string::npos);
  EXPECT_NE(os.FileBytes(Path("exprog.list"))->find("Q:\\tool.exe\r\n"), std::string::npos);
}

TEST_F(ExclusionEditing, TitleListFilesOfAnyShapeLoadAndSaveBackWhole) {
  struct Case {
    const char* name;
    std::string bytes;
    int items;
  } cases[] = {
      {"no final line end", "A\r\nB", 2},
      {"CR only", "A\rB\rC\r", 3},
      {"a thousand lines", [] { std::string s; for (int i = 0; i < 1000; ++i) s += "t" + std::to_string(i) + "\n"; return s; }(), 1000},
      {"a very long line", std::string(100000, 'w') + "\r\n", 1},
      {"binary bytes", std::string("\x01\x02\xFF\x00\x80z\r\n", 8), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    os.PutFile(Path("exwind.list"), c.bytes);
    TMainForm& f = Open();
    ASSERT_EQ(f.WinList.Count(), c.items);
    f.WinList.SelectFromUser(-1);
    f.DelWinBtn.Click();  // nothing selected: nothing removed, apply enabled
    EXPECT_EQ(f.WinList.Count(), c.items);
    // The first save may reshape line ends; the test then requires that loading and saving that
    // result again gives the same bytes.
    f.AppWinBtn.Click();
    const std::string saved = *os.FileBytes(Path("exwind.list"));
    form.reset();
    TMainForm& again = Open();
    ASSERT_EQ(again.WinList.Count(), c.items);
    again.AppWinBtn.SetEnabled(true);
    again.AppWinBtn.Click();
    EXPECT_EQ(os.FileBytes(Path("exwind.list")), saved) << "a second round changes nothing";
    form.reset();
  }
}

}  // namespace
