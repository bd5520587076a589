// Which gesture opens the launch menu, and what the hook is told on a press.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "formats/gesture_protocol.h"

namespace {

// Joins AppFixture to a gtest fixture, so the tests call its Ini, Start, Press, Post, app, os and
// form members directly.
class Triggers : public ::testing::Test, public AppFixture {};

// setting is the value written as Run under [Menu], and message is the gesture name posted to the
// app. opens says whether exactly one popup must follow.
struct GestureCase {
  const char* setting;  // nullptr: no such key
  const char* message;
  bool opens;
};

TEST_F(Triggers, OnlyTheChosenGestureOpensTheMenuAtThePointer) {
  // Only the gesture matching Run opens the menu. With no Run key, CTRLMOUSE opens it. A
  // lower-case "ctrlleft", an unknown value, or RUNSTOP opens nothing.
  const GestureCase cases[] = {
      {"Middle", "MIDMOUSE", true},     {"Middle", "CTRLMOUSE", false},
      {nullptr, "CTRLMOUSE", true},     {nullptr, "MIDMOUSE", false},
      {"CtrlMid", "CTRLMMOUSE", true},  {"ShiftLeft", "SHIFTMOUSE", true},
      {"ShiftMid", "SHIFTMMOUSE", true}, {"SpaceLeft", "SPACEMOUSE", true},
      {"SpaceLeft", "SHIFTMOUSE", false}, {"ctrlleft", "CTRLMOUSE", false},
      {"Nothing", "MIDMOUSE", false},   {"Middle", "RUNSTOP", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting ? c.setting : "<missing>") + " / " + c.message);
    Ini(std::string("[View]\r\nWhatsNew=No\r\n") + (c.setting ? std::string("[Menu]\r\nRun=") + c.setting + "\r\n" : ""));
    StartAndSettle();
    // Popups from startup are dropped, so only the posted gesture is counted.
    app.popups.clear();
    os.cursor = {10, 5};
    Post(c.message);
    app.ProcessMessages();
    ASSERT_EQ(app.popups.size(), c.opens ? 1u : 0u);
    if (c.opens) {
      // The popup sits 55 left of and 12 above the pointer, so (10, 5) gives (-45, -7).
      EXPECT_EQ(app.popups[0].at.x, 10 - 55);  // not clamped: the system places it
      EXPECT_EQ(app.popups[0].at.y, 5 - 12);
    }
    form.reset();
  }
}

// Each blocking state is undone before the next one is tested, so every false result has a single
// cause. Showing options (and hiding the form afterwards), switching off, and unticking HKeyCheck
// each stop the menu on their own.
TEST_F(Triggers, NoMenuWhileSwitchedOffOptionsShownOrGesturesUnticked) {
  Ini("[Menu]\r\nRun=Middle\r\n[View]\r\nWhatsNew=No\r\n");
  TMainForm& f = StartAndSettle();
  auto opens = [&] {
    app.popups.clear();
    Post("MIDMOUSE");
    app.ProcessMessages();
    return !app.popups.empty();
  };
  EXPECT_TRUE(opens());
  f.EnableMenuItem->Click();
  EXPECT_FALSE(opens());
  f.EnableMenuItem->Click();
  f.ShowOptionsWindow();
  EXPECT_FALSE(opens());
  f.Form.Hide();
  f.HKeyCheck.SetChecked(false);
  EXPECT_FALSE(opens());
  f.HKeyCheck.SetChecked(true);
  EXPECT_TRUE(opens());
}

// Press returns the hook's answer: 1 when the click is to be kept because the menu will open, 0
// otherwise. A plain Start, unlike StartAndSettle, is still starting up until 5000 ticks pass.
TEST_F(Triggers, HookIsToldToKeepTheClickExactlyWhenTheMenuWillOpen) {
  Ini("[Menu]\r\nRun=Middle\r\n[View]\r\nWhatsNew=No\r\n");
  TMainForm& f = Start();
  EXPECT_EQ(Press(clicktap::Gesture::MidMouse), 0) << "still starting up";
  app.Advance(5000);
  EXPECT_EQ(Press(clicktap::Gesture::MidMouse), 1);
  EXPECT_EQ(Press(clicktap::Gesture::CtrlMouse), 0);
  EXPECT_EQ(Press(clicktap::Gesture::RunStop), 0);
  fw::WindowMessage bogus;
  // A gesture message with the unknown wParam 99 must also get 0 back.
  bogus.message = {f.Form.Handle(), app.RegisterMessage(clicktap::kWantsGestureMessage), 99, 0};
  EXPECT_EQ(app.SendToForm(f.Form, bogus), 0);
  f.EnableMenuItem->Click();
  EXPECT_EQ(Press(clicktap::Gesture::MidMouse), 0);
}

// The press gets the menu ready where the release will open it; what the
// release does not take over is undone.
TEST_F(Triggers, APressGetsTheMenuReadyAndItsReleaseOpensItThere) {
  Ini("[Menu]\r\nRun=Middle\r\n[View]\r\nWhatsNew=No\r\n");
  TMainForm& f = StartAndSettle();
  struct Row {
    const char* what;
    bool switchedOffBeforeRelease;
    fw::Point releasedAt;
  } rows[] = {
      {"still pointer", false, {100, 200}},
      {"pointer moved while pressed", false, {130, 190}},
      {"switched off before the release", true, {100, 200}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    app.popups.clear();
    os.cursor = {100, 200};
    // A press of a gesture other than the chosen one returns 0 and leaves nothing prepared.
    EXPECT_EQ(Press(clicktap::Gesture::CtrlMouse), 0);
    EXPECT_FALSE(app.preparedMenu) << "not the chosen gesture";
    ASSERT_EQ(Press(clicktap::Gesture::MidMouse), 1);
    ASSERT_TRUE(app.preparedMenu);
    // The press prepares the menu at the press pointer, offset by -55 and -12: (100, 200) gives
    // (45, 188).
    EXPECT_EQ(app.preparedMenu->x, 100 - 55);
    EXPECT_EQ(app.preparedMenu->y, 200 - 12);
    if (row.switchedOffBeforeRelease) f.EnableMenuItem->Click();
    os.cursor = row.releasedAt;
    Post("MIDMOUSE");
    app.ProcessMessages();
    // Every release clears the prepared menu, even one that opens nothing because the launcher was
    // switched off.
    EXPECT_FALSE(app.preparedMenu) << "left prepared after the release";
    if (row.switchedOffBeforeRelease) {
      EXPECT_TRUE(app.popups.empty());
      // Switches the launcher back on so the next row starts enabled.
      f.EnableMenuItem->Click();
      continue;
    }
    ASSERT_EQ(app.popups.size(), 1u);
    // The popup opens at the release point, not the press point, while preparedAt still records
    // the press position.
    EXPECT_EQ(app.popups[0].at.x, row.releasedAt.x - 55);
    EXPECT_EQ(app.popups[0].at.y, row.releasedAt.y - 12);
    ASSERT_TRUE(app.popups[0].preparedAt) << "the menu was not got ready at the press";
    EXPECT_EQ(app.popups[0].preparedAt->x, 100 - 55);
  }
}

TEST_F(Triggers, ChoosingAnItemRunsItAfterTheMenuClosed) {
  Ini("[Menu]\r\nRun=Middle\r\n[View]\r\nWhatsNew=No\r\nHotFolders=No\r\n");
  TMainForm& f = StartAndSettle();
  int rebuiltItems = -1;
  // Stands in for the user picking OtmMenuItem from the popup that opens.
  app.onPopup = [&](fw::PopupMenu& menu) -> fw::MenuItem* {
    return menu.Items.Find("OtmMenuItem");
  };
  f.ProgMenu.Items.Find("OtmMenuItem")->OnClick = [&] {
    // A rebuild from inside the handler must be safe.
    f.RebuildMenu();
    rebuiltItems = f.ProgMenu.Items.Count();
  };
  Post("MIDMOUSE");
  app.ProcessMessages();
  // rebuiltItems stays -1 unless the item's handler ran. The test expects 2 items after the
  // rebuild.
  EXPECT_EQ(rebuiltItems, 2);
}



// ---- the foreground window and the exclusion lists

class Exclusions : public Triggers {
 protected:
  // Handles used as keys in os.windows. kDesktop is registered with the Progman class from
  // explorer.exe.
  static constexpr uintptr_t kWindow = 0x500, kDesktop = 0x600;
  TMainForm& StartWith(const std::string& ini) {
    // The extra ini lines land in the [Menu] section, after Run=Middle and before [View].
    Ini("[Menu]\r\nRun=Middle\r\n" + ini + "[View]\r\nWhatsNew=No\r\n");
    os.windows[kDesktop] = {"Program Manager", "Progman", "C:\\windows\\explorer.exe"};
    return StartAndSettle();
  }
  // Makes kWindow the foreground window, with the given program path and title.
  void Foreground(const std::string& exe, const std::string& title = "Some window") {
    os.windows[kWindow] = {title, "SomeClass", exe};
    os.foreground = kWindow;
  }
  bool Opens() {
    app.popups.clear();
    Post("MIDMOUSE");
    app.ProcessMessages();
    return !app.popups.empty();
  }
};

// Explorer is matched by whole file name in any case and with any folder, so "myexplorer.exe" is
// not a match. With the desktop window in front, the menu opens even when the box is ticked.
TEST_F(Exclusions, ExplorerBlocksOnlyWhenTickedAndNeverOnTheDesktop) {
  struct Case {
    bool ticked;
    const char* exe;
    bool desktop;
    bool opens;
  } cases[] = {
      {true, "C:\\WINDOWS\\Explorer.EXE", false, false}, {true, "explorer.exe", false, false},
      {true, "C:\\windows\\explorer.exe", true, true},   {false, "explorer.exe", false, true},
      {true, "C:\\tools\\notepad.exe", false, true},      {true, "myexplorer.exe", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exe);
    StartWith(std::string("InExplorer=") + (c.ticked ? "Yes" : "No") + "\r\n");
    Foreground(c.exe);
    if (c.desktop) os.foreground = kDesktop;
    EXPECT_EQ(Opens(), c.opens);
    form.reset();
  }
}

TEST_F(Exclusions, ProgramListFromFileExcludesByFileNameAndDropsVanishedPrograms) {
  os.PutFile("C:\\Windows\\notepad.exe", "MZ");
  os.PutFile("D:\\Apps\\Vlc.exe", "MZ");
  // Of the four lines, the program that no longer exists and the empty line are dropped, leaving
  // two rows. Each row shows the file name as caption and the full path as a subitem.
  os.PutFile(Path("exprog.list"), "C:\\Windows\\notepad.exe\r\nC:\\gone\\old.exe\r\n\r\nD:\\Apps\\Vlc.exe\r\n");
  TMainForm& f = StartWith("");
  ASSERT_EQ(f.ProgList.Count(), 2);
  EXPECT_EQ(f.ProgList.Items()[0].caption, "notepad.exe");
  EXPECT_EQ(f.ProgList.Items()[1].subItems, std::vector<std::string>{"D:\\Apps\\Vlc.exe"});
  EXPECT_EQ(f.ProgImages.Count(), 2);
  EXPECT_FALSE(f.AppProgBtn.Enabled());
  // Matching uses the file name only and ignores case and folder, so "vlc.exe" excludes
  // D:\Apps\Vlc.exe while notepad2.exe is not matched.
  Foreground("C:\\WINDOWS\\NOTEPAD.EXE");
  EXPECT_FALSE(Opens());
  Foreground("vlc.exe");
  EXPECT_FALSE(Opens());
  Foreground("C:\\Windows\\notepad2.exe");
  EXPECT_TRUE(Opens());
  // Applying writes what the list holds now: the vanished program is gone.
  f.AppProgBtn.Click();
  EXPECT_EQ(os.FileBytes(Path("exprog.list")), "C:\\Windows\\notepad.exe\r\nD:\\Apps\\Vlc.exe\r\n");
  f.RemProgBtnClick();
  // With nothing selected, Remove changes no rows, yet the test expects Apply to be enabled
  // afterwards.
  EXPECT_EQ(f.ProgList.Count(), 2) << "nothing selected: nothing removed";
  EXPECT_TRUE(f.AppProgBtn.Enabled());
}

TEST_F(Exclusions, TitleFragmentsFoldCyrillicCaseAndEmptyOnesExcludeNothing) {
  // "почта" and an empty line; then A, B, C keep their order.
  os.PutFile(Path("exwind.list"), "\xEF\xEE\xF7\xF2\xE0\r\n\nA\rB\r\nC");
  TMainForm& f = StartWith("");
  // CRLF, a lone LF and a lone CR each end a line, so the file holds five fragments: the Cyrillic
  // one, an empty one, then A, B and C.
  ASSERT_EQ(f.WinList.Count(), 5);
  EXPECT_EQ(f.WinList.Items()[0].caption, "почта");
  EXPECT_EQ(f.WinList.Items()[1].caption, "");
  // The lower-case fragment excludes a title containing it capitalised, so case folding covers
  // Cyrillic letters.
  Foreground("mail.exe", "Входящие — Почта");
  EXPECT_FALSE(Opens());
  Foreground("other.exe", "Редактор");
  EXPECT_TRUE(Opens()) << "the empty fragment matches no title";
  os.windows[kWindow].title = "";
  EXPECT_TRUE(Opens());
  // Only the first 254 characters of a title are compared.
  Foreground("other.exe", std::string(254, 'x') + "почта");
  EXPECT_TRUE(Opens());
  f.AppWinBtn.SetEnabled(true);
  f.AppWinBtn.Click();
  // Applying writes the fragments back in Windows-1251, with CRLF after each one, including the
  // last.
  EXPECT_EQ(os.FileBytes(Path("exwind.list")), "\xEF\xEE\xF7\xF2\xE0\r\n\r\nA\r\nB\r\nC\r\n");
  EXPECT_FALSE(f.AppWinBtn.Enabled());
}

TEST_F(Exclusions, WindowPickerResultsAddTitlesAndAddwinEnablesApply) {
  TMainForm& f = StartWith("");
  auto copyData = [&](const std::string& bytes) {
    fw::WindowMessage wm;
    wm.message = {f.Form.Handle(), fw::kWmCopyData, 0, 0};
    wm.hasCopyData = true;
    wm.copyData = bytes;
    app.SendToForm(f.Form, wm);
  };
  // Each string is a copy-data message. Those starting "&1" add their remainder as a title, and
  // the "&2" message adds nothing, so five messages give four rows.
  copyData("&1\xCF\xEE\xF7\xF2\xE0");  // "Почта" in Windows-1251
  copyData("&1" + std::string(150, 'y'));
  copyData("&1");
  copyData("&2Group name");
  copyData(std::string("&1cut\0here", 10));
  ASSERT_EQ(f.WinList.Count(), 4);
  // The newest title comes first. The text stops at its first zero byte, and the 150-character
  // title is cut to 98.
  EXPECT_EQ(f.WinList.Items()[0].caption, "cut");
  EXPECT_EQ(f.WinList.Items()[1].caption, "");
  EXPECT_EQ(f.WinList.Items()[2].caption, std::string(98, 'y'));
  EXPECT_EQ(f.WinList.Items()[3].caption, "Почта");
  EXPECT_FALSE(f.AppWinBtn.Enabled());
  // Titles added this way leave Apply disabled until an "addwin" message arrives.
  Post("addwin");
  app.ProcessMessages();
  EXPECT_TRUE(f.AppWinBtn.Enabled());
}

TEST_F(Exclusions, RunStopMinimisesAVisibleForegroundWindowAfterAPause) {
  struct Case {
    const char* setting;
    bool visible;
    bool launcherOn;
    bool minimised;
  } cases[] = {{"No", true, true, false}, {"Yes", true, true, true}, {"Yes", false, true, false},
               {"Yes", true, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + (c.visible ? " visible" : " hidden"));
    TMainForm& f = StartWith(std::string("MaWindow=") + c.setting + "\r\n");
    if (!c.launcherOn) f.EnableMenuItem->Click();
    Foreground("C:\\app.exe");
    os.windows[kWindow].visible = c.visible;
    const uint32_t before = app.TickCount();
    Post("RUNSTOP");
    app.ProcessMessages();
    ASSERT_EQ(os.postedToWindows.size(), c.minimised ? 1u : 0u);
    if (c.minimised) {
      EXPECT_EQ(os.postedToWindows[0].window, kWindow);
      EXPECT_EQ(os.postedToWindows[0].msg, fw::kWmSysCommand);
      EXPECT_EQ(os.postedToWindows[0].wParam, fw::kScMinimize);
      // At least 350 ticks pass between the RUNSTOP message and the posted minimise command.
      EXPECT_GE(app.TickCount() - before, 350u);
    }
    EXPECT_TRUE(app.popups.empty());
    os.postedToWindows.clear();
    form.reset();
  }
}
}  // namespace

namespace {

TEST_F(Exclusions, HookKeepsTheMinimisingClickOnlyWhenItWillMinimise) {
  StartWith("MaWindow=No\r\n");
  Foreground("C:\\app.exe");
  EXPECT_EQ(Press(clicktap::Gesture::RunStop), 0);
  form.reset();
  StartWith("MaWindow=Yes\r\n");
  // The foreground window set before the first start is still in os after form.reset(), so this
  // second start sees it. Hiding it makes the hook let the click through.
  EXPECT_EQ(Press(clicktap::Gesture::RunStop), 1);
  os.windows[kWindow].visible = false;
  EXPECT_EQ(Press(clicktap::Gesture::RunStop), 0);
}

}  // namespace
