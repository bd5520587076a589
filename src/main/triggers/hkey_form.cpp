#include "main/triggers/hkey_form.h"

#include "main/store/link_dialogs.h"

THKeyForm::THKeyForm(fw::Application& app)
    : Form(app, "THKeyForm"),
      HKLabel(&Form, "HKLabel"),
      OperLabel(&Form, "OperLabel"),
      HotkeyEdit(&Form, "HotkeyEdit"),
      Bevel(&Form, "Bevel"),
      OkBtn(&Form, "OkBtn"),
      CancelBtn(&Form, "CancelBtn"),
      app_(app) {
  Form.SetCaption(" Задать горячие клавиши");
  Form.SetBounds({0, 0, 373, 142});
  Form.FixedSize = true;
  Form.SystemMenuOnly = true;
  HKLabel.SetCaption("Комбинация клавиш для");
  HKLabel.SetBounds({12, 8, 340, 15});
  OperLabel.Bold = true;
  OperLabel.SetBounds({12, 25, 340, 15});
  HotkeyEdit.SetBounds({12, 44, 341, 21});
  Bevel.SetBounds({12, 73, 341, 2});
  OkBtn.SetCaption("Задать");
  // Enter in the field presses it.
  OkBtn.Default = true;
  OkBtn.SetEnabled(false);
  OkBtn.SetBounds({197, 82, 75, 25});
  CancelBtn.SetCaption("Отмена");
  CancelBtn.SetBounds({278, 82, 75, 25});

  Form.OnActivate = [this] { FormActivate(); };
  HotkeyEdit.OnChange = [this] { HotkeyEditChange(); };
  OkBtn.OnClick = [this] { OkBtnClick(); };
  CancelBtn.OnClick = [this] { Form.Close(); };
}

// Also after an error box: the field shows the stored text again.
void THKeyForm::FormActivate() { PostToOptionsWindow(app_, "openhkey"); }

void THKeyForm::HotkeyEditChange() { OkBtn.SetEnabled(true); }

// The dialog stays open; the options window closes it when the key is taken.
void THKeyForm::OkBtnClick() { PostToOptionsWindow(app_, "addhkey"); }
