// Forms and their controls over real windows.
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/controls.h"
#include "framework/form.h"
#include "framework/image_list.h"
#include "framework/menu.h"
#include "framework/tree_view.h"
#include "framework/win32/handles.h"
#include "framework/win32/images.h"
#include "framework/win32/key_names.h"
#include "framework/dpi.h"
#include "framework/win32/dpi.h"
#include "framework/win32/popup_menus.h"
#include "framework/win32/system_library.h"
#include "framework/win32/win32_application.h"
#include "framework/win32/win32_platform.h"

namespace win32 {

// A child control's window; the form's window destroys it.
struct ControlPeer : fw::Peer {
  explicit ControlPeer(HWND window) : hwnd(window) {}
  HWND hwnd;
};

struct FormPeer : fw::Peer {
  Win32Application* app = nullptr;
  fw::Form* form = nullptr;
  HWND hwnd = nullptr;
  std::map<int, fw::Control*> controlsById;
  std::map<fw::Control*, HWND> windows;
  // Where each control was last placed: a window is moved only when its
  // model moved (moving an open combo box would close its list).
  std::map<fw::Control*, RECT> placed;
  std::map<UINT, fw::MenuItem*> menuItems;
  std::map<std::pair<const fw::ImageList*, int>, Icon> icons;
  uint64_t iconsGeneration = 0;
  // System image lists made from model lists for the tree and list controls,
  // shared by every control showing the same list, with the generation of the
  // model list each was made from.
  struct SharedImages {
    uint64_t generation = 0;
    SystemImageList list;
  };
  std::map<const fw::ImageList*, SharedImages> systemImages;
  SystemImageList checkBoxImages;  // shared by the trees
  Font font, headerFont, linkFont;
  // One tooltip window for the form's hinted controls, owned by the form's
  // window, which destroys it; the hint each control's tool shows.
  HWND tooltip = nullptr;
  // The child that had the keyboard when the window went to the background
  // (a popup menu, a message box), given it back on return.
  HWND lastFocus = nullptr;
  std::map<const fw::Control*, std::wstring> hints;
  Brush tabBodyBrush;
  Icon windowIcon;
  COLORREF tabBodyColor = 0;
  // The DPI of the monitor the window is on: the model's layout is in pixels
  // at 96 DPI, the window's at this one.
  int dpi = fw::kDefaultDpi;
  int Px(int v) const { return fw::ScaleToDpi(v, dpi); }
  // The model's size of the window is its size at 96 DPI, frame included:
  // the client area scales, the frame is the system's at each DPI.
  SIZE WindowSize(const fw::Rect& model) const { return WindowSize(model, Style(), ExStyle()); }
  SIZE WindowSize(const fw::Rect& model, DWORD style, DWORD exStyle) const {
    const bool bar = hwnd ? GetMenu(hwnd) != nullptr : form && form->MainMenu.Count() > 0;
    const SIZE at96 = FrameForDpi(style, exStyle, bar, fw::kDefaultDpi), here = FrameForDpi(style, exStyle, bar, dpi);
    return {Px(model.width - at96.cx) + here.cx, Px(model.height - at96.cy) + here.cy};
  }
  fw::Point ModelSize(int width, int height) const {
    const bool bar = GetMenu(hwnd) != nullptr;
    const SIZE at96 = FrameForDpi(Style(), ExStyle(), bar, fw::kDefaultDpi), here = FrameForDpi(Style(), ExStyle(), bar, dpi);
    return {fw::ScaleFromDpi(width - here.cx, dpi) + at96.cx, fw::ScaleFromDpi(height - here.cy, dpi) + at96.cy};
  }
  DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
  DWORD ExStyle() const { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)); }
  bool fromWindow = false;  // the model is being updated from the window
  bool fillingTree = false;  // the control's own notifications while it is refilled
  int nextId = 100;
  // A node dragged with the mouse within its tree; the form's window holds
  // the capture until the button is released.
  struct TreeDrag {
    fw::TreeView* view = nullptr;
    HWND tree = nullptr;
    fw::TreeNode* node = nullptr;
  } drag;
};

HWND WindowOf(const fw::Control& c) {
  if (!c.peer) return nullptr;
  if (c.Kind() == fw::ControlKind::Form) return fw::PeerAs<FormPeer>(c.peer)->hwnd;
  return fw::PeerAs<ControlPeer>(c.peer)->hwnd;
}

namespace {

constexpr UINT kFirstMenuBarId = 40000;

// The system image list for a control showing images from a model list;
// remade when that list has changed.
HIMAGELIST ImagesFor(FormPeer& peer, const fw::ImageList* images) {
  if (!images) return nullptr;
  auto& entry = peer.systemImages[images];
  if (!entry.list) {
    entry.list = MakeSystemImageList(*images, fw::SmallIconSize(peer.dpi));
    entry.generation = images->Generation();
  } else if (entry.generation != images->Generation()) {
    // Updated in place: other controls hold the same handle.
    UpdateSystemImageList(entry.list.Get(), *images, entry.generation, fw::SmallIconSize(peer.dpi));
    entry.generation = images->Generation();
  }
  return entry.list.Get();
}


// Shows the model's nodes in the tree control, replacing what it showed. Each
// item carries its node, so selection and ticks find their way back.
void FillTree(FormPeer& peer, HWND tree, fw::TreeView& view) {
  peer.fillingTree = true;
  SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  struct Pending {
    fw::TreeNode* node;
    HTREEITEM parent;
  };
  fw::TreeNode& root = view.Items();
  fw::TreeNode* selected = view.Selected();
  HTREEITEM selectedItem = nullptr;
  std::vector<Pending> stack;
  for (int i = root.Count() - 1; i >= 0; --i) stack.push_back({&root.Item(i), TVI_ROOT});
  std::vector<HTREEITEM> expand;
  const bool images = view.Images != nullptr;
  while (!stack.empty()) {
    Pending p = stack.back();
    stack.pop_back();
    std::wstring text = Wide(p.node->Text);
    TVINSERTSTRUCTW ins{};
    ins.hParent = p.parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_STATE | TVIF_PARAM;
    ins.item.pszText = text.data();
    ins.item.lParam = reinterpret_cast<LPARAM>(p.node);
    ins.item.stateMask = TVIS_STATEIMAGEMASK;
    ins.item.state = INDEXTOSTATEIMAGEMASK(p.node->CheckboxType == 0 ? 0 : p.node->Checked ? 2 : 1);
    if (images) {
      ins.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
      ins.item.iImage = view.Images->Get(p.node->ImageIndex) ? p.node->ImageIndex : I_IMAGENONE;
      ins.item.iSelectedImage = view.Images->Get(p.node->SelectedIndex) ? p.node->SelectedIndex : ins.item.iImage;
    }
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    if (p.node == selected) selectedItem = item;
    if (p.node->Expanded) expand.push_back(item);
    for (int i = p.node->Count() - 1; i >= 0; --i) stack.push_back({&p.node->Item(i), item});
  }
  for (HTREEITEM item : expand) SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
  if (selectedItem) SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(selectedItem));
  SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
  peer.fillingTree = false;
}

void FillList(FormPeer& peer, HWND hwnd, fw::ListView& list) {
  peer.fillingTree = true;
  SendMessageW(hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  HIMAGELIST images = ImagesFor(peer, list.SmallImages);
  if (reinterpret_cast<HIMAGELIST>(SendMessageW(hwnd, LVM_GETIMAGELIST, LVSIL_SMALL, 0)) != images)
    SendMessageW(hwnd, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  HWND header = reinterpret_cast<HWND>(SendMessageW(hwnd, LVM_GETHEADER, 0, 0));
  int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  for (int i = columns; i < static_cast<int>(list.Columns.size()); ++i) {
    std::wstring text = Wide(list.Columns[i].caption);
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.pszText = text.data();
    col.cx = list.Columns[i].minWidth;
    col.iSubItem = i;
    SendMessageW(hwnd, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&col));
  }
  SendMessageW(hwnd, WM_SETREDRAW, FALSE, 0);
  SendMessageW(hwnd, LVM_DELETEALLITEMS, 0, 0);
  for (int i = 0; i < list.Count(); ++i) {
    const auto& item = list.Items()[i];
    std::wstring caption = Wide(item.caption);
    LVITEMW it{};
    it.mask = LVIF_TEXT | (images ? LVIF_IMAGE : 0);
    it.iItem = i;
    it.pszText = caption.data();
    it.iImage = item.imageIndex;
    SendMessageW(hwnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
    for (size_t k = 0; k < item.subItems.size(); ++k) {
      std::wstring sub = Wide(item.subItems[k]);
      LVITEMW si{};
      si.iSubItem = static_cast<int>(k + 1);
      si.pszText = sub.data();
      SendMessageW(hwnd, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&si));
    }
  }
  // Columns fit their contents, never narrower than their minimum.
  for (int i = 0; i < static_cast<int>(list.Columns.size()); ++i) {
    SendMessageW(hwnd, LVM_SETCOLUMNWIDTH, i, LVSCW_AUTOSIZE_USEHEADER);
    int width = static_cast<int>(SendMessageW(hwnd, LVM_GETCOLUMNWIDTH, i, 0));
    if (width < list.Columns[i].minWidth) SendMessageW(hwnd, LVM_SETCOLUMNWIDTH, i, list.Columns[i].minWidth);
  }
  if (list.ItemIndex() >= 0) {
    LVITEMW sel{};
    sel.stateMask = sel.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(hwnd, LVM_SETITEMSTATE, list.ItemIndex(), reinterpret_cast<LPARAM>(&sel));
  }
  SendMessageW(hwnd, WM_SETREDRAW, TRUE, 0);
  peer.fillingTree = false;
}

fw::TreeNode* NodeOf(HWND tree, HTREEITEM item) {
  if (!item) return nullptr;
  TVITEMW it{};
  it.mask = TVIF_PARAM;
  it.hItem = item;
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
  return reinterpret_cast<fw::TreeNode*>(it.lParam);
}

// The item under the pointer, null over empty space or outside the tree.
HTREEITEM ItemUnderPointer(HWND tree) {
  TVHITTESTINFO hit{};
  GetCursorPos(&hit.pt);
  ScreenToClient(tree, &hit.pt);
  RECT client;
  GetClientRect(tree, &client);
  if (!PtInRect(&client, hit.pt)) return nullptr;
  auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  return (hit.flags & TVHT_ONITEM) || (hit.flags & (TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT)) ? item : nullptr;
}

HTREEITEM ItemAt(HWND tree, int x, int y) {
  TVHITTESTINFO hit{};
  hit.pt = {x, y};
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

// A drag over a tree: the node under the pointer is marked as the drop
// target, and near the top or bottom edge the tree scrolls a line.
void DragOver(HWND tree) {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(tree, &p);
  RECT client;
  GetClientRect(tree, &client);
  const int height = client.bottom;
  const int dpi = WindowDpi(tree);
  const auto px = [dpi](int v) { return fw::ScaleToDpi(v, dpi); };
  if (p.y < px(16)) {
    HTREEITEM top = ItemAt(tree, 0, px(8));
    if (top && top != reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)))
      SendMessageW(tree, WM_VSCROLL, SB_LINEUP, 0);
  } else if (p.y > height - px(32)) {
    HTREEITEM bottom = ItemAt(tree, 0, height - px(24));
    if (bottom && SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(bottom)))
      SendMessageW(tree, WM_VSCROLL, SB_LINEDOWN, 0);
  }
  SendMessageW(tree, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(ItemUnderPointer(tree)));
}

// The user's tick: the box of an item flips in the control and in its node.
void ToggleTick(HWND tree, HTREEITEM item) {
  fw::TreeNode* node = NodeOf(tree, item);
  if (!node || node->CheckboxType == 0) return;
  node->Checked = !node->Checked;
  TVITEMW it{};
  it.mask = TVIF_STATE;
  it.hItem = item;
  it.stateMask = TVIS_STATEIMAGEMASK;
  it.state = INDEXTOSTATEIMAGEMASK(node->Checked ? 2 : 1);
  SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

POINT ClientOrigin(const fw::Control& c) {
  POINT p{0, 0};
  for (const fw::Control* k = &c; k && k->Kind() != fw::ControlKind::Form; k = k->Parent()) {
    p.x += k->Bounds().left;
    p.y += k->Bounds().top;
  }
  return p;
}

bool EffectivelyVisible(const fw::Control& c) {
  for (const fw::Control* k = &c; k && k->Kind() != fw::ControlKind::Form; k = k->Parent())
    if (!k->Visible()) return false;
  return true;
}

FormPeer* PeerOf(fw::Control& c) {
  fw::Form* form = c.OwnerForm();
  return form ? fw::PeerAs<FormPeer>(form->peer) : nullptr;
}


void BuildMenuBar(FormPeer& peer, HMENU hmenu, fw::MenuItem& parent, UINT& nextId) {
  for (int i = 0; i < parent.Count(); ++i) {
    fw::MenuItem& item = parent.Item(i);
    if (item.IsSeparator()) {
      AppendMenuW(hmenu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::wstring text = Wide(item.Caption);
    if (!item.ShortCut.empty()) text += L"\t" + Wide(item.ShortCut);
    if (item.Count() > 0) {
      HMENU sub = CreatePopupMenu();
      BuildMenuBar(peer, sub, item, nextId);
      AppendMenuW(hmenu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
    } else {
      UINT id = nextId++;
      peer.menuItems[id] = &item;
      AppendMenuW(hmenu, MF_STRING | (item.Enabled ? 0 : MF_GRAYED), id, text.c_str());
    }
  }
}

HICON IconFor(FormPeer& peer, const fw::ImageList* images, int index) {
  if (!images || !images->Get(index)) return nullptr;
  if (peer.iconsGeneration != images->Generation()) {
    peer.icons.clear();
    peer.iconsGeneration = images->Generation();
  }
  auto key = std::make_pair(images, index);
  auto it = peer.icons.find(key);
  if (it == peer.icons.end())
    it = peer.icons.emplace(key, MakeIcon(*images->Get(index), fw::SmallIconSize(peer.dpi))).first;
  return it->second.Get();
}

// The title band of a page: a vertical gradient from black to the button face,
// a grooved frame, and the title in white bold with a grey shadow.
void DrawHeader(FormPeer& peer, const DRAWITEMSTRUCT& di, const std::wstring& text) {
  RECT r = di.rcItem;
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  TRIVERTEX v[2] = {{r.left, r.top, 0, 0, 0, 0},
                    {r.right, r.bottom, static_cast<COLOR16>(GetRValue(face) << 8),
                     static_cast<COLOR16>(GetGValue(face) << 8),
                     static_cast<COLOR16>(GetBValue(face) << 8), 0}};
  GRADIENT_RECT gr{0, 1};
  using GradientFillFn = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
  static const auto gradientFill = SystemFunction<GradientFillFn>(L"msimg32.dll", "GradientFill");
  if (!gradientFill || !gradientFill(di.hDC, v, 2, &gr, 1, GRADIENT_FILL_RECT_V))
    FillRect(di.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
  RECT frame = r;
  DrawEdge(di.hDC, &frame, EDGE_ETCHED, BF_RECT);
  HGDIOBJ old = SelectObject(di.hDC, peer.headerFont.Get());
  SetBkMode(di.hDC, TRANSPARENT);
  RECT t = r;
  t.left += peer.Px(12);
  OffsetRect(&t, 1, 1);
  SetTextColor(di.hDC, RGB(128, 128, 128));
  DrawTextW(di.hDC, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  OffsetRect(&t, -1, -1);
  SetTextColor(di.hDC, RGB(255, 255, 255));
  DrawTextW(di.hDC, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(di.hDC, old);
}

void DrawListItem(FormPeer& peer, const DRAWITEMSTRUCT& di, fw::ListBox& list) {
  if (di.itemID == static_cast<UINT>(-1)) return;
  const auto& items = list.Items();
  if (di.itemID >= items.size()) return;
  bool selected = (di.itemState & ODS_SELECTED) != 0;
  FillRect(di.hDC, &di.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  HICON icon = IconFor(peer, list.Images, items[di.itemID].imageIndex);
  int h = di.rcItem.bottom - di.rcItem.top;
  const int side = IconSide(icon);
  if (icon)
    DrawIconEx(di.hDC, di.rcItem.left + peer.Px(4), di.rcItem.top + (h - side) / 2, icon, side, side, 0, nullptr,
               DI_NORMAL);
  RECT t = di.rcItem;
  t.left += peer.Px(26);
  SetBkMode(di.hDC, TRANSPARENT);
  SetTextColor(di.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  std::wstring text = Wide(items[di.itemID].text);
  DrawTextW(di.hDC, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (di.itemState & ODS_FOCUS) DrawFocusRect(di.hDC, &di.rcItem);
}

int CALLBACK NoteFontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FontInstalled(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  WindowDc screen(nullptr);
  EnumFontFamiliesExW(screen.Get(), &wanted, &NoteFontFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// The pages' font: Tahoma 8 pt where it is installed, else the system's
// message font; the header band's is the same face, bold, 13 px; links are
// the pages' font underlined.
void MakeFonts(FormPeer& peer) {
  const NONCLIENTMETRICSW ncm = NonClientMetricsForDpi(peer.dpi);
  LOGFONTW page = ncm.lfMessageFont;
  if (FontInstalled(L"Tahoma")) {
    page = LOGFONTW{};
    // By point size, so the text grows with the monitor's DPI.
    page.lfHeight = -MulDiv(8, peer.dpi, 72);
    page.lfWeight = FW_NORMAL;
    page.lfCharSet = DEFAULT_CHARSET;
    page.lfOutPrecision = OUT_DEFAULT_PRECIS;
    page.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    page.lfQuality = DEFAULT_QUALITY;
    page.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    lstrcpynW(page.lfFaceName, L"Tahoma", LF_FACESIZE);
  }
  peer.font = Font(CreateFontIndirectW(&page));
  LOGFONTW header = page;
  header.lfWeight = FW_BOLD;
  header.lfHeight = -peer.Px(13);
  peer.headerFont = Font(CreateFontIndirectW(&header));
  LOGFONTW link = page;
  link.lfUnderline = TRUE;
  peer.linkFont = Font(CreateFontIndirectW(&link));
}

// The window is on a monitor of another DPI (or was made there): fonts, list
// item heights and images are made again for it. The old fonts live until
// the controls have the new ones. Placing the controls is left to Sync.
void ApplyDpi(FormPeer& peer, int dpi) {
  if (dpi <= 0 || dpi == peer.dpi) return;
  Font oldFont = std::move(peer.font), oldHeader = std::move(peer.headerFont), oldLink = std::move(peer.linkFont);
  peer.dpi = dpi;
  MakeFonts(peer);
  for (auto& [control, child] : peer.windows) {
    const bool link = control->Kind() == fw::ControlKind::Label && static_cast<fw::Label*>(control)->Link;
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>((link ? peer.linkFont : peer.font).Get()), TRUE);
    if (control->Kind() == fw::ControlKind::ListBox) SendMessageW(child, LB_SETITEMHEIGHT, 0, peer.Px(22));
  }
  peer.icons.clear();
  const int size = fw::SmallIconSize(dpi);
  // Refilled in place: the controls keep their handles.
  for (auto& [model, shared] : peer.systemImages) {
    if (!shared.list) continue;
    ImageList_SetIconSize(shared.list.Get(), size, size);
    FillSystemImageList(shared.list.Get(), *model, size);
  }
  if (peer.checkBoxImages) {
    // The trees take the new boxes before the old ones go.
    SystemImageList old = std::move(peer.checkBoxImages);
    peer.checkBoxImages = MakeCheckBoxImages(size);
    for (auto& [control, child] : peer.windows)
      if (control->Kind() == fw::ControlKind::TreeView)
        SendMessageW(child, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(peer.checkBoxImages.Get()));
  }
  peer.placed.clear();
  if (peer.tooltip) SendMessageW(peer.tooltip, TTM_SETMAXTIPWIDTH, 0, peer.Px(400));
}

// The control's tool in the form's tooltip follows its hint: added, changed
// or taken away.
void UpdateHint(FormPeer& peer, const fw::Control& c, HWND hwnd) {
  std::wstring text = Wide(c.Hint);
  auto known = peer.hints.find(&c);
  if (known == peer.hints.end() ? text.empty() : known->second == text) return;
  if (!peer.tooltip) {
    peer.tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, peer.hwnd, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    if (!peer.tooltip) return;
    // Long hints wrap rather than run off the screen.
    SendMessageW(peer.tooltip, TTM_SETMAXTIPWIDTH, 0, peer.Px(400));
  }
  // The size the version 5 controls know; the later ones take it too.
  TOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = peer.hwnd;
  tool.uId = reinterpret_cast<UINT_PTR>(hwnd);
  tool.lpszText = text.data();
  if (text.empty()) {
    SendMessageW(peer.tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    peer.hints.erase(known);
    return;
  }
  if (known != peer.hints.end()) {
    SendMessageW(peer.tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    known->second = text;
    return;
  }
  // A label lets the mouse through to its parent unless it notifies.
  if (c.Kind() == fw::ControlKind::Label)
    SetWindowLongPtrW(hwnd, GWL_STYLE, GetWindowLongPtrW(hwnd, GWL_STYLE) | SS_NOTIFY);
  if (SendMessageW(peer.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) peer.hints[&c] = text;
}

// The control whose window this is, or null.
fw::Control* ControlOfWindow(FormPeer& peer, HWND hwnd) {
  if (!hwnd || GetParent(hwnd) != peer.hwnd) return nullptr;
  auto it = peer.controlsById.find(GetDlgCtrlID(hwnd));
  return it != peer.controlsById.end() && peer.windows[it->second] == hwnd ? it->second : nullptr;
}

// The item at a point of the screen when the point is on its image, text or
// box; null elsewhere (on the lines, the button, right of the text).
HTREEITEM ItemAt(HWND tree, POINT screen, UINT* flags = nullptr) {
  TVHITTESTINFO hit{};
  hit.pt = screen;
  ScreenToClient(tree, &hit.pt);
  auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (flags) *flags = hit.flags;
  return item && (hit.flags & TVHT_ONITEM) ? item : nullptr;
}

// Where the mouse was for the message being handled.
POINT MessagePoint() {
  DWORD pos = GetMessagePos();
  return POINT{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
}

// A push button with the caption left of a small arrow pointing down, drawn
// as the system draws its buttons.
void DrawDropDownButton(FormPeer& peer, const DRAWITEMSTRUCT& di, const std::wstring& caption) {
  RECT r = di.rcItem;
  const bool pressed = (di.itemState & ODS_SELECTED) != 0;
  const bool disabled = (di.itemState & ODS_DISABLED) != 0;
  DrawFrameControl(di.hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  // Odd, so the arrow has a point.
  const int kArrowWidth = peer.Px(7) | 1, kArrowRight = peer.Px(8);
  RECT text = r;
  text.left += peer.Px(4);
  text.right -= kArrowRight + kArrowWidth + 2;
  const int shift = pressed ? 1 : 0;
  OffsetRect(&text, shift, shift);
  HGDIOBJ old = SelectObject(di.hDC, peer.font.Get());
  SetBkMode(di.hDC, TRANSPARENT);
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (disabled) {
    // The engraved look of a disabled caption.
    RECT light = text;
    OffsetRect(&light, 1, 1);
    SetTextColor(di.hDC, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextW(di.hDC, caption.c_str(), -1, &light, format);
    SetTextColor(di.hDC, GetSysColor(COLOR_BTNSHADOW));
  } else {
    SetTextColor(di.hDC, GetSysColor(COLOR_BTNTEXT));
  }
  DrawTextW(di.hDC, caption.c_str(), -1, &text, format);
  SelectObject(di.hDC, old);
  const int left = r.right - kArrowRight - kArrowWidth + shift;
  const int top = (r.top + r.bottom) / 2 - peer.Px(2) + shift;
  HBRUSH ink = GetSysColorBrush(disabled ? COLOR_BTNSHADOW : COLOR_BTNTEXT);
  for (int row = 0; row < (kArrowWidth + 1) / 2; ++row) {
    RECT line{left + row, top + row, left + kArrowWidth - row, top + row + 1};
    FillRect(di.hDC, &line, ink);
  }
  if ((di.itemState & ODS_FOCUS) && !(di.itemState & ODS_NOFOCUSRECT)) {
    RECT focus = r;
    InflateRect(&focus, -peer.Px(4), -peer.Px(4));
    DrawFocusRect(di.hDC, &focus);
  }
}

// Makes the item the tree's selection, as a click on it would; the tree
// reports the move (TVN_SELCHANGED), which reaches the model.
void SelectItem(HWND tree, HTREEITEM item) {
  if (item && reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)) != item)
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

// What the tree control tells of the user's doings, outside the backend's refills.
LRESULT TreeNotify(fw::TreeView& view, const NMHDR& hdr) {
  HWND tree = hdr.hwndFrom;
  switch (hdr.code) {
    case TVN_SELCHANGEDW:
      view.SelectFromUser(NodeOf(tree, reinterpret_cast<const NMTREEVIEWW&>(hdr).itemNew.hItem));
      return 0;
    case NM_CLICK: {
      // Sent before the tree moves its selection: the clicked node is made
      // the selection here, so the handler sees it selected.
      UINT flags = 0;
      HTREEITEM item = ItemAt(tree, MessagePoint(), &flags);
      // The check boxes are our own state images: a click on one ticks it
      // and leaves the selection where it was.
      if (item && (flags & TVHT_ONITEMSTATEICON)) {
        ToggleTick(tree, item);
        item = nullptr;
      }
      SelectItem(tree, item);
      view.ClickFromUser(NodeOf(tree, item));
      // The handler may have refilled the tree, so the tree's own handling of
      // the click (selecting what we selected) must not use the item it hit.
      return item ? 1 : 0;
    }
    case NM_RCLICK: {
      const POINT at = MessagePoint();
      HTREEITEM item = ItemAt(tree, at);
      SelectItem(tree, item);
      view.ContextClickFromUser(NodeOf(tree, item), {at.x, at.y});
      return 1;  // handled: no WM_CONTEXTMENU after it
    }
    case TVN_KEYDOWN: {
      const UINT key = reinterpret_cast<const NMTVKEYDOWN&>(hdr).wVKey;
      const std::string shortCut = ShortCutTextNow(key);
      // A shortcut's key is not also the start of an incremental search.
      if (!shortCut.empty() && view.ShortCutFromUser(shortCut)) return 1;
      view.KeyDownFromUser(static_cast<uint16_t>(key));
      if (key == VK_SPACE) {
        ToggleTick(tree, reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)));
        return 1;  // handled: no incremental search for the blank
      }
      return 0;
    }
    default: return 0;
  }
}

// WM_CONTEXTMENU from a child window: a tree opens its menu at the node
// clicked, or for the menu key under the selected node; other controls at the
// point clicked, or for the key at their top-left corner. False when the
// control has no menu to open.
bool ContextMenuOf(FormPeer& peer, HWND from, LPARAM lp) {
  fw::Control* c = ControlOfWindow(peer, from);
  if (!c) return false;
  const bool byKey = lp == static_cast<LPARAM>(-1);
  POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  if (c->Kind() == fw::ControlKind::TreeView) {
    HTREEITEM item = nullptr;
    if (byKey) {
      item = reinterpret_cast<HTREEITEM>(SendMessageW(from, TVM_GETNEXTITEM, TVGN_CARET, 0));
      // TVM_GETITEMRECT takes the item in the rectangle it fills.
      RECT r{};
      static_assert(sizeof(HTREEITEM) <= sizeof(RECT), "the item fits the rectangle");
      std::memcpy(&r, &item, sizeof item);
      if (!item || !SendMessageW(from, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) r = RECT{};
      at = POINT{r.left, r.bottom};
      ClientToScreen(from, &at);
    } else {
      item = ItemAt(from, at);
      SelectItem(from, item);
    }
    static_cast<fw::TreeView*>(c)->ContextClickFromUser(NodeOf(from, item), {at.x, at.y});
    return true;
  }
  if (!c->ContextMenu) return false;
  if (byKey) {
    const fw::Point corner = c->ScreenPoint({0, 0});
    at = POINT{corner.x, corner.y};
  }
  c->ContextMenu->Popup({at.x, at.y});
  return true;
}

}  // namespace

void Win32Application::RealizeForm(fw::Form& form) {
  auto peer = std::make_unique<FormPeer>();
  peer->app = this;
  peer->form = &form;
  std::wstring cls = Wide(form.ClassName());
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoExW(GetModuleHandleW(nullptr), cls.c_str(), &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &Win32Application::FormProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = cls.c_str();
    RegisterClassExW(&wc);
  }
  peer->dpi = DpiAtPoint(POINT{form.Bounds().left, form.Bounds().top});
  MakeFonts(*peer);

  DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  if (!form.SystemMenuOnly) style |= WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  if (!form.FixedSize) style |= WS_THICKFRAME;
  DWORD exStyle = WS_EX_CONTROLPARENT;
  if (form.AlwaysOnTop) exStyle |= WS_EX_TOPMOST;
  if (form.AcceptFiles) exStyle |= WS_EX_ACCEPTFILES;

  HMENU bar = nullptr;
  if (form.MainMenu.Count() > 0) {
    bar = CreateMenu();
    UINT id = kFirstMenuBarId;
    BuildMenuBar(*peer, bar, form.MainMenu, id);
  }
  const fw::Rect& b = form.Bounds();
  FormPeer* raw = peer.get();
  form.peer = std::move(peer);
  // The window owns the menu bar from here on and destroys it with itself.
  // Its place is in screen pixels; its size is the model's, scaled.
  const SIZE size = raw->WindowSize(b, style, exStyle);
  HWND hwnd = CreateWindowExW(exStyle, cls.c_str(), Wide(form.Caption()).c_str(), style, b.left,
                              b.top, size.cx, size.cy, nullptr, bar, GetModuleHandleW(nullptr), raw);
  raw->hwnd = hwnd;
  form.SetHandle(reinterpret_cast<uintptr_t>(hwnd));
  if (form.Icon) {
    raw->windowIcon = MakeIcon(*form.Icon, SystemMetricForDpi(SM_CXSMICON, raw->dpi));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(raw->windowIcon.Get()));
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(raw->windowIcon.Get()));
  }
  // The system may have put it on another monitor than the one asked for.
  ApplyDpi(*raw, WindowDpi(hwnd));
  CreateControls(*raw, form);
  // Frames go under the controls they frame.
  for (auto& [control, child] : raw->windows)
    if (control->Kind() == fw::ControlKind::GroupBox || control->Kind() == fw::ControlKind::TabControl)
      SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Sync(*raw, form);
}

void Win32Application::CreateControls(FormPeer& peer, fw::Control& parent) {
  for (fw::Control* c : parent.Children()) {
    const wchar_t* cls = nullptr;
    DWORD style = WS_CHILD;
    DWORD exStyle = 0;
    switch (c->Kind()) {
      case fw::ControlKind::Panel: break;  // groups its children only
      case fw::ControlKind::GroupBox: cls = L"BUTTON"; style |= BS_GROUPBOX; break;
      case fw::ControlKind::Label: {
        auto* label = static_cast<fw::Label*>(c);
        cls = L"STATIC";
        style |= label->Header || label->Picture ? SS_OWNERDRAW : SS_LEFT | SS_NOPREFIX;
        if (label->Link) style |= SS_NOTIFY;
        break;
      }
      case fw::ControlKind::Button: {
        auto* button = static_cast<fw::Button*>(c);
        cls = L"BUTTON";
        // A drop-down button draws its arrow itself.
        style |= WS_TABSTOP | (button->DropDown ? BS_OWNERDRAW : button->Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
      }
      case fw::ControlKind::CheckBox: cls = L"BUTTON"; style |= WS_TABSTOP | BS_AUTOCHECKBOX; break;
      case fw::ControlKind::ComboBox: cls = L"COMBOBOX"; style |= CBS_DROPDOWNLIST | WS_VSCROLL; break;
      case fw::ControlKind::Edit: {
        auto* e = static_cast<fw::Edit*>(c);
        cls = L"EDIT";
        style |= WS_TABSTOP | ES_AUTOHSCROLL;
        if (e->MultiLine) style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
        if (e->ReadOnly) style |= ES_READONLY;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
      }
      case fw::ControlKind::ListBox:
        cls = L"LISTBOX";
        style |= WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
      case fw::ControlKind::TabControl: cls = WC_TABCONTROLW; style |= WS_TABSTOP | WS_CLIPSIBLINGS; break;
      case fw::ControlKind::ListView:
        cls = WC_LISTVIEWW;
        style |= WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
      case fw::ControlKind::TreeView: {
        auto* view = static_cast<fw::TreeView*>(c);
        cls = WC_TREEVIEWW;
        style |= WS_TABSTOP | TVS_SHOWSELALWAYS;
        if (view->ShowLines) style |= TVS_HASLINES | TVS_LINESATROOT;
        if (view->ShowButtons) style |= TVS_HASBUTTONS;
        if (view->HotTrack) style |= TVS_TRACKSELECT;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
      }
      case fw::ControlKind::Form: break;
    }
    if (cls) {
      int id = peer.nextId++;
      POINT o = ClientOrigin(*c);
      HWND hwnd = CreateWindowExW(exStyle, cls, Wide(c->Caption()).c_str(), style, peer.Px(o.x), peer.Px(o.y),
                                  peer.Px(c->Bounds().width), peer.Px(c->Bounds().height), peer.hwnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  GetModuleHandleW(nullptr), nullptr);
      const bool link = c->Kind() == fw::ControlKind::Label && static_cast<fw::Label*>(c)->Link;
      SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>((link ? peer.linkFont : peer.font).Get()), FALSE);
      peer.controlsById[id] = c;
      peer.windows[c] = hwnd;
      c->peer = std::make_unique<ControlPeer>(hwnd);
      if (c->Kind() == fw::ControlKind::TabControl) {
        auto* tabs = static_cast<fw::TabControl*>(c);
        for (int i = 0; i < tabs->TabCount(); ++i) {
          std::wstring text = Wide(tabs->Tab(i).Caption());
          TCITEMW item{};
          item.mask = TCIF_TEXT;
          item.pszText = text.data();
          SendMessageW(hwnd, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
        }
      }
      if (c->Kind() == fw::ControlKind::ListBox) SendMessageW(hwnd, LB_SETITEMHEIGHT, 0, peer.Px(22));
    }
    CreateControls(peer, *c);
  }
}

void Win32Application::Sync(FormPeer& peer, fw::Control& c) {
  if (c.Kind() == fw::ControlKind::Form) {
    auto& form = static_cast<fw::Form&>(c);
    SetWindowTextW(peer.hwnd, Wide(form.Caption()).c_str());
    if (!peer.fromWindow) {
      const fw::Rect& b = form.Bounds();
      const SIZE size = peer.WindowSize(b);
      SetWindowPos(peer.hwnd, nullptr, b.left, b.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    bool shown = IsWindowVisible(peer.hwnd) != FALSE;
    if (form.Visible() && !shown)
      ShowWindow(peer.hwnd, IsIconic(peer.hwnd) ? SW_RESTORE : SW_SHOW);
    else if (!form.Visible() && shown)
      ShowWindow(peer.hwnd, SW_HIDE);
    EnableWindow(peer.hwnd, form.Enabled());
    for (fw::Control* child : c.Children()) Sync(peer, *child);
    return;
  }
  auto it = peer.windows.find(&c);
  if (it != peer.windows.end() && !peer.fromWindow) {
    HWND hwnd = it->second;
    POINT o = ClientOrigin(c);
    const RECT place{peer.Px(o.x), peer.Px(o.y), peer.Px(c.Bounds().width), peer.Px(c.Bounds().height)};
    auto last = peer.placed.find(&c);
    if (last == peer.placed.end() || !EqualRect(&last->second, &place)) {
      SetWindowPos(hwnd, nullptr, place.left, place.top, place.right, place.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
      peer.placed[&c] = place;
    }
    std::wstring text = Wide(c.Caption());
    wchar_t current[1024] = L"";
    GetWindowTextW(hwnd, current, 1024);
    if (c.Kind() != fw::ControlKind::ComboBox && c.Kind() != fw::ControlKind::ListBox && text != current)
      SetWindowTextW(hwnd, text.c_str());
    EnableWindow(hwnd, c.Enabled());
    UpdateHint(peer, c, hwnd);
    // Owner-drawn labels (bands, pictures) paint what the model holds now.
    if (c.Kind() == fw::ControlKind::Label) InvalidateRect(hwnd, nullptr, FALSE);
    switch (c.Kind()) {
      case fw::ControlKind::CheckBox:
        SendMessageW(hwnd, BM_SETCHECK, static_cast<fw::CheckBox&>(c).Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
      case fw::ControlKind::ComboBox: {
        auto& box = static_cast<fw::ComboBox&>(c);
        if (SendMessageW(hwnd, CB_GETCOUNT, 0, 0) != static_cast<LRESULT>(box.Items().size())) {
          SendMessageW(hwnd, CB_RESETCONTENT, 0, 0);
          for (const auto& item : box.Items())
            SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
        }
        if (SendMessageW(hwnd, CB_GETCURSEL, 0, 0) != box.ItemIndex()) SendMessageW(hwnd, CB_SETCURSEL, box.ItemIndex(), 0);
        break;
      }
      case fw::ControlKind::ListBox: {
        auto& list = static_cast<fw::ListBox&>(c);
        if (SendMessageW(hwnd, LB_GETCOUNT, 0, 0) != static_cast<LRESULT>(list.Items().size())) {
          SendMessageW(hwnd, LB_RESETCONTENT, 0, 0);
          for (const auto& item : list.Items())
            SendMessageW(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item.text).c_str()));
        }
        SendMessageW(hwnd, LB_SETCURSEL, list.ItemIndex(), 0);
        break;
      }
      case fw::ControlKind::Edit: {
        const int limit = static_cast<fw::Edit&>(c).MaxLength;
        if (limit > 0 && SendMessageW(hwnd, EM_GETLIMITTEXT, 0, 0) != limit) SendMessageW(hwnd, EM_LIMITTEXT, limit, 0);
        break;
      }
      case fw::ControlKind::TabControl:
        SendMessageW(hwnd, TCM_SETCURSEL, static_cast<fw::TabControl&>(c).TabIndex(), 0);
        break;
      case fw::ControlKind::TreeView: {
        auto& view = static_cast<fw::TreeView&>(c);
        if (!peer.checkBoxImages) peer.checkBoxImages = MakeCheckBoxImages(fw::SmallIconSize(peer.dpi));
        if (reinterpret_cast<HIMAGELIST>(SendMessageW(hwnd, TVM_GETIMAGELIST, TVSIL_STATE, 0)) != peer.checkBoxImages.Get())
          SendMessageW(hwnd, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(peer.checkBoxImages.Get()));
        // The window's copy of the pictures (a kilobyte a link) is made when
        // it is first shown: a program that runs all day in the tray never makes it.
        const bool made = view.Images && peer.systemImages.count(view.Images);
        HIMAGELIST images = made || IsWindowVisible(peer.hwnd) ? ImagesFor(peer, view.Images) : nullptr;
        if (reinterpret_cast<HIMAGELIST>(SendMessageW(hwnd, TVM_GETIMAGELIST, TVSIL_NORMAL, 0)) != images)
          SendMessageW(hwnd, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
        FillTree(peer, hwnd, view);
        break;
      }
      case fw::ControlKind::ListView:
        FillList(peer, hwnd, static_cast<fw::ListView&>(c));
        break;
      default: break;
    }
    ShowWindow(hwnd, EffectivelyVisible(c) ? SW_SHOWNA : SW_HIDE);
  }
  // A panel's visibility is its children's.
  for (fw::Control* child : c.Children()) Sync(peer, *child);
}

void Win32Application::ControlChanged(fw::Control& control) {
  if (FormPeer* peer = PeerOf(control)) Sync(*peer, control);
}

namespace {

// The trees and lists below c that show images.
void InvalidateShowing(const fw::Control& c, const fw::ImageList& images) {
  const bool shows = (c.Kind() == fw::ControlKind::TreeView && static_cast<const fw::TreeView&>(c).Images == &images) ||
                     (c.Kind() == fw::ControlKind::ListView && static_cast<const fw::ListView&>(c).SmallImages == &images);
  if (HWND hwnd = shows ? WindowOf(c) : nullptr) InvalidateRect(hwnd, nullptr, FALSE);
  for (const fw::Control* child : c.Children()) InvalidateShowing(*child, images);
}

}  // namespace

void Win32Application::ImagesChanged(const fw::ImageList& images) {
  EnumThreadWindows(threadId_, &Win32Application::RefreshImages, reinterpret_cast<LPARAM>(&images));
}

BOOL CALLBACK Win32Application::RefreshImages(HWND hwnd, LPARAM imageList) {
  if (GetWindowLongPtrW(hwnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&Win32Application::FormProc)) return TRUE;
  auto* peer = reinterpret_cast<FormPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  const auto& images = *reinterpret_cast<const fw::ImageList*>(imageList);
  // Each form keeps its own copy of the list at its DPI; only copies already
  // made are brought up to date, a form that has none makes it when it shows one.
  if (!peer || !peer->form || !peer->systemImages.count(&images)) return TRUE;
  ImagesFor(*peer, &images);
  InvalidateShowing(*peer->form, images);
  return TRUE;
}

void Win32Application::DestroyForm(fw::Form& form) {
  auto* peer = fw::PeerAs<FormPeer>(form.peer);
  if (!peer) return;
  if (peer->hwnd && IsWindow(peer->hwnd)) DestroyWindow(peer->hwnd);
  form.peer.reset();
}

void Win32Application::FocusControl(fw::Control& control) {
  if (HWND hwnd = WindowOf(control)) SetFocus(hwnd);
}

bool Win32Application::IsFocused(const fw::Control& control) const {
  HWND hwnd = WindowOf(control);
  return hwnd && GetFocus() == hwnd;
}

fw::Point Win32Application::ScreenPointOf(fw::Control& control, fw::Point client) {
  POINT p{client.x, client.y};
  if (control.Kind() != fw::ControlKind::Form) {
    POINT o = ClientOrigin(control);
    p.x += o.x;
    p.y += o.y;
  }
  fw::Form* form = control.OwnerForm();
  if (auto* peer = form ? fw::PeerAs<FormPeer>(form->peer) : nullptr) ClientToScreen(peer->hwnd, &p);
  return {p.x, p.y};
}

void Win32Application::DisableCloseCommand(fw::Form& form) {
  auto* peer = fw::PeerAs<FormPeer>(form.peer);
  if (!peer) return;
  EnableMenuItem(GetSystemMenu(peer->hwnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
}

void Win32Application::BringToForeground(fw::Form& form) {
  auto* peer = fw::PeerAs<FormPeer>(form.peer);
  // A hidden window cannot take the keyboard; made foreground, it would only
  // take it from the program in front. A popup menu's anchor takes it instead.
  if (peer && IsWindowVisible(peer->hwnd)) SetForegroundWindow(peer->hwnd);
}

void Win32Application::MinimizeForm(fw::Form& form) {
  if (auto* peer = fw::PeerAs<FormPeer>(form.peer)) SendMessageW(peer->hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

LRESULT CALLBACK Win32Application::FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* peer = reinterpret_cast<FormPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    if (peer) peer->hwnd = nullptr;
  }
  if (!peer || !peer->hwnd) return DefWindowProcW(hwnd, msg, wp, lp);
  try {
    return peer->app->FormMessage(*peer, msg, wp, lp);
  } catch (...) {
    peer->app->ReportException();
    return 0;
  }
}

LRESULT Win32Application::FormMessage(FormPeer& peer, UINT msg, WPARAM wp, LPARAM lp) {
  fw::Form& form = *peer.form;
  fw::WindowMessage wm;
  wm.message = {reinterpret_cast<uintptr_t>(peer.hwnd), msg, wp, lp};
  bool handled = false;
  auto tell = [&] {
    if (form.OnWindowMessage) form.OnWindowMessage(wm, handled);
  };
  if (MenuSelectionCheck(peer.hwnd, msg, wp, lp)) return 0;
  switch (msg) {
    case WM_DPICHANGED: {
      // Moved to a monitor of another scale: laid out again for it, in the
      // place the system suggests.
      ApplyDpi(peer, LOWORD(wp));
      const RECT& r = *reinterpret_cast<const RECT*>(lp);
      const SIZE size = peer.WindowSize(form.Bounds());
      SetWindowPos(peer.hwnd, nullptr, r.left, r.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
      Sync(peer, form);
      return 0;
    }
    case WM_COMMAND: {
      UINT id = LOWORD(wp), code = HIWORD(wp);
      if (lp == 0) {
        auto it = peer.menuItems.find(id);
        if (it != peer.menuItems.end()) {
          it->second->Click();
          return 0;
        }
      }
      // Escape in a modal form is its close box.
      if (id == IDCANCEL && form.ModalRunning()) {
        form.Close();
        return 0;
      }
      if (id == IDOK || id == IDCANCEL) {
        // Enter presses the default button; Escape does what OK does too, as the
        // window has no cancel.
        for (auto& [c, h] : peer.windows)
          if (c->Kind() == fw::ControlKind::Button && static_cast<fw::Button*>(c)->Default && c->Enabled() && id == IDOK)
            static_cast<fw::Button*>(c)->Click();
        return 0;
      }
      auto it = peer.controlsById.find(id);
      if (it == peer.controlsById.end()) break;
      fw::Control* c = it->second;
      HWND child = reinterpret_cast<HWND>(lp);
      switch (c->Kind()) {
        case fw::ControlKind::Button:
          if (code == BN_CLICKED) static_cast<fw::Button*>(c)->Click();
          return 0;
        case fw::ControlKind::Label:
          if (code == STN_CLICKED) static_cast<fw::Label*>(c)->Click();
          return 0;
        case fw::ControlKind::CheckBox:
          if (code == BN_CLICKED) {
            auto* box = static_cast<fw::CheckBox*>(c);
            bool now = SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED;
            if (now != box->Checked()) box->ClickFromUser();
          }
          return 0;
        case fw::ControlKind::ComboBox:
          if (code == CBN_SELCHANGE)
            static_cast<fw::ComboBox*>(c)->SelectFromUser(static_cast<int>(SendMessageW(child, CB_GETCURSEL, 0, 0)));
          return 0;
        case fw::ControlKind::ListBox:
          if (code == LBN_SELCHANGE)
            static_cast<fw::ListBox*>(c)->ClickFromUser(static_cast<int>(SendMessageW(child, LB_GETCURSEL, 0, 0)));
          return 0;
        case fw::ControlKind::Edit:
          if (code == EN_CHANGE) {
            int n = GetWindowTextLengthW(child);
            std::wstring text(static_cast<size_t>(n) + 1, L'\0');
            GetWindowTextW(child, text.data(), n + 1);
            text.resize(static_cast<size_t>(n));
            // The window holds this text already, so the model's change
            // leaves it alone; what the handler changes is shown.
            static_cast<fw::Edit*>(c)->ChangeFromUser(Narrow(text));
          }
          return 0;
        default: break;
      }
      break;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      auto it = peer.controlsById.find(static_cast<int>(hdr->idFrom));
      if (it != peer.controlsById.end() && it->second->Kind() == fw::ControlKind::TabControl &&
          hdr->code == TCN_SELCHANGE) {
        static_cast<fw::TabControl*>(it->second)->SetTabIndex(static_cast<int>(SendMessageW(hdr->hwndFrom, TCM_GETCURSEL, 0, 0)));
        return 0;
      }
      if (it != peer.controlsById.end() && it->second->Kind() == fw::ControlKind::ListView && !peer.fillingTree &&
          hdr->code == LVN_ITEMCHANGED) {
        auto* change = reinterpret_cast<NMLISTVIEW*>(lp);
        if (change->uChanged & LVIF_STATE) {
          auto& list = *static_cast<fw::ListView*>(it->second);
          int selected = static_cast<int>(SendMessageW(hdr->hwndFrom, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
          list.SelectFromUser(selected);
        }
        return 0;
      }
      if (it != peer.controlsById.end() && it->second->Kind() == fw::ControlKind::TreeView && !peer.fillingTree) {
        auto& view = *static_cast<fw::TreeView*>(it->second);
        if (hdr->code == TVN_BEGINDRAGW && view.DragEnabled) {
          auto* begin = reinterpret_cast<NMTREEVIEWW*>(lp);
          if (fw::TreeNode* node = NodeOf(hdr->hwndFrom, begin->itemNew.hItem)) {
            peer.drag = {&view, hdr->hwndFrom, node};
            SetCapture(peer.hwnd);
          }
          return 0;
        }
        return TreeNotify(view, *hdr);
      }
      break;
    }
    case WM_MOUSEMOVE:
      if (peer.drag.view) {
        DragOver(peer.drag.tree);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (peer.drag.view) {
        const FormPeer::TreeDrag drag = peer.drag;
        fw::TreeNode* target = NodeOf(drag.tree, ItemUnderPointer(drag.tree));
        peer.drag = {};
        ReleaseCapture();
        SendMessageW(drag.tree, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
        drag.view->DragDropFromUser(*drag.node, target);
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      if (peer.drag.view) {
        SendMessageW(peer.drag.tree, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
        peer.drag = {};
      }
      break;
    case WM_MEASUREITEM:
      if (MeasureMenuItem(lp)) return TRUE;
      break;
    case WM_MENUCHAR: {
      LRESULT result = 0;
      if (MenuChar(peer.hwnd, wp, lp, result)) return result;
      break;
    }
    case WM_DRAWITEM: {
      if (DrawMenuItem(lp)) return TRUE;
      auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      auto it = peer.controlsById.find(static_cast<int>(di->CtlID));
      if (it == peer.controlsById.end()) break;
      if (it->second->Kind() == fw::ControlKind::Label) {
        auto& label = *static_cast<fw::Label*>(it->second);
        if (label.Picture) {
          FillRect(di->hDC, &di->rcItem, GetSysColorBrush(COLOR_BTNFACE));
          Icon icon = MakeIcon(*label.Picture, di->rcItem.right - di->rcItem.left);
          DrawIconEx(di->hDC, di->rcItem.left, di->rcItem.top, icon.Get(), di->rcItem.right - di->rcItem.left,
                     di->rcItem.bottom - di->rcItem.top, 0, nullptr, DI_NORMAL);
        } else {
          DrawHeader(peer, *di, Wide(label.Caption()));
        }
      }
      if (it->second->Kind() == fw::ControlKind::Button) DrawDropDownButton(peer, *di, Wide(it->second->Caption()));
      if (it->second->Kind() == fw::ControlKind::ListBox) DrawListItem(peer, *di, *static_cast<fw::ListBox*>(it->second));
      return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
      auto it = peer.controlsById.find(GetDlgCtrlID(reinterpret_cast<HWND>(lp)));
      if (it == peer.controlsById.end()) break;
      const fw::Control& c = *it->second;
      const bool link = c.Kind() == fw::ControlKind::Label && static_cast<const fw::Label&>(c).Link;
      HDC dc = reinterpret_cast<HDC>(wp);
      // Controls on a tab page take the page's colour, which the theme may
      // paint lighter than the window's.
      const fw::Control* tabs = c.Parent();
      while (tabs && tabs->Kind() != fw::ControlKind::TabControl) tabs = tabs->Parent();
      HWND tab = tabs ? WindowOf(*tabs) : nullptr;
      if (!tab && !link) break;
      if (link) SetTextColor(dc, RGB(0, 0, 255));
      if (!tab) {
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      if (!peer.tabBodyBrush) {
        RECT rc;
        GetClientRect(tab, &rc);
        WindowDc screen(tab);
        MemoryDc mem(CreateCompatibleDC(screen.Get()));
        Bitmap bmp(CreateCompatibleBitmap(screen.Get(), rc.right, rc.bottom));
        HGDIOBJ old = SelectObject(mem.Get(), bmp.Get());
        FillRect(mem.Get(), &rc, GetSysColorBrush(COLOR_BTNFACE));
        SendMessageW(tab, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem.Get()), PRF_CLIENT | PRF_ERASEBKGND);
        peer.tabBodyColor = GetPixel(mem.Get(), rc.right / 2, rc.bottom - 8);
        SelectObject(mem.Get(), old);
        peer.tabBodyBrush = Brush(CreateSolidBrush(peer.tabBodyColor));
      }
      SetBkColor(dc, peer.tabBodyColor);
      return reinterpret_cast<LRESULT>(peer.tabBodyBrush.Get());
    }
    case WM_SETCURSOR: {
      // The hand over a link, as over one in a browser.
      fw::Control* c = ControlOfWindow(peer, reinterpret_cast<HWND>(wp));
      if (c && c->Kind() == fw::ControlKind::Label && static_cast<fw::Label*>(c)->Link && LOWORD(lp) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    }
    case WM_ACTIVATE:
      // The window is no dialog: the system would give the keyboard to the
      // window itself on return, not to the control that had it.
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(peer.hwnd, focus)) peer.lastFocus = focus;
      } else if (!HIWORD(wp) && peer.lastFocus && IsWindow(peer.lastFocus) && IsChild(peer.hwnd, peer.lastFocus) &&
                 IsWindowVisible(peer.lastFocus) && IsWindowEnabled(peer.lastFocus)) {
        SetFocus(peer.lastFocus);
        return 0;
      }
      break;
    case WM_CONTEXTMENU:
      if (ContextMenuOf(peer, reinterpret_cast<HWND>(wp), lp)) return 0;
      break;
    case WM_MOVE: {
      RECT r;
      GetWindowRect(peer.hwnd, &r);
      if (!IsIconic(peer.hwnd)) {
        peer.fromWindow = true;
        const fw::Point size = peer.ModelSize(r.right - r.left, r.bottom - r.top);
        form.SetBounds({r.left, r.top, size.x, size.y});
        peer.fromWindow = false;
      }
      break;
    }
    case WM_QUERYENDSESSION:
      peer.app->FilterSent(peer.hwnd, msg, wp, lp);
      return TRUE;
    case WM_CLOSE:
      // Closing is the model's business; the window lives until the form goes.
      if (!form.CloseCommandDisabled()) form.Close();
      return 0;
    case WM_SYSCOMMAND: {
      if ((wp & 0xFFF0) == SC_CLOSE && form.CloseCommandDisabled()) return 0;
      // The usual handling first; the form hears of the command afterwards.
      LRESULT r = DefWindowProcW(peer.hwnd, msg, wp, lp);
      tell();
      return r;
    }
    case WM_COPYDATA: {
      auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
      if (cds && cds->lpData && cds->cbData > 0) {
        // Never trust the sender's count beyond a sane size.
        size_t n = std::min<size_t>(cds->cbData, 64 * 1024);
        wm.copyData.assign(static_cast<const char*>(cds->lpData), n);
        wm.hasCopyData = true;
      }
      tell();
      return TRUE;
    }
    case WM_DROPFILES: {
      HDROP drop = reinterpret_cast<HDROP>(wp);
      UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        UINT n = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(n + 1, L'\0');
        DragQueryFileW(drop, i, path.data(), n + 1);
        path.resize(n);
        wm.droppedFiles.push_back(Narrow(path));
      }
      DragFinish(drop);
      tell();
      return 0;
    }
    default:
      if (msg >= 0xC000 && msg <= 0xFFFF) {
        peer.app->FilterPostedElsewhere(peer.hwnd, msg, wp, lp);
        tell();
        if (handled) return wm.result;
      }
      break;
  }
  return DefWindowProcW(peer.hwnd, msg, wp, lp);
}

}  // namespace win32
