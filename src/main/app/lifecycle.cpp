// Start-up, showing and hiding the options window, switching the launcher off
// and on, and shutdown.
#include "framework/guard.h"
#include "framework/system_codes.h"
#include "main/main_form.h"
#include "main/menu/menu_images.h"

namespace {
constexpr char kOn[] = " Выключить";
constexpr char kOff[] = " Включить";
}  // namespace

bool TMainForm::LauncherOn() const { return EnableMenuItem->Caption == kOn; }

void TMainForm::FormCreate() {
  FinishInterruptedSave();
  fw::Guarded([&] {
    TrayIcon.SetImageIndex(kLauncherOnImage);
    if (ReadIniValue("View", "Logo", "Yes") == "Yes") CallCompanion("ShowZastForm");
    SetHook(1);
    IconFromShortcut = true;
    OptionsWindowShown = true;
    HideTimer.SetEnabled(true);
    LoadSettings();

    const std::string data = ProgramFolder() + "Data\\";
    if (os.FileExists(data + "links.dat")) LoadLinks();
    if (os.FileExists(data + "folders.dat")) LoadFolders();
    if (os.FileExists(data + "comp.dat")) {
      ComponentTree.Clear();
      LoadComponents();
    }

    if (ReadIniValue("View", "WhatsNew", "Yes") == "Yes") {
      CallCompanion("ShowNewForm");
      WriteIniValue("View", "WhatsNew", "No");
    }
  });
}

void TMainForm::HideTimerTimer() {
  RebuildMenuAfter([&] {
    HideTimer.SetEnabled(false);
    Form.Hide();
    os.MouseEvent(fw::kMouseEventLeftUp, 5000, 5000, 0, 0);
    app.Delay(300);
    RegisterComponentHotKeys();
    ShowPage(ItemsPage);
    if (ChkCheck.Checked()) LinkCheck();
    TrayIcon.ShowBalloon({"Stavlo", "Stavlo запущен", fw::BalloonIcon::Info, 10});
    app.Delay(2300);
    TrayIcon.HideBalloon();
    OptionsWindowShown = false;
    Form.DisableCloseCommand();
  });
}

void TMainForm::FormShow() {
  OKBtn.SetFocus();
  wndBox.SetItemIndex(0);
  OptionsWindowShown = true;
}

void TMainForm::FormHide() {
  SaveSettingsOnHide();
  LinksTree.FullCollapse();
  ComponentTree.FullExpand();
  OptionsWindowShown = false;
}

void TMainForm::OKBtnClick() {
  // An error in saving is reported by the application; the menu is rebuilt anyway.
  RebuildMenuAfter([&] {
    SaveAll();
    ShowPage(ItemsPage);
    Form.Hide();
  });
}

void TMainForm::ConfirmExit() {
  fw::Guarded([&] {
    if (dialogs.Confirm("Вы действительно хотите завершить работу Stavlo?", "Stavlo")) Form.Close();
  });
}

void TMainForm::FormClose() {
  // Icons still on their way are not waited for.
  linkIcons.ForgetAll();
  fw::Guarded([&] { SetHook(0); });
}

void TMainForm::FormDestroy() {
  fw::Guarded([&] { SetHook(0); });
}

void TMainForm::EnableMenuItemClick() {
  fw::Guarded([&] {
    if (EnableMenuItem->Caption == kOn) {
      EnableMenuItem->Caption = kOff;
      TrayIcon.SetImageIndex(kLauncherOffImage);
      TrayIcon.ShowBalloon({"Stavlo", "Stavlo остановлен", fw::BalloonIcon::Warning, 10});
    } else {
      EnableMenuItem->Caption = kOn;
      TrayIcon.SetImageIndex(kLauncherOnImage);
      TrayIcon.ShowBalloon({"Stavlo", "Stavlo запущен", fw::BalloonIcon::Info, 10});
    }
    app.Delay(3000);
    TrayIcon.HideBalloon();
  });
}

void TMainForm::ShowOptionsWindow() {
  Form.Show();
  Form.BringToForeground();
}
