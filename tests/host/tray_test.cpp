// The tray icon's three mouse handlers and its menu.
#include <gtest/gtest.h>

#include "app_fixture.h"

namespace {

class Tray : public ::testing::Test, public AppFixture {
 protected:
  // Each run begins with WhatsNew=No ahead of the case's own sections, and with the pointer at
  // 300,200 so that menu placement can be checked.
  TMainForm& Run(const std::string& ini) {
    Ini("[View]\r\nWhatsNew=No\r\n" + ini);
    os.cursor = {300, 200};
    return StartAndSettle();
  }
  // The captions of the menu opened last, or empty when none opened.
  std::vector<std::string> LastPopup(size_t before) const {
    // The count taken before the action tells a new popup apart from earlier ones.
    return app.popups.size() > before ? app.popups.back().captions : std::vector<std::string>{};
  }
};

TEST_F(Tray, EachButtonOpensWhatItShouldWhereThePointerIs) {
  const std::vector<std::string> trayMenu = {" Stavlo           ", " Выключить", "-", " Справка", "-",
                                             " Выход"};
  // Only a right button up opens the tray menu. A left button down opens the launch menu when
  // MenuInTray is on, even if the launcher is switched off, but shows a notice instead while the
  // options window is open.
  struct Case {
    const char* what;
    const char* ini;
    bool switchedOff;
    bool optionsShown;
    bool down;  // mouse down, else up
    fw::MouseButton button;
    const char* opens;  // "tray", "launch", "notice" or "" for nothing
  } cases[] = {
      {"right button up", "", false, false, false, fw::MouseButton::Right, "tray"},
      {"right button up, options window open", "", false, true, false, fw::MouseButton::Right, "tray"},
      {"right button down", "", false, false, true, fw::MouseButton::Right, ""},
      {"left button down, box unticked", "", false, false, true, fw::MouseButton::Left, ""},
      {"left button down, box ticked", "[MenuInTray]\r\nOn=Yes\r\n", false, false, true,
       fw::MouseButton::Left, "launch"},
      {"left button down, launcher switched off", "[MenuInTray]\r\nOn=Yes\r\n", true, false, true,
       fw::MouseButton::Left, "launch"},
      {"left button down, options window open", "[MenuInTray]\r\nOn=Yes\r\n", false, true, true,
       fw::MouseButton::Left, "notice"},
      {"left button up, box ticked", "[MenuInTray]\r\nOn=Yes\r\n", false, false, false,
       fw::MouseButton::Left, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMainForm& f = Run(c.ini);
    // Switching the launcher off renames the tray menu's second item to " Включить".
    if (c.switchedOff) f.EnableMenuItem->Click();
    if (c.optionsShown) f.TrayIcon.OnDblClick();
    app.Advance(5000);  // past the switch's balloon
    // The counts taken before the mouse event let the assertions see only what this event opened.
    const size_t popups = app.popups.size(), boxes = dialogs.shown.size(), fronts = app.foregroundLog.size();
    if (c.down)
      f.TrayIcon.OnMouseDown(c.button);
    else
      f.TrayIcon.OnMouseUp(c.button);
    const std::string opens = c.opens;
    if (opens == "tray" || opens == "launch") {
      ASSERT_EQ(app.popups.size(), popups + 1);
      if (opens == "tray") {
        std::vector<std::string> wanted = trayMenu;
        if (c.switchedOff) wanted[1] = " Включить";
        EXPECT_EQ(LastPopup(popups), wanted);
      } else {
        // The launch menu is recognised by its last item, " Отмена".
        EXPECT_EQ(LastPopup(popups).back(), " Отмена");
      }
      // At the pointer itself, not shifted as the gesture's menu is.
      EXPECT_EQ(app.popups.back().at.x, 300);
      EXPECT_EQ(app.popups.back().at.y, 200);
      EXPECT_EQ(app.foregroundLog.size(), fronts + 1) << "the window is made foreground first";
      EXPECT_EQ(app.popups.back().module, "WhiteBlue") << "drawn by the theme's module";
    } else {
      EXPECT_EQ(app.popups.size(), popups);
    }
    if (opens == "notice") {
      ASSERT_EQ(dialogs.shown.size(), boxes + 1);
      EXPECT_EQ(dialogs.shown.back().text,
                "Внимание! Меню запуска программ отображается только после закрытия окна настроек "
                "Stavlo.");
      EXPECT_EQ(dialogs.shown.back().kind, fw::MsgKind::Information);
    } else {
      EXPECT_EQ(dialogs.shown.size(), boxes);
    }
    // The form is dropped so that the next case's Run starts a fresh app.
    form.reset();
  }
}

TEST_F(Tray, DoubleClickAndTheFirstItemShowTheOptionsWindow) {
  TMainForm& f = Run("");
  ASSERT_FALSE(f.Form.Visible());
  f.TrayIcon.OnDblClick();
  EXPECT_TRUE(f.Form.Visible());
  EXPECT_TRUE(f.OptionsWindowShown);
  f.Form.Hide();
  // Hiding the form must also clear OptionsWindowShown.
  ASSERT_FALSE(f.OptionsWindowShown);
  // The hook picks ShowMenuItem from the next popup, which should show the form again; it is
  // cleared afterwards so later popups are not answered automatically.
  app.onPopup = [](fw::PopupMenu& menu) { return menu.Items.Find("ShowMenuItem"); };
  f.TrayIcon.OnMouseUp(fw::MouseButton::Right);
  app.onPopup = nullptr;
  EXPECT_TRUE(f.Form.Visible());
}

}  // namespace
