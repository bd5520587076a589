#pragma once
// Menus as item trees: the popup menus and the options window's menu bar.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/peer.h"
#include "framework/types.h"

namespace fw {

class Application;
class ImageList;

class Canvas;
class MenuItem;

// Owner-draw state flags of an item, as the system hands them over.
constexpr unsigned kOdsSelected = 0x0001;
constexpr unsigned kOdsGrayed = 0x0002;
constexpr unsigned kOdsDisabled = 0x0004;
constexpr unsigned kOdsChecked = 0x0008;

// DrawText flags the drawing of items uses.
constexpr unsigned kDtSingleLine = 0x0020;
constexpr unsigned kDtEndEllipsis = 0x8000;

// The widest a menu item may be on a work area of this width: half of it, so
// a long caption never makes a menu wider than the screen; it is shortened.
constexpr int MenuItemWidthLimit(int workAreaWidth) { return workAreaWidth / 2; }

struct MeasureItemArgs {
  const MenuItem& item;
  int width;   // in: the menu's own measurement; out: what the item takes
  int height;
  int maxWidth = 0;  // the widest it may be (0: no limit); wider captions are shortened
  bool barVisible = false;
  bool defaultMeasure = true;
  int dpi = 96;  // of the monitor the menu opens on: item metrics scale with it
};

struct DrawItemArgs {
  const MenuItem& item;
  const ImageList* images;  // the menu's
  Canvas& canvas;
  Rect rect;
  unsigned state = 0;  // kOds* flags
  bool barVisible = false;
  bool defaultDraw = true;
  int dpi = 96;  // as in MeasureItemArgs; icons are drawn SmallIconSize(dpi) square
  // Drawn dim, in the caption's font, just before and after it: a search
  // result's group ("Игры › ") and why it was found. Empty in menus.
  std::string dimBefore{}, dimAfter{};
};

// What an owner-drawn menu is drawn with: the two events asked for each item.
struct DrawModule {
  std::string name;
  std::function<void(MeasureItemArgs&)> OnMeasureItem;
  std::function<void(DrawItemArgs&)> OnDrawItem;
};

// Whether a character typed in an open menu starts a search: a letter or a
// digit, or a key that is a Russian letter on the other layout ("[", ";", ",").
bool IsSearchCharacter(char32_t c);

class MenuItem {
 public:
  MenuItem() = default;
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  std::string Caption;
  std::string Name;
  std::string Hint;
  std::string ShortCut;  // display text such as "F1"
  int ImageIndex = -1;
  bool Enabled = true;
  bool Visible = true;
  bool Checked = false;
  std::function<void()> OnClick;

  bool IsSeparator() const { return Caption == "-"; }
  MenuItem& Add(const std::string& caption, std::function<void()> onClick = {});
  MenuItem& AddSeparator() { return Add("-"); }
  // Inserts before position index (at the end when index is out of range).
  MenuItem& Insert(int index, const std::string& caption, std::function<void()> onClick = {});
  // Moves the item at from so that it stands at position to.
  void Move(int from, int to);
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  MenuItem& Item(int index) { return *items_.at(index); }
  const MenuItem& Item(int index) const { return *items_.at(index); }
  MenuItem* Find(const std::string& name);
  // The first visible, enabled item whose ShortCut reads text ("F1"), or null.
  MenuItem* FindShortCut(const std::string& text);
  // Runs OnClick as a user's choice would.
  void Click();

 private:
  std::vector<std::unique_ptr<MenuItem>> items_;
};

class PopupMenu {
 public:
  explicit PopupMenu(Application& app) : app_(app) {}
  MenuItem Items;
  ImageList* Images = nullptr;
  const DrawModule* Module = nullptr;  // null: drawn by the system
  // Runs before the menu opens (enabling its items).
  std::function<void()> OnPopup;
  // A menu popped up often and large: the backend keeps the system menu it
  // made, with its items measured, and makes it again only when the items,
  // the module or the screen's room have changed.
  bool KeepBuilt = false;
  std::unique_ptr<Peer> peer;  // the backend's
  // When set, a letter or digit typed at any level of the open menu closes it,
  // and this runs once it has closed, with the character and the item whose
  // submenu it was typed in (Items for the menu itself).
  std::function<void(char32_t typed, const MenuItem& level)> OnTyped;
  // Shows the menu with its top-left corner at a screen point and returns when
  // it has closed; the chosen item's OnClick, or OnTyped, runs after that.
  void Popup(Point screen);
  // The backend's, while the menu is open: a character typed at that level
  // closes it for OnTyped. False when the character opens no search.
  bool CloseForTyping(char32_t typed, const MenuItem& level);
  // The backend's, as TrackPopup returns: the menu closed for OnTyped.
  bool ClosedForTyping() const { return typed_ != 0; }
  // Where the last Popup showed the menu.
  Point PoppedAt() const { return poppedAt_; }

 private:
  Application& app_;
  Point poppedAt_{};
  char32_t typed_ = 0;
  const MenuItem* typedAt_ = nullptr;
};

}  // namespace fw
