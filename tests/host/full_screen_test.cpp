// No menu over full-screen programs: the rule over a description of the
// screen at the pointer, and the gesture's path that uses it.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "formats/gesture_protocol.h"
#include "main/settings/settings_file.h"
#include "main/triggers/full_screen.h"

namespace {

using Screen = fw::Os::ScreenAtPoint;
using State = fw::Os::ShellNotificationState;

constexpr fw::Rect kLeft{0, 0, 1024, 768};        // the monitor the pointer is on
constexpr fw::Rect kRight{1024, 0, 1280, 1024};   // another one beside it
constexpr uint32_t kPopup = 0x90000000;           // WS_POPUP | WS_VISIBLE: no frame at all
constexpr uint32_t kBorderOnly = 0x90800000;      // and a thin border, still no title bar
constexpr uint32_t kMaximised = 0x11CF0000;       // WS_OVERLAPPEDWINDOW | WS_MAXIMIZE | WS_VISIBLE
constexpr uint32_t kToolWindow = 0x00000080;

Screen WindowAt(fw::Rect window, uint32_t style, const char* className = "GameWindow", uint32_t exStyle = 0) {
  Screen s;
  s.hasWindow = true;
  s.window = window;
  s.style = style;
  s.exStyle = exStyle;
  s.className = className;
  s.monitor = kLeft;
  s.foregroundMonitor = kLeft;
  s.state = State::Other;
  return s;
}

Screen WithState(Screen s, State state, fw::Rect foregroundMonitor = kLeft) {
  s.state = state;
  s.foregroundMonitor = foregroundMonitor;
  return s;
}

TEST(FullScreenRule, CountsOnlyACaptionlessProgramOverThePointersWholeMonitorOrTheSystemsWord) {
  const fw::Rect maximisedFrame{-8, -8, 1040, 744};  // a maximised window overhangs its monitor
  const Screen nothing = [] {
    Screen s;
    s.monitor = kLeft;
    return s;
  }();
  const Screen desktop = WindowAt(kLeft, kPopup, "Progman");
  struct Case {
    const char* what;
    Screen screen;
    bool fullScreen;
  } cases[] = {
      {"no window there", nothing, false},
      {"the desktop only", desktop, false},
      {"the desktop, its class in other case", WindowAt(kLeft, kPopup, "progman"), false},
      {"the wallpaper layer", WindowAt(kLeft, kPopup, "WorkerW"), false},
      {"the desktop window itself", WindowAt(kLeft, kPopup, "#32769"), false},
      {"the taskbar", WindowAt({0, 728, 1024, 40}, kPopup, "Shell_TrayWnd"), false},
      {"a second monitor's taskbar over the whole monitor",
       WindowAt(kLeft, kPopup, "Shell_SecondaryTrayWnd"), false},
      {"maximised with a caption", WindowAt(maximisedFrame, kMaximised), false},
      {"a captioned window as large as the monitor", WindowAt(kLeft, 0x10C00000), false},
      {"borderless, exactly the monitor", WindowAt(kLeft, kPopup), true},
      {"borderless, overhanging the monitor", WindowAt({-1, -1, 1026, 770}, kPopup), true},
      {"a thin border but no title bar", WindowAt(kLeft, kBorderOnly), true},
      {"borderless, one pixel short", WindowAt({0, 0, 1024, 767}, kPopup), false},
      {"borderless, one pixel off to the right", WindowAt({1, 0, 1024, 768}, kPopup), false},
      {"borderless over the other monitor", WindowAt(kRight, kPopup), false},
      {"borderless over both monitors", WindowAt({0, 0, 2304, 1024}, kPopup), true},
      {"a tool window over the monitor", WindowAt(kLeft, kPopup, "Overlay", kToolWindow), false},
      {"a monitor the system could not describe", [] {
         Screen s = WindowAt(kLeft, kPopup);
         s.monitor = {};
         return s;
       }(), false},
      // What the system says of the program in front.
      {"Direct3D full screen, here", WithState(desktop, State::D3DFullScreen), true},
      {"presentation mode, here", WithState(desktop, State::PresentationMode), true},
      {"Direct3D full screen, on the other monitor", WithState(desktop, State::D3DFullScreen, kRight), false},
      {"presentation mode, no foreground window", WithState(desktop, State::PresentationMode, {}), false},
      {"the system does not say", WithState(desktop, State::Unknown), false},
      {"nothing full-screen says the system", WithState(desktop, State::Other), false},
      {"nothing full-screen says the system, a borderless one here",
       WithState(WindowAt(kLeft, kPopup), State::Other), true},
      {"Direct3D full screen and nothing under the pointer", WithState(nothing, State::D3DFullScreen), true},
  };
  for (const Case& c : cases) EXPECT_EQ(triggers::FullScreenAt(c.screen), c.fullScreen) << c.what;
}

// ---- the gesture over such a window

class FullScreenGesture : public ::testing::Test, public AppFixture {
 protected:
  // The hook's question at the press, then the release's report: whether the
  // click was kept from the window, and whether the menu opened.
  struct Outcome {
    intptr_t kept;
    bool menu;
  };
  Outcome Gesture() {
    app.popups.clear();
    const intptr_t kept = Press(clicktap::Gesture::MidMouse);
    Post("MIDMOUSE");
    app.ProcessMessages();
    return {kept, !app.popups.empty()};
  }
};

TEST_F(FullScreenGesture, OpensNothingAndKeepsNoClickOverAFullScreenProgramWhileTicked) {
  const fw::Rect maximisedFrame{-8, -8, 1040, 744};
  struct Case {
    const char* what;
    const char* setting;  // "Menu"/"NotOverFullScreen"; nullptr: no such key
    Screen screen;
    bool menu;
  } cases[] = {
      {"borderless over the monitor, by default", nullptr, WindowAt(kLeft, kPopup), false},
      {"borderless over the monitor, ticked", "Yes", WindowAt(kLeft, kPopup), false},
      {"borderless over the monitor, unticked", "No", WindowAt(kLeft, kPopup), true},
      {"the system's presentation mode", nullptr, WithState(WindowAt(kLeft, kPopup, "Progman"), State::PresentationMode), false},
      {"maximised with a caption", nullptr, WindowAt(maximisedFrame, kMaximised), true},
      {"the desktop", nullptr, WindowAt(kLeft, kPopup, "Progman"), true},
      {"borderless over the other monitor", nullptr, WindowAt(kRight, kPopup), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string ini = "[View]\r\nWhatsNew=No\r\n[Menu]\r\nRun=Middle\r\n";
    if (c.setting) ini += std::string("NotOverFullScreen=") + c.setting + "\r\n";
    Ini(ini);
    TMainForm& f = StartAndSettle();
    EXPECT_EQ(f.FullScreenCheck.Checked(), !c.setting || std::string(c.setting) == "Yes");
    os.screen = c.screen;
    os.cursor = {500, 400};
    os.screenAskedAt.clear();
    const Outcome o = Gesture();
    // The click reaches the window exactly when no menu opens.
    EXPECT_EQ(o.kept, c.menu ? 1 : 0);
    EXPECT_EQ(o.menu, c.menu);
    if (c.setting && std::string(c.setting) == "No") {
      EXPECT_TRUE(os.screenAskedAt.empty()) << "nobody needs to look while unticked";
    } else {
      ASSERT_FALSE(os.screenAskedAt.empty());
      EXPECT_EQ(os.screenAskedAt.front().x, 500);
      EXPECT_EQ(os.screenAskedAt.front().y, 400);
    }
    form.reset();
  }
}

TEST_F(FullScreenGesture, TheBoxIsKeptInTheSettingsFileAndTakesEffectAtOnce) {
  Ini("[View]\r\nWhatsNew=No\r\n[Menu]\r\nRun=Middle\r\n");
  TMainForm& f = StartAndSettle();
  os.screen = WindowAt(kLeft, kPopup);
  EXPECT_FALSE(Gesture().menu);
  f.ShowOptionsWindow();
  f.FullScreenCheck.ClickFromUser();
  f.OKBtn.Click();
  EXPECT_NE(Ini().find("NotOverFullScreen=No\r\n"), std::string::npos) << Ini();
  const Outcome o = Gesture();
  EXPECT_EQ(o.kept, 1);
  EXPECT_TRUE(o.menu);
  form.reset();
  StartAndSettle();
  EXPECT_FALSE(form->FullScreenCheck.Checked()) << "read back at the next start";
}

// ---- the gesture setting as the hook's question sees it

TEST_F(FullScreenGesture, TheHooksQuestionReadsNoFileAndAnotherProgramsEditCountsAtTheNextGesture) {
  Ini("[View]\r\nWhatsNew=No\r\n[Menu]\r\nRun=Middle\r\n");
  StartAndSettle();
  auto pressReadsNothing = [&](clicktap::Gesture g) {
    os.readPaths.clear();
    const intptr_t kept = Press(g);
    EXPECT_TRUE(os.readPaths.empty()) << "the hook waits while " << os.readPaths.front() << " is read";
    return kept;
  };
  EXPECT_EQ(pressReadsNothing(clicktap::Gesture::MidMouse), 1);
  Post("MIDMOUSE");
  app.ProcessMessages();
  ASSERT_EQ(app.popups.size(), 1u);

  struct Edit {
    const char* run;                // what another program writes
    clicktap::Gesture gesture;      // the next gesture made
    bool opens;
  } edits[] = {
      {"CtrlLeft", clicktap::Gesture::CtrlMouse, true},
      {"CtrlLeft", clicktap::Gesture::MidMouse, false},
      {"ShiftMid", clicktap::Gesture::ShiftMMouse, true},
      {"Middle", clicktap::Gesture::MidMouse, true},
      {"Middle", clicktap::Gesture::ShiftMMouse, false},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(std::string(e.run) + ", then gesture " + std::to_string(clicktap::GestureIndex(e.gesture)));
    // Same length as before or not: an edit is seen by its time as well as by its size.
    os.PutFile(Path("stavlo.ini"), std::string("[View]\r\nWhatsNew=No\r\n[Menu]\r\nRun=") + e.run + "\r\n");
    app.Advance(1000);  // the user moves to the next gesture
    app.popups.clear();
    EXPECT_EQ(pressReadsNothing(e.gesture), e.opens ? 1 : 0);
    for (const clicktap::GestureMessage& m : clicktap::kGestureMessages)
      if (m.gesture == e.gesture) Post(m.name);
    app.ProcessMessages();
    EXPECT_EQ(app.popups.size(), e.opens ? 1u : 0u);
  }
}

TEST_F(FullScreenGesture, TheProgramsOwnSaveOfTheGestureCountsAtTheVeryNextPress) {
  Ini("[View]\r\nWhatsNew=No\r\n[Menu]\r\nRun=Middle\r\n");
  TMainForm& f = StartAndSettle();
  f.ShowOptionsWindow();
  int ctrlMid = -1;
  for (int i = 0; i < static_cast<int>(kGestureChoices.size()); ++i)
    if (std::string(kGestureChoices[i].value) == "CtrlMid") ctrlMid = i;
  ASSERT_GE(ctrlMid, 0);
  f.HotkeyBox.SelectFromUser(ctrlMid);
  f.OKBtn.Click();
  ASSERT_NE(Ini().find("Run=CtrlMid"), std::string::npos) << Ini();
  // No timer tick between the save and the press.
  EXPECT_EQ(Press(clicktap::Gesture::CtrlMMouse), 1);
  EXPECT_EQ(Press(clicktap::Gesture::MidMouse), 0);
}

}  // namespace
