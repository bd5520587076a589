#pragma once
// The hot key dialog: made when opened, shown modally over the options
// window, destroyed when closed. It only posts "openhkey" and "addhkey"; the
// options window fills it and judges what was typed.
#include "framework/application.h"
#include "framework/controls.h"
#include "framework/form.h"

class THKeyForm {
 public:
  explicit THKeyForm(fw::Application& app);
  THKeyForm(const THKeyForm&) = delete;
  THKeyForm& operator=(const THKeyForm&) = delete;

  fw::Form Form;
  fw::Label HKLabel, OperLabel;
  fw::Edit HotkeyEdit;
  fw::GroupBox Bevel;
  fw::Button OkBtn, CancelBtn;

 private:
  void FormActivate();
  void HotkeyEditChange();
  void OkBtnClick();
  fw::Application& app_;
};
