// Escape and Enter as the backend's loops hand them to a form: Escape is a
// modal form's close box, and does nothing in the options window, which has
// no cancel and whose OK saves.
#include <windows.h>

#include <gtest/gtest.h>

#include "framework/controls.h"
#include "framework/form.h"
#include "framework/win32/win32_application.h"
#include "framework/win32/win32_platform.h"

namespace {

using win32::WindowOf;

// A form with a text box that has the keyboard and a default OK button.
struct KeyForm {
  KeyForm(fw::Application& app, const char* cls) : form(app, cls), edit(&form, "edit"), ok(&form, "ok") {
    form.SetBounds({100, 100, 300, 160});
    edit.SetBounds({10, 10, 200, 21});
    ok.SetBounds({10, 50, 75, 25});
    ok.SetCaption("OK");
    ok.Default = true;
    ok.OnClick = [this] { ++okClicks; };
    form.OnClose = [this] { ++closes; };
    form.Realize();
  }
  fw::Form form;
  fw::Edit edit;
  fw::Button ok;
  int okClicks = 0, closes = 0;
};

struct DialogKeys : ::testing::Test {
  win32::Win32Platform platform{nullptr};
  fw::Application& app = platform.Get().app;
  void TearDown() override { app.MainForm = nullptr; }
};

TEST_F(DialogKeys, EscapeInTheOptionsWindowNeitherClicksOkNorHidesIt) {
  KeyForm options(app, "StavloEscapeOptionsTest");
  app.MainForm = &options.form;
  options.form.Show();
  HWND window = WindowOf(options.form);
  struct Case {
    const char* what;
    UINT msg;
    WPARAM wp;
    bool toEdit;  // a key in the text box, through the loop's dialog keys
    int okClicks;
  } cases[] = {
      {"Escape in the text box", WM_KEYDOWN, VK_ESCAPE, true, 0},
      {"the cancel command", WM_COMMAND, IDCANCEL, false, 0},
      // The same way in, Enter does reach the form: it clicks OK.
      {"Enter in the text box", WM_KEYDOWN, VK_RETURN, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    options.okClicks = options.closes = 0;
    SetFocus(WindowOf(options.edit));
    ASSERT_TRUE(PostMessageW(c.toEdit ? WindowOf(options.edit) : window, c.msg, c.wp, 1));
    app.ProcessMessages();
    EXPECT_EQ(options.okClicks, c.okClicks);
    EXPECT_EQ(options.closes, 0);
    EXPECT_TRUE(options.form.Visible());
    EXPECT_TRUE(IsWindowVisible(window));
  }
}

TEST_F(DialogKeys, EscapeClosesAModalFormWithoutClickingOk) {
  KeyForm owner(app, "StavloEscapeOwnerTest");
  app.MainForm = &owner.form;
  owner.form.Show();
  KeyForm dialog(app, "StavloEscapeModalTest");
  dialog.form.OnActivate = [&] {
    dialog.edit.SetFocus();
    PostMessageW(WindowOf(dialog.edit), WM_KEYDOWN, VK_ESCAPE, 1);
  };
  EXPECT_EQ(dialog.form.ShowModal(), fw::Form::kModalCancel);
  EXPECT_EQ(dialog.okClicks, 0);
  EXPECT_EQ(dialog.closes, 1);
  EXPECT_FALSE(IsWindowVisible(WindowOf(dialog.form)));
  EXPECT_EQ(owner.okClicks, 0);
  EXPECT_TRUE(owner.form.Visible());
}

}  // namespace
