// Start-up, showing and hiding the options window, switching the launcher off
// and on, and shutdown.
#include "framework/guard.h"
#include "framework/system_codes.h"
#include "main/main_form.h"
#include "main/menu/menu_images.h"

namespace {
constexpr char kOn[] = " Выключить";
constexpr char kOff[] = " Включить";
// A button held down through the start (a click that started the program)
// is let go far from anything it could drag, then given time to arrive.
constexpr int kReleaseAt = 5000;
constexpr uint32_t kAfterReleaseMs = 300;
// How long the balloons saying the launcher runs, or was switched on or off,
// stay up.
constexpr uint32_t kStartedBalloonMs = 2300;
constexpr uint32_t kOnOffBalloonMs = 3000;
}  // namespace

bool TMainForm::LauncherOn() const { return EnableMenuItem->Caption == kOn; }

void TMainForm::FormCreate() {
  FinishInterruptedSave();
  fw::Guarded([&] {
    TrayIcon.SetImageIndex(kLauncherOnImage);
    if (settings.SplashAtStart()) CallCompanion("ShowZastForm");
    SetHook(1);
    IconFromShortcut = true;
    OptionsWindowShown = true;
    HideTimer.SetEnabled(true);
    LoadKeptFiles();

    if (settings.WhatsNewDue()) {
      CallCompanion("ShowNewForm");
      settings.WhatsNewShown();
    }
  });
}

void TMainForm::HideTimerTimer() {
  deferredStepRunning_ = true;
  fw::Finally([&] { DeferredStartStep(); }, [&] { deferredStepRunning_ = false; });
}

void TMainForm::DeferredStartStep() {
  RebuildMenuAfter([&] {
    HideTimer.SetEnabled(false);
    Form.Hide();
    os.MouseEvent(fw::kMouseEventLeftUp, kReleaseAt, kReleaseAt, 0, 0);
    app.Delay(kAfterReleaseMs);
    RegisterComponentHotKeys();
    ShowPage(ItemsPage);
    // The check asks on worker threads; its result is applied after this step.
    if (ChkCheck.Checked()) StartLinkCheck();
    TrayIcon.ShowBalloon({"Stavlo", "Stavlo запущен", fw::BalloonIcon::Info, 10});
    app.Delay(kStartedBalloonMs);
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
  backups.ChangesDone();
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
  // Icons and the link check still on their way are not waited for.
  linkIcons.ForgetAll();
  StopLinkCheck();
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
    app.Delay(kOnOffBalloonMs);
    TrayIcon.HideBalloon();
  });
}

void TMainForm::ShowOptionsWindow() {
  Form.Show();
  Form.BringToForeground();
}
