/*
 * Builds the controls of the rename and properties dialogs in code, giving each its caption,
 * bounds and starting state, and wires their events. Neither dialog changes anything itself.
 * Activating the rename dialog, showing the properties dialog and pressing either apply button
 * each post a registered message through PostToOptionsWindow to the application's main form, which
 * fills the fields or carries out the change. Cancel only closes the form.
 */
#include "main/store/link_dialogs.h"

void PostToOptionsWindow(fw::Application& app, const char* name) {
  // With no main form the call does nothing, so the message is dropped rather than held for later.
  if (app.MainForm) app.Post(app.MainForm->Handle(), app.RegisterMessage(name), 0, 0);
}

TRenameForm::TRenameForm(fw::Application& app)
    : Form(app, "TRenameForm"),
      RenameLabel(&Form, "RenameLabel"),
      NameLabel(&Form, "NameLabel"),
      ToLabel(&Form, "ToLabel"),
      NewNameEdit(&Form, "NewNameEdit"),
      OkBtn(&Form, "OkBtn"),
      CancelBtn(&Form, "CancelBtn"),
      app_(app) {
  Form.SetCaption(" Переименовать");
  Form.SetBounds({0, 0, 333, 145});
  Form.FixedSize = true;
  Form.SystemMenuOnly = true;
  RenameLabel.SetCaption("Переименовать : ");
  RenameLabel.SetBounds({12, 12, 92, 15});
  NameLabel.Bold = true;
  NameLabel.SetBounds({104, 12, 205, 15});
  ToLabel.SetCaption("В :");
  ToLabel.SetBounds({12, 38, 24, 15});
  NewNameEdit.SetBounds({40, 35, 269, 21});
  NewNameEdit.MaxLength = 200;
  OkBtn.SetCaption("Применить");
  // Enter in the field presses it.
  OkBtn.Default = true;
  OkBtn.SetBounds({148, 72, 78, 25});
  // It starts disabled and is enabled by the first edit, even if the text is later typed back to
  // what it was.
  OkBtn.SetEnabled(false);
  CancelBtn.SetCaption("Отмена");
  CancelBtn.SetBounds({232, 72, 78, 25});

  // Sent when the dialog is activated, so the options window can fill NameLabel and the field.
  Form.OnActivate = [this] { PostToOptionsWindow(app_, "openrename"); };
  NewNameEdit.OnChange = [this] { OkBtn.SetEnabled(true); };
  OkBtn.OnClick = [this] { PostToOptionsWindow(app_, "rename"); };
  CancelBtn.OnClick = [this] { Form.Close(); };
}

TPropForm::TPropForm(fw::Application& app)
    : Form(app, "TPropForm"),
      Image(&Form, "Image"),
      sImage(&Form, "sImage"),
      NameLabel(&Form, "NameLabel"),
      ObjLabel(&Form, "ObjLabel"),
      FoldLabel(&Form, "FoldLabel"),
      CmdLabel(&Form, "CmdLabel"),
      WndLabel(&Form, "WndLabel"),
      ObjEdit(&Form, "ObjEdit"),
      FoldEdit(&Form, "FoldEdit"),
      CmdEdit(&Form, "CmdEdit"),
      wndBox(&Form, "wndBox"),
      Bevel(&Form, "Bevel"),
      IconBtn(&Form, "IconBtn"),
      ApplyBtn(&Form, "ApplyBtn"),
      CancelBtn(&Form, "CancelBtn"),
      OKBtn(&Form, "OKBtn"),
      app_(app) {
  Form.SetCaption("Свойства");
  Form.SetBounds({0, 0, 370, 350});
  Form.FixedSize = true;
  Form.AlwaysOnTop = true;
  Form.SystemMenuOnly = true;
  // Pictures from the start: the shortcut's icon comes with "openprop".
  Image.SetPicture(fw::Image{});
  Image.SetBounds({16, 14, 32, 32});
  sImage.SetPicture(fw::Image{});
  // It shares Image's top-left corner at 16 by 16 and starts hidden.
  sImage.SetBounds({16, 14, 16, 16});
  sImage.SetVisible(false);
  NameLabel.Bold = true;
  NameLabel.SetBounds({64, 22, 280, 15});
  Bevel.SetBounds({12, 56, 340, 2});
  // Each label sits 3 px below its field's top, and the rows are 34 px apart.
  struct Row {
    fw::Label& label;
    const char* caption;
    fw::Control& field;
    int top;
  } rows[] = {
      {ObjLabel, "Объект:", ObjEdit, 72},
      {FoldLabel, "Рабочая папка:", FoldEdit, 106},
      {CmdLabel, "Параметры:", CmdEdit, 140},
      {WndLabel, "Окно:", wndBox, 174},
  };
  for (Row& r : rows) {
    r.label.SetCaption(r.caption);
    r.label.SetBounds({16, r.top + 3, 90, 15});
    // Only wndBox is a combo box, so it gets 200 as its height; for example its bounds become
    // {110, 174, 240, 200}, while the edits get a height of 21.
    r.field.SetBounds({110, r.top, 240, r.field.Kind() == fw::ControlKind::ComboBox ? 200 : 21});
  }
  ObjEdit.ReadOnly = FoldEdit.ReadOnly = true;
  CmdEdit.Hint = "Параметры командной строки";
  // This is kMaxPath from the link editing code less its ending zero.
  CmdEdit.MaxLength = 259;
  wndBox.SetItems({"Обычный размер окна", "Свернутое в значок", "Развернутое во весь экран"});
  IconBtn.SetCaption("Сменить значок");
  IconBtn.SetBounds({16, 214, 110, 25});
  IconBtn.SetVisible(false);
  IconBtn.SetEnabled(false);
  ApplyBtn.SetCaption("Применить");
  ApplyBtn.Default = true;
  ApplyBtn.SetBounds({190, 282, 78, 25});
  // As in the rename dialog, applying stays off until the parameters or the window choice change.
  ApplyBtn.SetEnabled(false);
  CancelBtn.SetCaption("Отмена");
  CancelBtn.SetBounds({274, 282, 78, 25});
  // Outside what the dialog shows, and without an action.
  OKBtn.SetCaption("OK");
  OKBtn.SetBounds({400, 282, 75, 25});
  OKBtn.SetEnabled(false);

  Form.OnShow = [this] { PostToOptionsWindow(app_, "openprop"); };
  CmdEdit.OnChange = [this] { ApplyBtn.SetEnabled(true); };
  wndBox.OnChange = [this] { ApplyBtn.SetEnabled(true); };
  ApplyBtn.OnClick = [this] { PostToOptionsWindow(app_, "applyprop"); };
  CancelBtn.OnClick = [this] { Form.Close(); };
}
