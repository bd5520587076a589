#include "framework/win32/popup_menus.h"

#include <oleacc.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/dpi.h"
#include "framework/image_list.h"
#include "framework/menu_type_ahead.h"
#include "framework/win32/canvas.h"
#include "framework/win32/dpi.h"
#include "framework/win32/handles.h"
#include "framework/win32/images.h"
#include "framework/win32/win32_platform.h"

namespace win32 {
namespace {

constexpr UINT kFirstMenuId = 1000;
// Pixels at 96 DPI, scaled to the monitor the menu opens on.
// A separator keeps the height menus give it; a labelled one is a little taller.
constexpr int kSeparatorHeight = 12;
constexpr int kLabelledSeparatorHeight = 14;
// The menu's own measurement of an item: its image, a gap and its text.
constexpr int kImageGap = 8;
constexpr int kTextPadding = 8;

// An item's caption and shortcut as one 64-bit print (FNV-1a): a kept menu of
// a thousand links remembers what it showed without a copy of every text.
uint64_t TextPrint(const fw::MenuItem& item) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const std::string& s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    h = (h ^ 0xFFu) * 1099511628211ull;  // no byte of UTF-8: "ab"+"c" differs from "a"+"bc"
  };
  mix(item.Caption);
  mix(item.ShortCut);
  return h;
}

// What an item looked like when the system menu was made from it.
struct MadeFrom {
  const fw::MenuItem* item;
  int count;
  uint64_t text;
  bool hint, enabled, visible, checked;
  int image;
  bool operator==(const MadeFrom& o) const {
    return item == o.item && count == o.count && text == o.text && hint == o.hint && enabled == o.enabled &&
           visible == o.visible && checked == o.checked && image == o.image;
  }
};

MadeFrom Describe(const fw::MenuItem& item) {
  return {&item, item.Count(), TextPrint(item), !item.Hint.empty(), item.Enabled, item.Visible, item.Checked,
          item.ImageIndex};
}

void Describe(const fw::MenuItem& parent, std::vector<MadeFrom>& out) {
  for (int i = 0; i < parent.Count(); ++i) {
    const fw::MenuItem& item = parent.Item(i);
    out.push_back(Describe(item));
    Describe(item, out);
  }
}

// Compares without copying: a kept menu of a thousand items is checked at every pop-up.
bool StillDescribes(const fw::MenuItem& parent, const std::vector<MadeFrom>& made, size_t& at) {
  for (int i = 0; i < parent.Count(); ++i) {
    const fw::MenuItem& item = parent.Item(i);
    if (at >= made.size()) return false;
    const MadeFrom& m = made[at++];
    if (!(m == Describe(item)) || !StillDescribes(item, made, at))
      return false;
  }
  return true;
}

// An item's data: its caption for screen readers, which look for the
// signature at the data's address (the documented way for owner-drawn menus).
struct ItemData {
  MSAAMENUINFO msaa{};
  std::wstring text;
  fw::MenuItem* item = nullptr;
};

// What the menu knows of one item id; ids are handed out in order from
// kFirstMenuId, so they index a plain vector.
struct Slot {
  fw::MenuItem* item = nullptr;
  const ItemData* data = nullptr;
  // Owner-drawn size, asked of the module once: some systems ask again at every showing.
  SIZE size{};
  bool measured = false;
  // An item of a system-drawn menu too wide for it, drawn shortened by us.
  bool shortened = false;
};

struct BuiltMenu : fw::Peer {
  Menu menu;
  fw::PopupMenu* source = nullptr;
  std::vector<Slot> slots;
  // Each system menu and the item whose submenu it is (the menu's Items for the top).
  std::map<HMENU, fw::MenuItem*> levels;
  std::deque<ItemData> data;  // stable addresses: the menus point into it
  int maxWidth = 0;
  int dpi = fw::kDefaultDpi;  // of the monitor the menu opens on
  // Made once a menu, not once an item: a long menu measures every item.
  Font normal, bold;
  MemoryDc measuring = MemoryDc(CreateCompatibleDC(nullptr));
  // What it was made from, for a kept menu to know when it is stale.
  const fw::DrawModule* module = nullptr;
  const fw::ImageList* images = nullptr;
  std::vector<MadeFrom> madeFrom;

  Slot* SlotOf(UINT id) {
    return id >= kFirstMenuId && id - kFirstMenuId < slots.size() ? &slots[id - kFirstMenuId] : nullptr;
  }
  Slot& NewSlot(UINT id) {
    if (id - kFirstMenuId >= slots.size()) slots.resize(id - kFirstMenuId + 1);
    return slots[id - kFirstMenuId];
  }

  bool Matches(const fw::PopupMenu& menu, int width, int atDpi) const {
    if (menu.Module != module || menu.Images != images || width != maxWidth || atDpi != dpi) return false;
    size_t at = 0;
    return StillDescribes(menu.Items, madeFrom, at) && at == madeFrom.size();
  }
};

// The one menu being tracked: menus are modal, so one is enough.
BuiltMenu* tracked = nullptr;

// The width the menu itself gives an item: its image, a gap and its text.
int MeasuredWidth(const fw::MenuItem& item, BuiltMenu& built) {
  DcCanvas canvas(built.measuring.Get(), built.normal.Get(), built.bold.Get());
  const fw::Point text =
      canvas.TextExtent(item.ShortCut.empty() ? item.Caption : item.Caption + "    " + item.ShortCut);
  const auto px = [&built](int v) { return fw::ScaleToDpi(v, built.dpi); };
  return fw::SmallIconSize(built.dpi) + px(kImageGap) + text.x + px(kTextPadding);
}

void FillMenu(HMENU hmenu, fw::MenuItem& parent, BuiltMenu& built, UINT& nextId) {
  built.levels[hmenu] = &parent;
  const fw::ImageList* images = built.source->Images;
  const bool ownerDrawn = built.source->Module != nullptr;
  for (int i = 0; i < parent.Count(); ++i) {
    fw::MenuItem& item = parent.Item(i);
    if (!item.Visible) continue;
    // Every item carries its caption, so screen readers can read an owner-drawn menu too.
    std::wstring text = Wide(item.Caption);
    if (!item.ShortCut.empty()) text += L"\t" + Wide(item.ShortCut);
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE;
    mii.wID = nextId++;
    built.NewSlot(mii.wID).item = &item;
    if (item.IsSeparator()) {
      mii.fType = MFT_SEPARATOR | (ownerDrawn ? MFT_OWNERDRAW : 0);
      InsertMenuItemW(hmenu, GetMenuItemCount(hmenu), TRUE, &mii);
      continue;
    }
    mii.fMask |= MIIM_STRING;
    mii.dwTypeData = text.data();
    // Too wide for the screen: drawn by us, shortened, its text still whole.
    const bool shorten = !ownerDrawn && MeasuredWidth(item, built) > built.maxWidth;
    built.SlotOf(mii.wID)->shortened = shorten;
    mii.fType = ownerDrawn || shorten ? MFT_OWNERDRAW : MFT_STRING;
    mii.fState = (item.Enabled ? MFS_ENABLED : MFS_DISABLED) | (item.Checked ? MFS_CHECKED : 0);
    if (item.Count() > 0) {
      HMENU sub = CreatePopupMenu();  // owned by its parent once attached
      FillMenu(sub, item, built, nextId);
      mii.fMask |= MIIM_SUBMENU;
      mii.hSubMenu = sub;
    }
    if (!ownerDrawn && !shorten && images && images->Get(item.ImageIndex)) {
      // Drawn by us from the list when shown (HBMMENU_CALLBACK): alpha bitmaps
      // in menus lose their transparency on some systems, and an icon that
      // arrives later shows in a kept menu too.
      mii.fMask |= MIIM_BITMAP;
      mii.hbmpItem = HBMMENU_CALLBACK;
    }
    // The caption for screen readers: an owner-drawn item's text is not read
    // from the menu; the data also marks the item as ours.
    ItemData& d = built.data.emplace_back();
    d.text = text;
    d.item = &item;
    d.msaa.dwMSAASignature = static_cast<DWORD>(MSAA_MENU_SIG);
    d.msaa.cchWText = static_cast<DWORD>(d.text.size());
    d.msaa.pszWText = d.text.data();
    built.SlotOf(mii.wID)->data = &d;
    mii.fMask |= MIIM_DATA;
    mii.dwItemData = reinterpret_cast<ULONG_PTR>(&d);
    InsertMenuItemW(hmenu, GetMenuItemCount(hmenu), TRUE, &mii);
  }
}

// The owner-drawn item of the tracked menu a message is about, or null.
fw::MenuItem* OwnerDrawnItem(UINT ctlType, UINT itemId) {
  if (ctlType != ODT_MENU || !tracked) return nullptr;
  const Slot* slot = tracked->SlotOf(itemId);
  if (!slot || (!tracked->source->Module && !slot->shortened)) return nullptr;
  return slot->item;
}

// The system-drawn item of the tracked menu whose image is called back for, or null.
fw::MenuItem* CallbackImageItem(UINT ctlType, UINT itemId, ULONG_PTR itemData) {
  if (ctlType != ODT_MENU || !tracked || !itemData) return nullptr;
  const Slot* slot = tracked->SlotOf(itemId);
  return !slot || !slot->data || reinterpret_cast<ULONG_PTR>(slot->data) != itemData ? nullptr : slot->data->item;
}

// What the menu itself gives an item before the module has its say.
void DefaultMeasure(const fw::MenuItem& item, int& width, int& height) {
  const int dpi = tracked->dpi;
  if (item.IsSeparator()) {
    width = 0;
    height = fw::ScaleToDpi(!item.Hint.empty() && item.Enabled ? kLabelledSeparatorHeight : kSeparatorHeight, dpi);
    return;
  }
  DcCanvas canvas(tracked->measuring.Get(), tracked->normal.Get(), tracked->bold.Get());
  width = MeasuredWidth(item, *tracked);
  height = std::max<int>(SystemMetricForDpi(SM_CYMENU, dpi),
                         std::max<int>(canvas.TextExtent(item.Caption).y, fw::SmallIconSize(dpi)) + fw::ScaleToDpi(4, dpi));
}

}  // namespace

fw::MenuItem* TrackMenu(fw::PopupMenu& menu, fw::Point screen, HWND owner) {
  // The work area of the screen the menu opens on.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  const HMONITOR on = MonitorFromPoint(POINT{screen.x, screen.y}, MONITOR_DEFAULTTONEAREST);
  GetMonitorInfoW(on, &monitor);
  const int maxWidth = fw::MenuItemWidthLimit(monitor.rcWork.right - monitor.rcWork.left);
  // Items are measured for that monitor, whatever the others' scale.
  const int dpi = MonitorDpi(on);
  std::unique_ptr<BuiltMenu> once;
  BuiltMenu* built = menu.KeepBuilt ? fw::PeerAs<BuiltMenu>(menu.peer) : nullptr;
  if (!built || !built->Matches(menu, maxWidth, dpi)) {
    // The stale one goes first, so a kept menu never holds two sets of handles.
    if (menu.KeepBuilt) menu.peer.reset();
    auto fresh = std::make_unique<BuiltMenu>();
    fresh->source = &menu;
    fresh->maxWidth = maxWidth;
    fresh->dpi = dpi;
    fresh->normal = MenuFont(false, dpi);
    fresh->bold = MenuFont(true, dpi);
    fresh->module = menu.Module;
    fresh->images = menu.Images;
    fresh->menu = Menu(CreatePopupMenu());
    UINT nextId = kFirstMenuId;
    FillMenu(fresh->menu.Get(), menu.Items, *fresh, nextId);
    built = fresh.get();
    if (menu.KeepBuilt) {
      Describe(menu.Items, fresh->madeFrom);
      menu.peer = std::move(fresh);
    } else {
      once = std::move(fresh);
    }
  }
  BuiltMenu* outer = tracked;
  tracked = built;
  UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
      built->menu.Get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
      screen.x, screen.y, owner, nullptr));
  tracked = outer;
  const Slot* slot = built->SlotOf(chosen);
  return slot ? slot->item : nullptr;
}

bool MeasureMenuItem(LPARAM lp) {
  auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
  fw::MenuItem* item = OwnerDrawnItem(mi->CtlType, mi->itemID);
  if (!item) {
    // The image of a system-drawn item of ours.
    if (!CallbackImageItem(mi->CtlType, mi->itemID, mi->itemData)) return false;
    mi->itemWidth = mi->itemHeight = static_cast<UINT>(fw::SmallIconSize(tracked->dpi));
    return true;
  }
  Slot& slot = *tracked->SlotOf(mi->itemID);  // there: the item was found by it
  if (slot.measured) {
    mi->itemWidth = static_cast<UINT>(slot.size.cx);
    mi->itemHeight = static_cast<UINT>(slot.size.cy);
    return true;
  }
  int width = 0, height = 0;
  DefaultMeasure(*item, width, height);
  fw::MeasureItemArgs args{*item, width, height};
  args.maxWidth = tracked->maxWidth;
  args.dpi = tracked->dpi;
  const fw::DrawModule* module = tracked->source->Module;
  if (module && module->OnMeasureItem) module->OnMeasureItem(args);
  if (!args.defaultMeasure) {
    width = args.width;
    height = args.height;
  }
  if (tracked->maxWidth > 0) width = std::min(width, tracked->maxWidth);
  mi->itemWidth = static_cast<UINT>(std::max(width, 0));
  mi->itemHeight = static_cast<UINT>(std::max(height, 1));
  slot.size = SIZE{static_cast<LONG>(mi->itemWidth), static_cast<LONG>(mi->itemHeight)};
  slot.measured = true;
  return true;
}

bool DrawMenuItem(LPARAM lp) {
  auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
  fw::MenuItem* item = OwnerDrawnItem(di->CtlType, di->itemID);
  if (!item) {
    // The image of a system-drawn item of ours: its bitmap is called back for.
    fw::MenuItem* owner = CallbackImageItem(di->CtlType, di->itemID, di->itemData);
    if (!owner) return false;
    const fw::ImageList* images = tracked->source->Images;
    if (const fw::Image* image = images ? images->Get(owner->ImageIndex) : nullptr) {
      const int size = fw::SmallIconSize(tracked->dpi);
      DcCanvas canvas(di->hDC, tracked->normal.Get(), tracked->bold.Get());
      canvas.DrawImage(di->rcItem.left, di->rcItem.top + (di->rcItem.bottom - di->rcItem.top - size) / 2, *image,
                       size);
    }
    return true;
  }
  DcCanvas canvas(di->hDC, tracked->normal.Get(), tracked->bold.Get());
  const RECT& r = di->rcItem;
  fw::DrawItemArgs args{*item, tracked->source->Images, canvas,
                        {r.left, r.top, r.right - r.left, r.bottom - r.top},
                        di->itemState & (ODS_SELECTED | ODS_GRAYED | ODS_DISABLED | ODS_CHECKED)};
  args.dpi = tracked->dpi;
  const fw::DrawModule* module = tracked->source->Module;
  if (module && module->OnDrawItem) module->OnDrawItem(args);
  if (args.defaultDraw) {
    // A module that leaves the item to the menu: a plain item as the system draws one.
    canvas.FillRect(args.rect, canvas.SystemColor((di->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (item->IsSeparator()) {
      canvas.FillRect({args.rect.left, args.rect.top + args.rect.height / 2, args.rect.width, 1},
                      canvas.SystemColor(COLOR_GRAYTEXT));
    } else {
      const int size = fw::SmallIconSize(args.dpi);
      const auto px = [&args](int v) { return fw::ScaleToDpi(v, args.dpi); };
      if (const fw::Image* image = tracked->source->Images ? tracked->source->Images->Get(item->ImageIndex) : nullptr)
        canvas.DrawImage(args.rect.left + px(2), args.rect.top + (args.rect.height - size) / 2, *image, size);
      canvas.BrushClear = true;
      canvas.Font.color = canvas.SystemColor((di->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
      const int textLeft = size + px(kImageGap);
      canvas.DrawText(item->Caption, {args.rect.left + textLeft, args.rect.top,
                                      args.rect.width - textLeft - px(kTextPadding) / 2, args.rect.height},
                      DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
  }
  return true;
}

namespace {

// Posted to the menu's owner after a letter selected an item, to see whether
// the system did select it: Wine's menus ignore MNC_SELECT (and beep). Posted
// messages come before input, so the keys typed next find the selection made.
UINT SelectionCheckMessage() {
  static const UINT id = RegisterWindowMessageW(L"StavloMenuSelectionCheck");
  return id;
}

bool Hilited(HMENU hmenu, int pos, bool& separator) {
  MENUITEMINFOW mii{};
  mii.cbSize = sizeof(mii);
  mii.fMask = MIIM_FTYPE | MIIM_STATE;
  if (!GetMenuItemInfoW(hmenu, static_cast<UINT>(pos), TRUE, &mii)) return separator = true, false;
  separator = (mii.fType & MFT_SEPARATOR) != 0;
  return (mii.fState & MFS_HILITE) != 0;
}

}  // namespace

bool MenuSelectionCheck(HWND owner, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != SelectionCheckMessage() || !SelectionCheckMessage()) return false;
  const auto hmenu = reinterpret_cast<HMENU>(lp);
  const int target = static_cast<int>(wp);
  const int count = GetMenuItemCount(hmenu);
  if (!tracked || target < 0 || target >= count) return true;
  int selected = -1;
  bool separator = false;
  for (int pos = 0; pos < count; ++pos)
    if (Hilited(hmenu, pos, separator)) selected = pos;
  if (selected == target) return true;
  // Walked there with the arrow key, which passes over separators only and
  // goes round at the end, as the menu's own Down does.
  int downs = 0;
  for (int pos = selected, step = 0; step < count; ++step) {
    pos = (pos + 1) % count;
    Hilited(hmenu, pos, separator);
    if (separator) continue;
    ++downs;
    if (pos == target) {
      for (int i = 0; i < downs; ++i) PostMessageW(owner, WM_KEYDOWN, VK_DOWN, 1);
      break;
    }
  }
  return true;
}

bool MenuChar(HWND owner, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (!tracked) return false;
  const auto hmenu = reinterpret_cast<HMENU>(lp);
  const int count = GetMenuItemCount(hmenu);
  std::vector<fw::TypeAheadItem> items;
  int selected = -1;
  bool ours = false;
  for (int pos = 0; pos < count; ++pos) {
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE;
    fw::TypeAheadItem entry{{}, false};
    if (GetMenuItemInfoW(hmenu, pos, TRUE, &mii)) {
      if (mii.fState & MFS_HILITE) selected = pos;
      if (const Slot* slot = tracked->SlotOf(mii.wID); slot && slot->item) {
        ours = true;
        if (!(mii.fType & MFT_SEPARATOR) && !(mii.fState & MFS_DISABLED)) entry = {slot->item->Caption, true};
      }
    }
    items.push_back(std::move(entry));
  }
  if (!ours) return false;
  // The launch menu searches: the letter closes the menu and opens the search.
  if (auto level = tracked->levels.find(hmenu); level != tracked->levels.end() &&
                                                 tracked->source->CloseForTyping(LOWORD(wp), *level->second)) {
    EndMenu();
    result = MAKELRESULT(0, MNC_CLOSE);
    return true;
  }
  const fw::TypeAheadChoice choice = fw::ChooseByTypedCharacter(items, LOWORD(wp), selected);
  switch (choice.action) {
    case fw::TypeAheadChoice::kSelect:
      result = MAKELRESULT(choice.index, MNC_SELECT);
      PostMessageW(owner, SelectionCheckMessage(), static_cast<WPARAM>(choice.index), lp);
      break;
    case fw::TypeAheadChoice::kExecute:
      result = MAKELRESULT(choice.index, MNC_EXECUTE);
      break;
    default:
      result = MAKELRESULT(0, MNC_IGNORE);
  }
  return true;
}

}  // namespace win32
