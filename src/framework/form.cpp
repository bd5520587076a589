/*
 * A form runs its lifecycle through the Application. Realize asks it once to create the window,
 * and the destructor asks it to destroy a realized one. ShowModal makes the form the application's
 * modal form and lets the application run the modal loop. Afterwards it restores the outer modal
 * form and hides this one, even when the loop throws. Visibility changes turn into OnShow and
 * OnHide.
 */
#include "framework/form.h"

#include "framework/application.h"
#include "framework/guard.h"

namespace fw {

Form::Form(Application& app, std::string className)
    : Control(nullptr, ControlKind::Form, className), app_(app), className_(std::move(className)) {
  // Forms start hidden; OnHide is still empty here, so nothing fires.
  SetVisible(false);
}

Form::~Form() {
  if (realized_) app_.DestroyForm(*this);
}

void Form::Realize() {
  if (realized_) return;
  app_.RealizeForm(*this);
  realized_ = true;
}

void Form::OnVisibilityChanged() {
  if (Visible()) {
    if (OnShow) OnShow();
  } else {
    if (OnHide) OnHide();
  }
}

void Form::Close() {
  if (modal_) {
    // A modal form is only put away; whoever showed it destroys it.
    if (modalResult_ != 0) return;
    if (OnClose) OnClose();
    EndModal(kModalCancel);
    return;
  }
  // A second Close on a non-modal form does nothing, so OnClose runs at most once.
  if (closing_) return;
  closing_ = true;
  if (OnClose) OnClose();
  if (app_.MainForm == this) app_.Terminate();
}

int Form::ShowModal() {
  if (modal_) return 0;
  modal_ = true;
  modalResult_ = 0;
  // Saved so that nested ShowModal calls unwind to the form below.
  Form* outer = app_.ModalForm;
  app_.ModalForm = this;
  Finally(
      [&] {
        Realize();
        app_.RunModal(*this);
      },
      [&] {
        app_.ModalForm = outer;
        modal_ = false;
        Hide();
      });
  return modalResult_;
}

void Form::EndModal(int result) {
  // The first result wins, and 0 becomes kModalCancel because a result of 0 means the form is
  // still running.
  if (modal_ && modalResult_ == 0) modalResult_ = result ? result : kModalCancel;
  app_.WakeUpLoop();
}

void Form::ActivateFromUser() {
  if (OnActivate) OnActivate();
}

void Form::DisableCloseCommand() {
  closeDisabled_ = true;
  if (realized_) app_.DisableCloseCommand(*this);
}

void Form::BringToForeground() {
  if (realized_) app_.BringToForeground(*this);
}

void Form::Minimize() {
  if (realized_) app_.MinimizeForm(*this);
}

}  // namespace fw
