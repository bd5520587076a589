/*
 * Picks the backend adapter for a control by its kind and casts the generic control to the model
 * type that kind stands for. Each adapter keeps a reference to that model.
 */
#include "framework/win32/control_adapter.h"

namespace win32 {

std::unique_ptr<ControlAdapter> MakeControlAdapter(fw::Control& c) {
  switch (c.Kind()) {
    case fw::ControlKind::Form:
    case fw::ControlKind::Panel: return nullptr;
    // The static_cast holds only if Kind() names the control's real class.
    case fw::ControlKind::GroupBox: return MakeGroupBoxAdapter(static_cast<fw::GroupBox&>(c));
    case fw::ControlKind::Label: return MakeLabelAdapter(static_cast<fw::Label&>(c));
    case fw::ControlKind::Button: return MakeButtonAdapter(static_cast<fw::Button&>(c));
    case fw::ControlKind::CheckBox: return MakeCheckBoxAdapter(static_cast<fw::CheckBox&>(c));
    case fw::ControlKind::ComboBox: return MakeComboBoxAdapter(static_cast<fw::ComboBox&>(c));
    case fw::ControlKind::Edit: return MakeEditAdapter(static_cast<fw::Edit&>(c));
    case fw::ControlKind::ListBox: return MakeListBoxAdapter(static_cast<fw::ListBox&>(c));
    case fw::ControlKind::TabControl: return MakeTabControlAdapter(static_cast<fw::TabControl&>(c));
    case fw::ControlKind::TreeView: return MakeTreeViewAdapter(static_cast<fw::TreeView&>(c));
    case fw::ControlKind::ListView: return MakeListViewAdapter(static_cast<fw::ListView&>(c));
  }
  // Reached only if Kind() returns a value none of the cases name; the result is then null, as for
  // a control with no window.
  return nullptr;
}

}  // namespace win32
