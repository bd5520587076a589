#pragma once
// Component models. A control holds its state whether or not a window exists
// for it; the backend mirrors changes into real controls and reports user input
// back through the *FromUser setters, which fire the events.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/image_list.h"
#include "framework/peer.h"
#include "framework/types.h"

namespace fw {

class Application;
class Form;
class ImageList;
class PopupMenu;

enum class ControlKind { Form, Panel, GroupBox, Label, Button, CheckBox, ComboBox, Edit, ListBox, TabControl, TreeView, ListView };

class Control {
 public:
  Control(Control* parent, ControlKind kind, std::string name);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  Control* Parent() const { return parent_; }
  const std::vector<Control*>& Children() const { return children_; }
  Form* OwnerForm();

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  const Rect& Bounds() const { return bounds_; }
  void SetBounds(const Rect& bounds);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  std::string Hint;

  void SetFocus();
  bool Focused() const;
  // A point of the control's client area on the screen.
  Point ScreenPoint(Point client);

  // The menu a right click opens over the control. Its items' shortcuts work
  // while the control has the keyboard.
  PopupMenu* ContextMenu = nullptr;
  // A key combination typed in the control, as shortcuts read ("Ctrl+G",
  // "Del"): the first enabled item with that shortcut in the context menu of
  // the control or of a parent runs. True when one ran.
  bool ShortCutFromUser(const std::string& text);

  // The backend's data for the control: the form's window and its tables, or a
  // child control's window.
  std::unique_ptr<Peer> peer;

 protected:
  void Changed();
  virtual void OnVisibilityChanged() {}

 private:
  Control* parent_;
  ControlKind kind_;
  std::string name_;
  std::vector<Control*> children_;
  std::string caption_;
  Rect bounds_;
  bool visible_ = true;
  bool enabled_ = true;
};

class Panel : public Control {
 public:
  Panel(Control* parent, std::string name) : Control(parent, ControlKind::Panel, std::move(name)) {}
};

class GroupBox : public Control {
 public:
  GroupBox(Control* parent, std::string name) : Control(parent, ControlKind::GroupBox, std::move(name)) {}
};

class Label : public Control {
 public:
  Label(Control* parent, std::string name) : Control(parent, ControlKind::Label, std::move(name)) {}
  // A page's title band: a dark gradient with the caption in white bold.
  bool Header = false;
  // Blue and underlined, with the hand cursor: clicking it runs OnClick.
  bool Link = false;
  // A picture in place of the caption, drawn to the label's size; a label
  // that is to show one has one (blank at first) before its window is made.
  std::optional<Image> Picture;
  void SetPicture(std::optional<Image> picture);
  bool Bold = false;
  std::function<void()> OnClick;
  void Click();
};

class Button : public Control {
 public:
  Button(Control* parent, std::string name) : Control(parent, ControlKind::Button, std::move(name)) {}
  std::function<void()> OnClick;
  bool Default = false;
  // A button that opens a menu below itself (drawn with an arrow) instead of
  // running OnClick.
  PopupMenu* DropDown = nullptr;
  // A click by the user or by code: runs OnClick, or opens the drop-down menu.
  void Click();
};

class CheckBox : public Control {
 public:
  CheckBox(Control* parent, std::string name) : Control(parent, ControlKind::CheckBox, std::move(name)) {}
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // The user toggled the box: state changes, then OnClick runs.
  void ClickFromUser();
  std::function<void()> OnClick;

 private:
  bool checked_ = false;
};

class ComboBox : public Control {
 public:
  ComboBox(Control* parent, std::string name) : Control(parent, ControlKind::ComboBox, std::move(name)) {}
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  // -1 when nothing is selected.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  void SelectFromUser(int index);
  std::function<void()> OnChange;

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
};

class Edit : public Control {
 public:
  Edit(Control* parent, std::string name) : Control(parent, ControlKind::Edit, std::move(name)) {}
  bool ReadOnly = false;
  bool MultiLine = false;
  // The longest text the user can type (0: the control's own limit).
  int MaxLength = 0;
  // The caption is the text; the backend reads the user's typing into it.
  const std::string& Text() const { return Caption(); }
  void SetText(const std::string& text) { SetCaption(text); }
  // The user changed the text: OnChange runs when it differs from before.
  void ChangeFromUser(const std::string& text);
  std::function<void()> OnChange;
};

class ListBox : public Control {
 public:
  ListBox(Control* parent, std::string name) : Control(parent, ControlKind::ListBox, std::move(name)) {}
  struct Item {
    std::string text;
    int imageIndex = -1;
  };
  const std::vector<Item>& Items() const { return items_; }
  void SetItems(std::vector<Item> items);
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  void ClickFromUser(int index);
  std::function<void()> OnClick;
  ImageList* Images = nullptr;

 private:
  std::vector<Item> items_;
  int itemIndex_ = -1;
};

// A read-only list in report style: the first column is the item's caption,
// the others its sub-items.
class ListView : public Control {
 public:
  ListView(Control* parent, std::string name) : Control(parent, ControlKind::ListView, std::move(name)) {}
  struct Column {
    std::string caption;
    int minWidth = 0;
  };
  struct Item {
    std::string caption;
    std::vector<std::string> subItems;
    int imageIndex = -1;
  };
  std::vector<Column> Columns;
  const ImageList* SmallImages = nullptr;

  const std::vector<Item>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  void Insert(int index, Item item);
  void Delete(int index);
  // -1 when nothing is selected.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  void SelectFromUser(int index) { itemIndex_ = index; }

 private:
  std::vector<Item> items_;
  int itemIndex_ = -1;
};

// Tabs over child panels: exactly the panel of the selected tab is visible.
class TabControl : public Control {
 public:
  TabControl(Control* parent, std::string name) : Control(parent, ControlKind::TabControl, std::move(name)) {}
  // The page must be a child of this control; its caption is the tab's text.
  void AddTab(Panel& page);
  int TabCount() const { return static_cast<int>(tabs_.size()); }
  Panel& Tab(int index) { return *tabs_.at(index); }
  int TabIndex() const { return tabIndex_; }
  void SetTabIndex(int index);

 private:
  std::vector<Panel*> tabs_;
  int tabIndex_ = 0;
};

}  // namespace fw
