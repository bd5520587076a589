#include "framework/win32/popup_menus.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/image_list.h"
#include "framework/win32/canvas.h"
#include "framework/win32/handles.h"
#include "framework/win32/images.h"
#include "framework/win32/win32_platform.h"

namespace win32 {
namespace {

constexpr UINT kFirstMenuId = 1000;
// A separator keeps the height menus give it; a labelled one is a little taller.
constexpr int kSeparatorHeight = 12;
constexpr int kLabelledSeparatorHeight = 14;
// The menu's own measurement of an item: its image, a gap and its text.
constexpr int kImageGap = 8;
constexpr int kTextPadding = 8;

// What an item looked like when the system menu was made from it.
struct MadeFrom {
  const fw::MenuItem* item;
  int count;
  std::string caption, shortCut;
  bool hint, enabled, visible, checked;
  int image;
  bool operator==(const MadeFrom& o) const {
    return item == o.item && count == o.count && caption == o.caption && shortCut == o.shortCut &&
           hint == o.hint && enabled == o.enabled && visible == o.visible && checked == o.checked &&
           image == o.image;
  }
};

void Describe(const fw::MenuItem& parent, std::vector<MadeFrom>& out) {
  for (int i = 0; i < parent.Count(); ++i) {
    const fw::MenuItem& item = parent.Item(i);
    out.push_back({&item, item.Count(), item.Caption, item.ShortCut, !item.Hint.empty(), item.Enabled,
                   item.Visible, item.Checked, item.ImageIndex});
    Describe(item, out);
  }
}

// Compares without copying: a kept menu of a thousand items is checked at every pop-up.
bool StillDescribes(const fw::MenuItem& parent, const std::vector<MadeFrom>& made, size_t& at) {
  for (int i = 0; i < parent.Count(); ++i) {
    const fw::MenuItem& item = parent.Item(i);
    if (at >= made.size()) return false;
    const MadeFrom& m = made[at++];
    if (!(m == MadeFrom{&item, item.Count(), item.Caption, item.ShortCut, !item.Hint.empty(), item.Enabled,
                        item.Visible, item.Checked, item.ImageIndex}) ||
        !StillDescribes(item, made, at))
      return false;
  }
  return true;
}

struct BuiltMenu : fw::Peer {
  Menu menu;
  const fw::PopupMenu* source = nullptr;
  std::map<UINT, fw::MenuItem*> items;
  // Items of a system-drawn menu too wide for it, drawn shortened by us.
  std::set<UINT> shortened;
  // Owner-drawn sizes, asked of the module once: some systems ask again at every showing.
  std::map<UINT, SIZE> measured;
  int maxWidth = 0;
  // Made once a menu, not once an item: a long menu measures every item.
  Font normal = MenuFont(false), bold = MenuFont(true);
  MemoryDc measuring = MemoryDc(CreateCompatibleDC(nullptr));
  // What it was made from, for a kept menu to know when it is stale.
  const fw::DrawModule* module = nullptr;
  const fw::ImageList* images = nullptr;
  std::vector<MadeFrom> madeFrom;

  bool Matches(const fw::PopupMenu& menu, int width) const {
    if (menu.Module != module || menu.Images != images || width != maxWidth) return false;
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
  return fw::Image::kSize + kImageGap + text.x + kTextPadding;
}

void FillMenu(HMENU hmenu, fw::MenuItem& parent, BuiltMenu& built, UINT& nextId) {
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
    built.items[mii.wID] = &item;
    if (item.IsSeparator()) {
      mii.fType = MFT_SEPARATOR | (ownerDrawn ? MFT_OWNERDRAW : 0);
      InsertMenuItemW(hmenu, GetMenuItemCount(hmenu), TRUE, &mii);
      continue;
    }
    mii.fMask |= MIIM_STRING;
    mii.dwTypeData = text.data();
    // Too wide for the screen: drawn by us, shortened, its text still whole.
    const bool shorten = !ownerDrawn && MeasuredWidth(item, built) > built.maxWidth;
    if (shorten) built.shortened.insert(mii.wID);
    mii.fType = ownerDrawn || shorten ? MFT_OWNERDRAW : MFT_STRING;
    mii.fState = (item.Enabled ? MFS_ENABLED : MFS_DISABLED) | (item.Checked ? MFS_CHECKED : 0);
    if (item.Count() > 0) {
      HMENU sub = CreatePopupMenu();  // owned by its parent once attached
      FillMenu(sub, item, built, nextId);
      mii.fMask |= MIIM_SUBMENU;
      mii.hSubMenu = sub;
    }
    if (!ownerDrawn && !shorten && images && images->Get(item.ImageIndex)) {
      // Drawn from the list when shown, so an icon that arrives later shows
      // in a kept menu too; the item's data only marks it as ours.
      mii.fMask |= MIIM_BITMAP | MIIM_DATA;
      mii.hbmpItem = HBMMENU_CALLBACK;
      mii.dwItemData = reinterpret_cast<ULONG_PTR>(&item);
    }
    InsertMenuItemW(hmenu, GetMenuItemCount(hmenu), TRUE, &mii);
  }
}

// The owner-drawn item of the tracked menu a message is about, or null.
fw::MenuItem* OwnerDrawnItem(UINT ctlType, UINT itemId) {
  if (ctlType != ODT_MENU || !tracked) return nullptr;
  if (!tracked->source->Module && !tracked->shortened.count(itemId)) return nullptr;
  auto it = tracked->items.find(itemId);
  return it == tracked->items.end() ? nullptr : it->second;
}

// What the menu itself gives an item before the module has its say.
void DefaultMeasure(const fw::MenuItem& item, int& width, int& height) {
  if (item.IsSeparator()) {
    width = 0;
    height = !item.Hint.empty() && item.Enabled ? kLabelledSeparatorHeight : kSeparatorHeight;
    return;
  }
  DcCanvas canvas(tracked->measuring.Get(), tracked->normal.Get(), tracked->bold.Get());
  width = MeasuredWidth(item, *tracked);
  height = std::max<int>(GetSystemMetrics(SM_CYMENU), std::max<int>(canvas.TextExtent(item.Caption).y, fw::Image::kSize) + 4);
}

}  // namespace

fw::MenuItem* TrackMenu(fw::PopupMenu& menu, fw::Point screen, HWND owner) {
  // The work area of the screen the menu opens on.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromPoint(POINT{screen.x, screen.y}, MONITOR_DEFAULTTONEAREST), &monitor);
  const int maxWidth = fw::MenuItemWidthLimit(monitor.rcWork.right - monitor.rcWork.left);
  std::unique_ptr<BuiltMenu> once;
  BuiltMenu* built = menu.KeepBuilt ? fw::PeerAs<BuiltMenu>(menu.peer) : nullptr;
  if (!built || !built->Matches(menu, maxWidth)) {
    // The stale one goes first, so a kept menu never holds two sets of handles.
    if (menu.KeepBuilt) menu.peer.reset();
    auto fresh = std::make_unique<BuiltMenu>();
    fresh->source = &menu;
    fresh->maxWidth = maxWidth;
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
  auto it = built->items.find(chosen);
  return it == built->items.end() ? nullptr : it->second;
}

bool MeasureMenuItem(LPARAM lp) {
  auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
  fw::MenuItem* item = OwnerDrawnItem(mi->CtlType, mi->itemID);
  if (!item) return MeasureMenuImage(lp);
  if (auto known = tracked->measured.find(mi->itemID); known != tracked->measured.end()) {
    mi->itemWidth = static_cast<UINT>(known->second.cx);
    mi->itemHeight = static_cast<UINT>(known->second.cy);
    return true;
  }
  int width = 0, height = 0;
  DefaultMeasure(*item, width, height);
  fw::MeasureItemArgs args{*item, width, height};
  args.maxWidth = tracked->maxWidth;
  const fw::DrawModule* module = tracked->source->Module;
  if (module && module->OnMeasureItem) module->OnMeasureItem(args);
  if (!args.defaultMeasure) {
    width = args.width;
    height = args.height;
  }
  if (tracked->maxWidth > 0) width = std::min(width, tracked->maxWidth);
  mi->itemWidth = static_cast<UINT>(std::max(width, 0));
  mi->itemHeight = static_cast<UINT>(std::max(height, 1));
  tracked->measured[mi->itemID] = SIZE{static_cast<LONG>(mi->itemWidth), static_cast<LONG>(mi->itemHeight)};
  return true;
}

bool DrawMenuItem(LPARAM lp) {
  auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
  fw::MenuItem* item = OwnerDrawnItem(di->CtlType, di->itemID);
  if (!item) {
    // The image of a system-drawn item: its bitmap is called back for.
    if (!tracked || di->CtlType != ODT_MENU || !di->itemData) return DrawMenuImage(lp);
    auto it = tracked->items.find(di->itemID);
    if (it == tracked->items.end()) return DrawMenuImage(lp);
    const fw::ImageList* images = tracked->source->Images;
    if (const fw::Image* image = images ? images->Get(it->second->ImageIndex) : nullptr) {
      DcCanvas canvas(di->hDC, tracked->normal.Get(), tracked->bold.Get());
      canvas.DrawImage(di->rcItem.left, di->rcItem.top + (di->rcItem.bottom - di->rcItem.top - fw::Image::kSize) / 2,
                       *image);
    }
    return true;
  }
  DcCanvas canvas(di->hDC, tracked->normal.Get(), tracked->bold.Get());
  const RECT& r = di->rcItem;
  fw::DrawItemArgs args{*item, tracked->source->Images, canvas,
                        {r.left, r.top, r.right - r.left, r.bottom - r.top},
                        di->itemState & (ODS_SELECTED | ODS_GRAYED | ODS_DISABLED | ODS_CHECKED)};
  const fw::DrawModule* module = tracked->source->Module;
  if (module && module->OnDrawItem) module->OnDrawItem(args);
  if (args.defaultDraw) {
    // A module that leaves the item to the menu: a plain item as the system draws one.
    canvas.FillRect(args.rect, canvas.SystemColor((di->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (item->IsSeparator()) {
      canvas.FillRect({args.rect.left, args.rect.top + args.rect.height / 2, args.rect.width, 1},
                      canvas.SystemColor(COLOR_GRAYTEXT));
    } else {
      if (const fw::Image* image = tracked->source->Images ? tracked->source->Images->Get(item->ImageIndex) : nullptr)
        canvas.DrawImage(args.rect.left + 2, args.rect.top + (args.rect.height - fw::Image::kSize) / 2, *image);
      canvas.BrushClear = true;
      canvas.Font.color = canvas.SystemColor((di->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
      const int textLeft = fw::Image::kSize + kImageGap;
      canvas.DrawText(item->Caption, {args.rect.left + textLeft, args.rect.top,
                                      args.rect.width - textLeft - kTextPadding / 2, args.rect.height},
                      DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
  }
  return true;
}

}  // namespace win32
