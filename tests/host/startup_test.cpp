// Start-up, the deferred start-up step, showing, hiding, OK and exit.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "main/menu/menu_images.h"
#include "main/menu/themes.h"

using fw::MsgResult;

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class Startup : public ::testing::Test, public AppFixture {};

// Starts with no settings file and checks the library exports called, the hook, the defaults shown
// in the options window, and that the what's-new flag is written so that a second start skips
// ShowNewForm.
TEST_F(Startup, FromAnEmptyFolderShowsSplashAndWhatsNewOnceAndUsesDefaults) {
  TMainForm& f = Start();
  // An exact vector comparison checks both which exports ran and their order: the splash, the
  // autorun query, then the what's-new window.
  EXPECT_EQ(os.CalledExports(), (std::vector<std::string>{"ShowZastForm", "CheckAutorun", "ShowNewForm"}));
  // hookCalls records the argument of each hook call, so a single 1 means the hook was set once
  // and never removed.
  EXPECT_EQ(os.hookCalls, std::vector<int>{1});
  EXPECT_TRUE(Contains(Ini(), "[View]")) << Ini();
  EXPECT_TRUE(Contains(Ini(), "WhatsNew=No")) << Ini();
  EXPECT_EQ(f.HotkeyBox.ItemIndex(), 1);  // Ctrl + left button
  EXPECT_EQ(f.ThemeBox.ItemIndex(), 0);
  EXPECT_TRUE(f.HKeyCheck.Checked());
  EXPECT_TRUE(f.ThemeCheck.Checked());
  EXPECT_TRUE(f.ZastCheck.Checked());
  EXPECT_TRUE(f.ChkCheck.Checked());
  EXPECT_TRUE(f.FoldCheck.Checked());
  for (fw::CheckBox* off : {&f.ConfirmCheck, &f.TrayRMCheck, &f.PathCheck, &f.OrderCheck, &f.ExplorCheck,
                            &f.MinCheck, &f.FileCheck, &f.EmptyCheck, &f.AutorunCheck})
    EXPECT_FALSE(off->Checked()) << off->Name();
  // With no WTop or WLeft stored, the window falls back to 20, 20, the same fallback the settings
  // cases below expect.
  EXPECT_EQ(f.Form.Bounds().top, 20);
  EXPECT_EQ(f.Form.Bounds().left, 20);
  // With no theme stored, both the theme box (index 0) and the menu module fall back to the WB
  // theme.
  EXPECT_EQ(f.ProgMenu.Module, f.menuThemes.ModuleOf("WB"));
  EXPECT_EQ(f.TrayIcon.ImageIndex(), kLauncherOnImage);
  EXPECT_EQ(f.TrayIcon.Hint(), "Stavlo");
  EXPECT_TRUE(f.TrayIcon.Visible());
  EXPECT_TRUE(f.OptionsWindowShown);
  EXPECT_FALSE(f.Form.Visible());

  // A second start from the same folder: no what's-new window.
  form.reset();
  // libraryCalls is cleared so that the check below sees only the calls made by the second start.
  os.libraryCalls.clear();
  Start();
  EXPECT_EQ(os.CalledExports(), (std::vector<std::string>{"ShowZastForm", "CheckAutorun"}));
}

TEST_F(Startup, DeferredStepRunsOnceAfterTheTimerAndEndsWithTheMenuBuilt) {
  TMainForm& f = Start();
  const uint32_t created = app.TickCount();
  // 1799 ms is one tick short of the hide timer, so the deferred step must not have run yet: there
  // is no synthetic mouse event and the window is still flagged as shown.
  app.Advance(1799);
  EXPECT_TRUE(os.mouseEvents.empty());
  EXPECT_TRUE(f.OptionsWindowShown);
  // The step itself waits 0.3 s and 2.3 s, handling messages meanwhile: a
  // gesture then must not open the menu.
  Ini("[Menu]\r\nRun=Middle\r\n");
  // Any popup during the step's waits fails the test, so the gesture written above must be ignored
  // while the step runs.
  app.onPopup = [&](fw::PopupMenu&) -> fw::MenuItem* {
    ADD_FAILURE() << "menu opened during start-up";
    return nullptr;
  };
  os.mouseEvents.clear();
  // Two more ticks cross the 1800 ms mark, and the whole step runs inside this call, as the
  // elapsed-time check shows: at least 1800 + 300 + 2300 = 4400 ms pass.
  app.Advance(2);
  // The step sends exactly one synthetic left-button release, at 5000, 5000.
  ASSERT_EQ(os.mouseEvents.size(), 1u);
  EXPECT_EQ(os.mouseEvents[0].flags, fw::kMouseEventLeftUp);
  EXPECT_EQ(os.mouseEvents[0].dx, 5000);
  EXPECT_EQ(os.mouseEvents[0].dy, 5000);
  EXPECT_GE(app.TickCount() - created, 1800u + 300 + 2300);
  // The timer is off once the step has run, so the step cannot repeat; the 10 s advance at the end
  // confirms that no second mouse event follows.
  EXPECT_FALSE(f.HideTimer.Enabled());
  EXPECT_FALSE(f.OptionsWindowShown);
  EXPECT_TRUE(f.Form.CloseCommandDisabled());
  // The balloon log holds the start notice and then an empty entry, which marks the balloon being
  // hidden.
  ASSERT_EQ(app.balloonLog.size(), 2u);
  ASSERT_TRUE(app.balloonLog[0].has_value());
  EXPECT_EQ(app.balloonLog[0]->title, "Stavlo");
  EXPECT_EQ(app.balloonLog[0]->text, "Stavlo запущен");
  EXPECT_EQ(app.balloonLog[0]->icon, fw::BalloonIcon::Info);
  EXPECT_EQ(app.balloonLog[0]->timeoutSeconds, 10);
  EXPECT_FALSE(app.balloonLog[1].has_value());
  ASSERT_GT(f.ProgMenu.Items.Count(), 0);
  // The cancel entry is the last menu item, which shows that the program menu was built by the end
  // of the step.
  EXPECT_EQ(f.ProgMenu.Items.Item(f.ProgMenu.Items.Count() - 1).Caption, " Отмена");
  app.Advance(10000);
  EXPECT_EQ(os.mouseEvents.size(), 1u);
}

TEST_F(Startup, GestureDuringTheDeferredStepsWaitsIsIgnored) {
  Ini("[Menu]\r\nRun=Middle\r\n[View]\r\nWhatsNew=No\r\n");
  TMainForm& f = Start();
  // Posted now, handled inside the step's first wait.
  f.HideTimer.OnTimer = [&] {
    Post("MIDMOUSE");
    f.HideTimerTimer();
  };
  app.Advance(1801);
  // filtered holds the messages swallowed during the step; the posted gesture is among them and
  // opened no menu.
  EXPECT_GE(app.filtered.size(), 1u);
  EXPECT_TRUE(app.popups.empty());
  // The same gesture after the step opens exactly one menu, so the first one was dropped rather
  // than deferred, which would have given two.
  Post("MIDMOUSE");
  app.ProcessMessages();
  EXPECT_EQ(app.popups.size(), 1u);
}

TEST_F(Startup, OptionsWindowOpenedDuringStartUpIsHiddenByTheDeferredStep) {
  TMainForm& f = Start();
  // A tray double-click shows the window before the timer fires, and the deferred step then hides
  // it.
  f.TrayIcon.OnDblClick();
  EXPECT_TRUE(f.Form.Visible());
  app.Advance(1801);
  EXPECT_FALSE(f.Form.Visible());
}

TEST_F(Startup, WithoutTheCompanionLibraryStartsSilentlyAndStillMarksWhatsNewSeen) {
  // A bare Os with its own Platform and form is used instead of Start(). The 5000 ms advance
  // covers the whole 4400 ms deferred step.
  headless::Os bare;
  fw::Platform p{app, dialogs, bare};
  TMainForm f(p);
  app.Advance(5000);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(bare.hookCalls, std::vector<int>{1});
  EXPECT_TRUE(Contains(bare.FileBytes(Path("stavlo.ini")).value_or(""), "WhatsNew=No"));
  EXPECT_FALSE(f.AutorunCheck.Checked());
}

TEST_F(Startup, SplashOffSkipsItButNotTheHook) {
  // Logo=No drops ShowZastForm and WhatsNew=No drops ShowNewForm, but CheckAutorun and the hook
  // still run.
  Ini("[View]\r\nLogo=No\r\nWhatsNew=No\r\n");
  Start();
  EXPECT_EQ(os.CalledExports(), std::vector<std::string>{"CheckAutorun"});
  EXPECT_EQ(os.hookCalls, std::vector<int>{1});
}

TEST_F(Startup, AutorunBoxFollowsTheCompanionLibrary) {
  // autorunAnswer is what the fake CheckAutorun returns. For 0x101 the low byte is 1, so the box
  // is ticked as it is for 1, while 2 leaves it clear.
  autorunAnswer = 1;
  EXPECT_TRUE(Start().AutorunCheck.Checked());
  form.reset();
  autorunAnswer = 0x101;  // only the low byte is the answer
  EXPECT_TRUE(Start().AutorunCheck.Checked());
  form.reset();
  autorunAnswer = 2;
  EXPECT_FALSE(Start().AutorunCheck.Checked());
}

// Each row holds a settings file and the expected state: the gesture and theme box indices (-1
// means nothing selected) and the window position.
struct SettingsCase {
  const char* name;
  std::string ini;
  int gesture;
  int theme;
  const char* module;  // the code of the theme whose module the menus carry; null: none
  int top, left;
};

// Values are compared case-sensitively while section and key names are not. On=yes counts as off
// and detaches the module, though the theme box still shows its entry. An unknown theme clears the
// box but keeps the WB module. A non-numeric position falls back to 20 while the file's other
// sections are still read.
TEST_F(Startup, SettingsFileIsReadAsTheOptionsWindowShowsIt) {
  const char* const wb = "WB";
  const SettingsCase cases[] = {
      {"middle", "[Menu]\r\nRun=Middle\r\n", 0, 0, wb, 20, 20},
      {"lower-case value selects nothing", "[Menu]\r\nRun=middle\r\n", -1, 0, wb, 20, 20},
      {"section and key without case", "[MENU]\r\nrun=SpaceLeft\r\n", 5, 0, wb, 20, 20},
      {"theme off", "[Theme]\r\nOn=No\r\nTheme=NG\r\n", 1, 2, nullptr, 20, 20},
      {"theme on in lower case counts as off", "[Theme]\r\nOn=yes\r\n", 1, 0, nullptr, 20, 20},
      {"cherry", "[Theme]\r\nTheme=CH\r\n", 1, 8, "CH", 20, 20},
      {"unknown theme keeps the module", "[Theme]\r\nTheme=XX\r\n", 1, -1, wb, 20, 20},
      {"position", "[View]\r\nWTop=140\r\nWLeft=-30\r\n", 1, 0, wb, 140, -30},
      {"position not a number", "[View]\r\nWTop=abc\r\nWLeft=12px\r\n[Theme]\r\nTheme=LM\r\n", 1, 6,
       "LM", 20, 20},
      {"binary garbage", std::string("\x00\xff\xfe[\x01=\x02\n\n\x7f", 10), 1, 0, wb, 20, 20},
      {"empty file", "", 1, 0, wb, 20, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ini(c.ini);
    TMainForm& f = Start();
    EXPECT_EQ(f.HotkeyBox.ItemIndex(), c.gesture);
    EXPECT_EQ(f.ThemeBox.ItemIndex(), c.theme);
    // The expected module is looked up by its code, so the test compares pointers and checks that
    // both menus carry the same module object.
    const fw::DrawModule* module = c.module ? f.menuThemes.ModuleOf(c.module) : nullptr;
    EXPECT_EQ(f.ProgMenu.Module, module);
    EXPECT_EQ(f.TrayPopupMenu.Module, module);
    EXPECT_EQ(f.Form.Bounds().top, c.top);
    EXPECT_EQ(f.Form.Bounds().left, c.left);
    // The form is destroyed after each case so that the next case starts from its own settings
    // file.
    form.reset();
  }
}


class Lifecycle : public ::testing::Test, public AppFixture {};

// OK writes every option. The ticked MinCheck gives MaWindow=Yes, theme index 5 gives Theme=VL,
// and the unticked autorun box makes DelAutor the last export called.
TEST_F(Lifecycle, OkSavesEverySettingAndHidesTheWindow) {
  Ini("");
  TMainForm& f = StartAndSettle();
  f.ShowOptionsWindow();
  EXPECT_TRUE(f.OptionsWindowShown);
  f.MinCheck.ClickFromUser();
  f.ThemeBox.SelectFromUser(5);
  f.OKBtn.Click();
  EXPECT_FALSE(f.Form.Visible());
  EXPECT_FALSE(f.OptionsWindowShown);
  const std::string ini = Ini();
  for (const char* line : {"Run=CtrlLeft", "HotKeyOn=Yes", "FolderPath=No", "ProgSecond=No", "InExplorer=No",
                           "MaWindow=Yes", "RecentDcs=No", "EmptyRecentDcs=No", "NotOverFullScreen=Yes", "CheckLinks=Yes",
                           "HotFolders=Yes", "Theme=VL", "WTop=20", "WLeft=20", "Logo=Yes", "WhatsNew=No"})
    EXPECT_TRUE(Contains(ini, line)) << line << "\n" << ini;
  // Two sections share the key On, so each is checked together with its section header.
  EXPECT_TRUE(Contains(ini, "[DelConfirm]\r\nOn=No")) << ini;
  EXPECT_TRUE(Contains(ini, "[MenuInTray]\r\nOn=No")) << ini;
  EXPECT_EQ(os.CalledExports().back(), "DelAutor");
}

TEST_F(Lifecycle, OkWithAutorunTickedGivesTheExecutablePath) {
  TMainForm& f = StartAndSettle();
  f.AutorunCheck.SetChecked(true);
  f.OKBtn.Click();
  // A ticked autorun box calls WriteAutor with the executable path passed as text.
  ASSERT_EQ(os.libraryCalls.back().exportName, "WriteAutor");
  EXPECT_EQ(os.libraryCalls.back().arg.kind, fw::LibArg::Kind::Text);
  EXPECT_EQ(os.libraryCalls.back().arg.text, os.exePath);
}

TEST_F(Lifecycle, OkLeavesAnUnrecognisedGestureAsItWas) {
  // Run=middle leaves the gesture box at -1, and OK then leaves the stored value untouched.
  Ini("[Menu]\r\nRun=middle\r\n");
  TMainForm& f = StartAndSettle();
  f.OKBtn.Click();
  EXPECT_TRUE(Contains(Ini(), "Run=middle")) << Ini();
}

TEST_F(Lifecycle, HidingWritesOnlyTheGestureAndTheThemeSwitch) {
  Ini("[View]\r\nWhatsNew=No\r\n");
  TMainForm& f = StartAndSettle();
  f.ShowOptionsWindow();
  f.HotkeyBox.SelectFromUser(0);
  f.ThemeCheck.ClickFromUser();
  f.MinCheck.ClickFromUser();
  f.Form.Hide();
  // The whole file is compared, so hiding writes nothing but Run (index 0 gives Middle) and the
  // theme switch. ThemeCheck starts ticked, so one click writes On=No.
  EXPECT_EQ(Ini(), "[View]\r\nWhatsNew=No\r\n[Menu]\r\nRun=Middle\r\n[Theme]\r\nOn=No\r\n");
  EXPECT_TRUE(f.MinCheck.Checked());  // in effect for this run
}

TEST_F(Lifecycle, MinimiseCommandHidesTheWindowAndWritesTheGesture) {
  Ini("[View]\r\nWhatsNew=No\r\n");
  TMainForm& f = StartAndSettle();
  f.ShowOptionsWindow();
  f.HotkeyBox.SelectFromUser(4);
  fw::WindowMessage restore;
  // A restore command is ignored and leaves the window shown.
  restore.message = {f.Form.Handle(), fw::kWmSysCommand, fw::kScRestore, 0};  // nothing
  app.SendToForm(f.Form, restore);
  EXPECT_TRUE(f.Form.Visible());
  fw::WindowMessage minimise;
  // The low four bits of a system command are set aside by the system, so minimise plus 0x2 must
  // still be recognised. Gesture index 4 is written as ShiftMid.
  minimise.message = {f.Form.Handle(), fw::kWmSysCommand, fw::kScMinimize | 0x2, 0};
  app.SendToForm(f.Form, minimise);
  EXPECT_FALSE(f.Form.Visible());
  EXPECT_FALSE(f.OptionsWindowShown);
  EXPECT_TRUE(Contains(Ini(), "Run=ShiftMid")) << Ini();
}

TEST_F(Lifecycle, FileMenuHideDoesWhatOkDoes) {
  TMainForm& f = StartAndSettle();
  f.ShowOptionsWindow();
  // ConfirmCheck starts clear, so one click followed by Hide writes On=Yes under DelConfirm, just
  // as OK would.
  f.ConfirmCheck.ClickFromUser();
  f.HideMenuItem->Click();
  EXPECT_FALSE(f.Form.Visible());
  EXPECT_TRUE(Contains(Ini(), "[DelConfirm]\r\nOn=Yes")) << Ini();
}

TEST_F(Lifecycle, ReadOnlySettingsFileKeepsTheSettingsForTheRun) {
  // Writing to the read-only file fails without a dialog, the file keeps its bytes, and the box
  // keeps the user's choice for this run.
  os.PutFile(Path("stavlo.ini"), "[View]\r\nWhatsNew=No\r\n", /*readOnly=*/true);
  TMainForm& f = StartAndSettle();
  f.ShowOptionsWindow();
  f.HotkeyBox.SelectFromUser(0);
  f.OKBtn.Click();
  EXPECT_EQ(Ini(), "[View]\r\nWhatsNew=No\r\n");
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(f.HotkeyBox.ItemIndex(), 0);
}

TEST_F(Lifecycle, ExitAnsweredNoChangesNothingAndYesRemovesTheHook) {
  Ini("[View]\r\nWhatsNew=No\r\n");
  TMainForm& f = StartAndSettle();
  // Answering No neither terminates, removes the hook nor writes the file.
  dialogs.answers = {MsgResult::No};
  f.ExitMenuItem->Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Вы действительно хотите завершить работу Stavlo?");
  EXPECT_EQ(dialogs.shown[0].buttons, fw::MsgButtons::YesNo);
  EXPECT_FALSE(app.Terminated());
  EXPECT_EQ(os.hookCalls, std::vector<int>{1});
  EXPECT_EQ(Ini(), "[View]\r\nWhatsNew=No\r\n");

  dialogs.answers = {MsgResult::Yes};
  // The exit is requested again through ExtMenuItem, answered Yes: the app terminates and the hook
  // is removed with argument 0.
  f.ExtMenuItem->Click();
  EXPECT_TRUE(app.Terminated());
  EXPECT_EQ(os.hookCalls, (std::vector<int>{1, 0}));
  form.reset();  // the window is destroyed: the hook is removed once more
  EXPECT_EQ(os.hookCalls, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(Ini(), "[View]\r\nWhatsNew=No\r\n");
}

TEST_F(Lifecycle, ShutdownQueryClosesWithoutAsking) {
  TMainForm& f = StartAndSettle();
  // An end-session query terminates at once, with no dialog, and removes the hook once.
  app.Post(f.Form.Handle(), fw::kWmQueryEndSession, 0, 0);
  app.ProcessMessages();
  EXPECT_TRUE(app.Terminated());
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(os.hookCalls, (std::vector<int>{1, 0}));
}

TEST_F(Lifecycle, SwitchingOffAndOnChangesCaptionImageAndBalloon) {
  TMainForm& f = StartAndSettle();
  app.balloonLog.clear();
  // The item's caption names the next action, so after switching off it reads as the switch-on
  // command and the tray shows the off image.
  f.EnableMenuItem->Click();
  EXPECT_EQ(f.EnableMenuItem->Caption, " Включить");
  EXPECT_EQ(f.TrayIcon.ImageIndex(), kLauncherOffImage);
  ASSERT_EQ(app.balloonLog.size(), 2u);  // shown, then hidden after three seconds
  EXPECT_EQ(app.balloonLog[0]->text, "Stavlo остановлен");
  EXPECT_EQ(app.balloonLog[0]->icon, fw::BalloonIcon::Warning);
  EXPECT_FALSE(app.balloonLog[1].has_value());
  f.EnableMenuItem->Click();
  EXPECT_EQ(f.EnableMenuItem->Caption, " Выключить");
  EXPECT_EQ(f.TrayIcon.ImageIndex(), kLauncherOnImage);
  EXPECT_EQ(app.balloonLog[2]->text, "Stavlo запущен");
  EXPECT_EQ(app.balloonLog[2]->icon, fw::BalloonIcon::Info);
}

TEST_F(Lifecycle, SecondInstanceOnlyAsksTheFirstToShowItself) {
  // When another instance is running, StavloMain returns 0 after one request to the running
  // instance, with no hook and no library call.
  os.otherInstanceRunning = true;
  EXPECT_EQ(StavloMain(platform), 0);
  EXPECT_EQ(os.showRunningInstanceCalls, 1);
  EXPECT_TRUE(os.hookCalls.empty());
  EXPECT_TRUE(os.libraryCalls.empty());
}

TEST_F(Lifecycle, ShowRequestFromASecondStartShowsTheOptionsWindow) {
  TMainForm& f = StartAndSettle();
  // The registered message is looked up by name and posted to the form, which shows the options
  // window in response.
  app.Post(f.Form.Handle(), app.RegisterMessage("Stavlo.ShowOptions"), 0, 0);
  app.ProcessMessages();
  EXPECT_TRUE(f.Form.Visible());
  EXPECT_TRUE(f.OptionsWindowShown);
}

}  // namespace

namespace {

// Walks the control tree depth-first and collects every Button at any depth, each parent before
// its children.
void CollectButtons(fw::Control& parent, std::vector<fw::Button*>& out) {
  for (fw::Control* child : parent.Children()) {
    if (child->Kind() == fw::ControlKind::Button) out.push_back(static_cast<fw::Button*>(child));
    CollectButtons(*child, out);
  }
}

class Stubs : public ::testing::Test, public AppFixture {};

// A deferred feature shows as a disabled control, never as one that does
// nothing when used.
TEST_F(Stubs, NoEnabledCommandIsWithoutAHandler) {
  TMainForm& f = StartAndSettle();
  std::vector<fw::Button*> buttons;
  CollectButtons(f.Form, buttons);
  // The lower bound keeps the checks below from passing with an empty button list.
  ASSERT_GE(buttons.size(), 16u);
  // Each kind of node selected in turn, as the user would before using them.
  auto& link = f.LinksTree.Items().AddChild();
  // Data1 marks the node's kind, so one node acts as a program link and the other as a group.
  link.Data1 = "ProgLink";
  auto& group = f.LinksTree.Items().AddChild();
  group.Data1 = "Group";
  // The first pass, with nullptr, has nothing selected. OnPopup is run before each check so that
  // the menu items' Enabled flags match the current selection.
  for (fw::TreeNode* node : {static_cast<fw::TreeNode*>(nullptr), &link, &group}) {
    f.LinksTree.SelectFromUser(node);
    f.LinksPopupMenu.OnPopup();
    for (fw::Button* button : buttons) {
      SCOPED_TRACE(button->Name());
      if (button->Enabled()) {
        // A button counts as working if it has a click handler or opens a drop-down.
        EXPECT_TRUE(button->OnClick || button->DropDown) << "enabled but does nothing";
      }
    }
    for (fw::PopupMenu* menu : {&f.LinksPopupMenu, &f.AddPopupMenu}) {
      for (int i = 0; i < menu->Items.Count(); ++i) {
        const fw::MenuItem& item = menu->Items.Item(i);
        SCOPED_TRACE(item.Caption);
        // Separators are skipped because they are not commands.
        if (!item.IsSeparator() && item.Enabled) {
          EXPECT_TRUE(item.OnClick) << "enabled but does nothing";
        }
      }
    }
  }
  // Built now: enabled, and the loop above found their handlers.
  EXPECT_TRUE(f.AddProgBtn.Enabled());
  EXPECT_TRUE(f.SetKeyBtn.Enabled());
}

}  // namespace
