/*
 * Implements the control models: each control puts itself into its parent's child list when built
 * and takes itself out when destroyed, and every setter stores its state and then calls Changed.
 * Changed reports the control to the application only when the root of its parent chain is a
 * realized form. The *FromUser entry points call the same setters and then fire the matching
 * event, so the setters alone raise no events. List controls clamp out-of-range selections to -1,
 * and ListView keeps its selection on the same item across inserts and deletes.
 */
#include "framework/controls.h"

#include <algorithm>

#include "framework/application.h"
#include "framework/form.h"
#include "framework/menu.h"

namespace fw {

Control::Control(Control* parent, ControlKind kind, std::string name)
    : parent_(parent), kind_(kind), name_(std::move(name)) {
  // The parent keeps only a raw pointer, and ~Control removes it again, so the list never holds a
  // destroyed child.
  if (parent_) parent_->children_.push_back(this);
}

Control::~Control() {
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

Form* Control::OwnerForm() {
  Control* c = this;
  while (c->parent_) c = c->parent_;
  // When the root of the chain is not a Form, there is no owner. Changed, SetFocus and Focused
  // then do nothing, and ScreenPoint returns the client point unchanged.
  return c->kind_ == ControlKind::Form ? static_cast<Form*>(c) : nullptr;
}

void Control::Changed() {
  Form* form = OwnerForm();
  // Before the form is realized, nothing is reported and the change stays in the model.
  if (form && form->Realized()) form->App().ControlChanged(*this);
}

void Control::SetCaption(const std::string& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  Changed();
}

void Control::SetBounds(const Rect& bounds) {
  // Unlike the other setters, this reports even when the bounds are unchanged.
  bounds_ = bounds;
  Changed();
}

void Control::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Changed();
  // Runs after Changed, so a form's OnShow or OnHide runs once the change has been reported.
  OnVisibilityChanged();
}

void Control::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Changed();
}

void Control::SetFocus() {
  Form* form = OwnerForm();
  if (form && form->Realized()) form->App().FocusControl(*this);
}

bool Control::Focused() const {
  Form* form = const_cast<Control*>(this)->OwnerForm();
  return form && form->Realized() && form->App().IsFocused(*this);
}

Point Control::ScreenPoint(Point client) {
  Form* form = OwnerForm();
  // This is not gated on Realized, so the application maps the point whether or not a window
  // exists.
  return form ? form->App().ScreenPointOf(*this, client) : client;
}

bool Control::ShortCutFromUser(const std::string& text) {
  // Checks this control first and then each parent, so the nearest menu holding a matching
  // shortcut wins.
  for (Control* c = this; c; c = c->Parent()) {
    if (!c->ContextMenu) continue;
    if (MenuItem* item = c->ContextMenu->Items.FindShortCut(text)) {
      item->Click();
      return true;
    }
  }
  return false;
}

void Label::SetPicture(std::optional<Image> picture) {
  Picture = std::move(picture);
  Changed();
}

void Label::Click() {
  if (OnClick) OnClick();
}

void Button::Click() {
  if (DropDown) {
    // The menu opens at the button's bottom-left corner: client point (0, height) mapped to the
    // screen. OnClick does not run.
    DropDown->Popup(ScreenPoint({0, Bounds().height}));
    return;
  }
  if (OnClick) OnClick();
}

void Edit::ChangeFromUser(const std::string& text) {
  // Unchanged text sets nothing and fires no OnChange.
  if (text == Text()) return;
  SetText(text);
  if (OnChange) OnChange();
}

void CheckBox::SetChecked(bool checked) {
  if (checked_ == checked) return;
  checked_ = checked;
  Changed();
}

void CheckBox::ClickFromUser() {
  SetChecked(!checked_);
  if (OnClick) OnClick();
}

void ComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // The old index may not fit the new list, so the selection is cleared.
  itemIndex_ = -1;
  Changed();
}

void ComboBox::SetItemIndex(int index) {
  // With 3 items, an index of 3 or -5 becomes -1, meaning no selection.
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  if (itemIndex_ == index) return;
  itemIndex_ = index;
  Changed();
}

void ComboBox::SelectFromUser(int index) {
  SetItemIndex(index);
  if (OnChange) OnChange();
}

void ListBox::SetItems(std::vector<Item> items) {
  items_ = std::move(items);
  itemIndex_ = -1;
  Changed();
}

void ListBox::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  if (itemIndex_ == index) return;
  itemIndex_ = index;
  Changed();
}

void ListBox::ClickFromUser(int index) {
  SetItemIndex(index);
  if (OnClick) OnClick();
}

void TabControl::AddTab(Panel& page) {
  tabs_.push_back(&page);
  // A page is shown only when it lands at the current tab index; with tabIndex_ 0, the first page
  // added shows and later ones are hidden.
  page.SetVisible(tabs_.size() - 1 == static_cast<size_t>(tabIndex_));
  Changed();
}

void TabControl::SetTabIndex(int index) {
  // An out-of-range index leaves the selection as it is, while the list controls clear theirs.
  if (index < 0 || index >= TabCount()) return;
  tabIndex_ = index;
  for (int i = 0; i < TabCount(); ++i) tabs_[i]->SetVisible(i == index);
  Changed();
}

void ListView::Insert(int index, Item item) {
  // An out-of-range index appends: with Count 3, index 7 inserts at 3.
  if (index < 0 || index > Count()) index = Count();
  items_.insert(items_.begin() + index, std::move(item));
  // Keeps the same item selected: with selection 2, inserting at 1 makes it 3. A selection of -1
  // never passes this test for an index of 0 or more.
  if (itemIndex_ >= index) ++itemIndex_;
  Changed();
}

void ListView::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  // Deleting the selected item clears the selection, and deleting one before it shifts it down:
  // with selection 4, deleting 1 makes it 3.
  if (itemIndex_ == index) itemIndex_ = -1;
  else if (itemIndex_ > index) --itemIndex_;
  Changed();
}

void ListView::SetItemIndex(int index) {
  // Reports even when the index stays the same.
  itemIndex_ = index >= 0 && index < Count() ? index : -1;
  Changed();
}

}  // namespace fw
