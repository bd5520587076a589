#pragma once
// The backend's side of one child control: how its window is made, how the
// model is mirrored into it, and how the window's notifications become the
// model's events. The form's window procedure only routes to it; what all
// controls share (place, caption, state, hint, fonts) stays with the form.
#include <windows.h>

#include <memory>

#include "framework/controls.h"
#include "framework/image_list.h"
#include "framework/tree_view.h"

namespace win32 {

struct FormPeer;

class ControlAdapter {
 public:
  virtual ~ControlAdapter() = default;

  struct WindowClass {
    const wchar_t* name;
    DWORD style;  // besides WS_CHILD
    DWORD exStyle;
  };
  virtual WindowClass Class() const = 0;
  // Once, right after the window is made.
  virtual void Created(FormPeer&, HWND) {}
  // What the kind adds to the form's sync of place, caption, state and hint.
  virtual void Sync(FormPeer&, HWND) {}
  // False where the window's text is not the caption (its items are).
  virtual bool ShowsCaption() const { return true; }

  // WM_COMMAND and WM_NOTIFY from the window; false leaves them to the system.
  virtual bool Command(HWND, UINT /*code*/) { return false; }
  virtual bool Notify(FormPeer&, const NMHDR&, LRESULT& /*result*/) { return false; }
  // WM_DRAWITEM of an owner-drawn window.
  virtual void Draw(FormPeer&, const DRAWITEMSTRUCT&) {}
  // WM_CONTEXTMENU: true when the control opened its own menu.
  virtual bool ContextMenu(FormPeer&, HWND, LPARAM) { return false; }
  // Mouse messages while the control holds the form's capture (FormPeer::mouseOwner).
  virtual bool Mouse(FormPeer&, UINT /*msg*/) { return false; }
  // Enter in the form: a default button clicks; true when it did.
  virtual bool PressDefault() { return false; }

  // Blue, underlined and with the hand cursor.
  virtual bool Link() const { return false; }
  // A frame, placed under the controls it frames.
  virtual bool Frames() const { return false; }
  // Its pages' controls take its body's colour.
  virtual bool HoldsPages() const { return false; }
  virtual bool Shows(const fw::ImageList&) const { return false; }
  // The form moved to a monitor of another DPI; the new fonts are set already.
  virtual void DpiChanged(FormPeer&, HWND) {}
  // The form's tooltip is about to show a hint for the window.
  virtual void HintAdded(HWND) {}
};

// The one table from a control's kind to its adapter: null for the form and
// for a panel, which has no window of its own.
std::unique_ptr<ControlAdapter> MakeControlAdapter(fw::Control& control);

std::unique_ptr<ControlAdapter> MakeGroupBoxAdapter(fw::GroupBox& box);
std::unique_ptr<ControlAdapter> MakeButtonAdapter(fw::Button& button);
std::unique_ptr<ControlAdapter> MakeCheckBoxAdapter(fw::CheckBox& box);
std::unique_ptr<ControlAdapter> MakeLabelAdapter(fw::Label& label);
std::unique_ptr<ControlAdapter> MakeComboBoxAdapter(fw::ComboBox& box);
std::unique_ptr<ControlAdapter> MakeEditAdapter(fw::Edit& edit);
std::unique_ptr<ControlAdapter> MakeListBoxAdapter(fw::ListBox& list);
std::unique_ptr<ControlAdapter> MakeTabControlAdapter(fw::TabControl& tabs);
std::unique_ptr<ControlAdapter> MakeListViewAdapter(fw::ListView& list);
std::unique_ptr<ControlAdapter> MakeTreeViewAdapter(fw::TreeView& view);

}  // namespace win32
