#pragma once
// The rename and properties dialogs of the links tree: made when opened,
// shown modally over the options window, destroyed when closed. They only
// post their registered messages; the options window fills them and carries
// out the change.
#include "framework/application.h"
#include "framework/controls.h"
#include "framework/form.h"

class TRenameForm {
 public:
  explicit TRenameForm(fw::Application& app);
  TRenameForm(const TRenameForm&) = delete;
  TRenameForm& operator=(const TRenameForm&) = delete;

  fw::Form Form;
  fw::Label RenameLabel, NameLabel, ToLabel;
  fw::Edit NewNameEdit;
  fw::Button OkBtn, CancelBtn;

 private:
  fw::Application& app_;
};

class TPropForm {
 public:
  explicit TPropForm(fw::Application& app);
  TPropForm(const TPropForm&) = delete;
  TPropForm& operator=(const TPropForm&) = delete;

  fw::Form Form;
  fw::Label Image, sImage, NameLabel, ObjLabel, FoldLabel, CmdLabel, WndLabel;
  fw::Edit ObjEdit, FoldEdit, CmdEdit;
  fw::ComboBox wndBox;
  fw::GroupBox Bevel;
  fw::Button IconBtn, ApplyBtn, CancelBtn, OKBtn;

 private:
  fw::Application& app_;
};

// Posts a registered message to the options window, both parameters 0.
void PostToOptionsWindow(fw::Application& app, const char* name);
