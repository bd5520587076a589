// The launch menu as the system shows it: built by the program from a links
// tree, realized as a real popup menu, read back while it is open.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "formats/tree_file.h"
#include "framework/canvas.h"
#include "framework/headless/headless.h"
#include "framework/menu.h"
#include "framework/win32/handles.h"
#include "framework/win32/win32_platform.h"
#include "main/main_form.h"

namespace {

formats::TreeNodeData Node(const std::string& text, const std::string& d1, const std::string& d2,
                           bool checked = true) {
  formats::TreeNodeData n;
  n.text = *base::Utf8ToCp1251(text);
  n.data1 = d1;
  n.data2 = d2;
  n.checkboxType = 1;
  n.checked = checked;
  return n;
}

void CopyItems(const fw::MenuItem& from, fw::MenuItem& to) {
  for (int i = 0; i < from.Count(); ++i) {
    const fw::MenuItem& src = from.Item(i);
    fw::MenuItem& dst = to.Add(src.Caption);
    dst.Name = src.Name;
    dst.ImageIndex = src.ImageIndex;
    CopyItems(src, dst);
  }
}

// What the open menu shows, read from its own menu handle, and what screen
// readers find in the items' data (MSAAMENUINFO), "-" for separators.
std::vector<std::string> g_seen, g_accessible;
RECT g_menuRect{};

void ReadMenu(HMENU menu, const std::string& indent) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_STRING | MIIM_FTYPE | MIIM_SUBMENU | MIIM_DATA;
    GetMenuItemInfoW(menu, i, TRUE, &mii);  // the length of the text
    const auto* msaa = reinterpret_cast<const MSAAMENUINFO*>(mii.dwItemData);
    if (mii.fType & MFT_SEPARATOR)
      g_accessible.push_back(indent + "-");
    else if (msaa && msaa->dwMSAASignature == static_cast<DWORD>(MSAA_MENU_SIG))
      g_accessible.push_back(indent + win32::Narrow(std::wstring(msaa->pszWText, msaa->cchWText)));
    else
      g_accessible.push_back(indent + "<no MSAAMENUINFO>");
    std::wstring text(mii.cch + 1, L'\0');
    mii.dwTypeData = text.data();
    mii.cch = static_cast<UINT>(text.size());
    GetMenuItemInfoW(menu, i, TRUE, &mii);
    text.resize(mii.cch);
    g_seen.push_back(indent + ((mii.fType & MFT_SEPARATOR) ? std::string("-") : win32::Narrow(text)));
    if (mii.hSubMenu) ReadMenu(mii.hSubMenu, indent + "  ");
  }
}

void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (HWND popup = FindWindowW(L"#32768", nullptr)) {
    GetWindowRect(popup, &g_menuRect);
    if (auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0))) ReadMenu(menu, "");
  }
  EndMenu();
}

TEST(LaunchMenuOnScreen, ItemsStandInTreeOrderWithTheirTexts) {
  // The program builds its menu on the portable side.
  headless::Application happ;
  headless::Dialogs hdialogs;
  headless::Os hos;
  fw::Platform hplatform{happ, hdialogs, hos};
  formats::TreeNodeData group = Node("Игры", "Group", "");
  group.children = {Node("Сапёр", "ProgLink", "C:\\games\\mine.exe"), Node("Разделитель", "TheSeparator", "TheSeparator"),
                    Node("Hidden", "ProgLink", "C:\\h.exe", false)};
  const std::string folder = "C:\\Program Files\\Stavlo\\";
  hos.PutFile(folder + "Data\\links.dat",
              formats::EncodeTree({Node("Блокнот", "ProgLink", "C:\\windows\\notepad.exe"), group,
                                   Node("Разделитель", "TheSeparator", "TheSeparator"),
                                   Node("readme.txt", "ProgLink", "C:\\readme.txt")}));
  hos.PutFile(folder + "stavlo.ini", "[View]\r\nWhatsNew=No\r\nCheckLinks=No\r\nHotFolders=No\r\n");
  TMainForm form(hplatform);
  happ.Advance(5000);
  const std::vector<std::string> expected = {" Блокнот", " Игры", "  Сапёр", "  -", "-", " readme.txt", "-",
                                             " Отмена"};

  win32::Win32Platform platform(nullptr);
  fw::Application& app = platform.Get().app;
  fw::Form owner(app, "StavloMenuTest");
  owner.Realize();
  app.MainForm = &owner;

  // A draw module that records what the menu asks of it and paints each item
  // in one colour, so the painted rows show where each item stands.
  struct Drawn {
    std::string caption;
    fw::Rect rect;
    unsigned state;
  };
  std::vector<std::string> measured;
  std::vector<Drawn> drawn;
  fw::DrawModule module;
  module.name = "Recording";
  module.OnMeasureItem = [&](fw::MeasureItemArgs& a) {
    measured.push_back(a.item.Caption);
    EXPECT_GT(a.width, a.item.IsSeparator() ? -1 : 16) << "the menu's own measurement comes in";
    a.defaultMeasure = false;
    a.width += 32;
    a.height = a.item.IsSeparator() ? 12 : 22;
  };
  module.OnDrawItem = [&](fw::DrawItemArgs& a) {
    drawn.push_back({a.item.Caption, a.rect, a.state});
    a.canvas.FillRect(a.rect, a.item.IsSeparator() ? fw::Rgb(0, 0, 255) : fw::Rgb(255, 0, 0));
    a.defaultDraw = false;
  };

  for (const fw::DrawModule* m : {static_cast<const fw::DrawModule*>(nullptr), static_cast<const fw::DrawModule*>(&module)}) {
    SCOPED_TRACE(m ? "owner-drawn" : "drawn by the system");
    fw::PopupMenu menu(app);
    menu.Images = &form.MenuImages;
    menu.Module = m;
    CopyItems(form.ProgMenu.Items, menu.Items);
    const int before = win32::LiveHandles().Total();
    g_seen.clear();
    g_accessible.clear();
    measured.clear();
    drawn.clear();
    SetTimer(nullptr, 0, 300, &ReadOpenMenu);
    menu.Popup({145, 88});
    // Owner-drawn or not, every item carries its caption for other programs to read.
    EXPECT_EQ(g_seen, expected);
    // Screen readers read an owner-drawn item's caption from its data.
    EXPECT_EQ(g_accessible, expected);
    EXPECT_EQ(g_menuRect.left, 145);
    EXPECT_EQ(g_menuRect.top, 88);
    EXPECT_EQ(win32::LiveHandles().Total(), before) << "the real menu and its bitmaps are gone";
    if (!m) {
      EXPECT_TRUE(measured.empty());
      EXPECT_TRUE(drawn.empty());
      continue;
    }
    // The top level: three entries, two separators and the cancel item.
    const std::vector<std::string> top = {" Блокнот", " Игры", "-", " readme.txt", "-", " Отмена"};
    EXPECT_EQ(measured, top);
    ASSERT_GE(drawn.size(), top.size());
    int y = drawn[0].rect.top;
    for (size_t i = 0; i < top.size(); ++i) {
      SCOPED_TRACE(top[i]);
      EXPECT_EQ(drawn[i].caption, top[i]);
      EXPECT_EQ(drawn[i].rect.top, y) << "items follow each other";
      EXPECT_EQ(drawn[i].rect.height, top[i] == "-" ? 12 : 22);
      EXPECT_EQ(drawn[i].state & fw::kOdsSelected, 0u);
      y += drawn[i].rect.height;
    }
    EXPECT_GE(g_menuRect.bottom - g_menuRect.top, 4 * 22 + 2 * 12) << "the menu is as tall as its items";
  }
  app.MainForm = nullptr;
}

}  // namespace

namespace {

// A caption far wider than the screen: the menu stays within half the work
// area and the item still carries its whole text.
TEST(LaunchMenuOnScreen, LongCaptionsAreShortenedNotWidened) {
  headless::Application happ;
  headless::Dialogs hdialogs;
  headless::Os hos;
  fw::Platform hplatform{happ, hdialogs, hos};
  TMainForm form(hplatform);

  win32::Win32Platform platform(nullptr);
  fw::Application& app = platform.Get().app;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int limit = fw::MenuItemWidthLimit(work.right - work.left);
  std::string caption = " Очень длинное имя";
  while (caption.size() < 600) caption += " и ещё длиннее";

  for (const fw::DrawModule* m : {static_cast<const fw::DrawModule*>(nullptr), form.menuThemes.ModuleOf("WB")}) {
    SCOPED_TRACE(m ? "owner-drawn" : "drawn by the system");
    fw::PopupMenu menu(app);
    menu.Module = m;
    menu.Items.Add(" Блокнот");
    menu.Items.Add(caption);
    g_seen.clear();
    g_menuRect = {};
    const int before = win32::LiveHandles().Total();
    SetTimer(nullptr, 0, 300, &ReadOpenMenu);
    menu.Popup({40, 40});
    EXPECT_EQ(g_seen, (std::vector<std::string>{" Блокнот", caption}));
    const int width = g_menuRect.right - g_menuRect.left;
    EXPECT_GT(width, limit / 2) << "the long item takes the room it may";
    // The menu's frame and margins come on top of its items.
    EXPECT_LE(width, limit + 32) << "wider than half the work area";
    EXPECT_EQ(win32::LiveHandles().Total(), before);
  }
}

}  // namespace

namespace {

// A menu kept between pop-ups asks its module to measure once however often
// it opens, takes in a changed item at the next pop-up, and over many rebuilds
// holds no more handles than after the first.
TEST(LaunchMenuOnScreen, KeptMenuIsMeasuredOnceAndHoldsNoMoreHandlesOverRebuilds) {
  win32::Win32Platform platform(nullptr);
  fw::Application& app = platform.Get().app;
  fw::Form owner(app, "StavloMenuTest");
  owner.Realize();
  app.MainForm = &owner;

  int measured = 0;
  fw::DrawModule module;
  module.name = "Counting";
  module.OnMeasureItem = [&](fw::MeasureItemArgs&) { ++measured; };
  fw::ImageList images;
  images.Add(fw::Image{});
  fw::PopupMenu menu(app);
  menu.KeepBuilt = true;
  menu.Module = &module;
  menu.Images = &images;
  auto rebuild = [&](int links) {
    menu.Items.Clear();
    for (int i = 0; i < links; ++i) menu.Items.Add(" Ссылка " + std::to_string(i)).ImageIndex = 0;
    menu.Items.Add(" Отмена");
  };
  auto popup = [&] {
    g_seen.clear();
    SetTimer(nullptr, 0, 10, &ReadOpenMenu);
    menu.Popup({100, 100});
  };

  rebuild(200);
  popup();
  ASSERT_EQ(g_seen.size(), 201u);
  const int once = measured;
  EXPECT_GE(once, 201);
  popup();
  popup();
  EXPECT_EQ(measured, once) << "measured again though nothing changed";
  EXPECT_EQ(g_seen.size(), 201u);

  // An icon that arrives later is drawn from the list; nothing is measured for it.
  images.Add(fw::Image{});
  popup();
  EXPECT_EQ(measured, once);

  menu.Items.Item(3).Caption = " Другая";
  popup();
  EXPECT_GT(measured, once) << "the changed item was not taken in";
  ASSERT_EQ(g_seen.size(), 201u);
  EXPECT_EQ(g_seen[3], " Другая");

  const int handles = win32::LiveHandles().Total();
  for (int cycle = 0; cycle < 300; ++cycle) {
    rebuild(20 + cycle % 7);
    popup();
  }
  rebuild(200);
  popup();
  EXPECT_EQ(g_seen.size(), 201u);
  EXPECT_EQ(win32::LiveHandles().Total(), handles) << "the kept menus' handles grow with rebuilds";
  app.MainForm = nullptr;
}

}  // namespace
