// At a screen of 144 DPI (150 %) the options window, the menus and their icons
// are one and a half times their size at 96 DPI, and made at that size. These
// run in a prefix set to 144 DPI (ctest's win32.high_dpi, or STAVLO_WINE_DPI=144
// tools/wine-run ...); at any other DPI they are skipped.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/dpi.h"
#include "framework/headless/headless.h"
#include "framework/menu.h"
#include "framework/win32/dpi.h"
#include "framework/win32/handles.h"
#include "framework/win32/images.h"
#include "framework/win32/popup_menus.h"
#include "framework/win32/win32_application.h"
#include "framework/win32/win32_platform.h"
#include "main/main_form.h"
#include "main/menu/menu_images.h"
#include "test_support.h"

namespace {

constexpr int kDpi = 144;

// The screen's DPI as the prefix sets it, read before this process says it
// scales itself (which the program's manifest says, and a test program's
// has no manifest to say).
int PrefixDpi() {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", RRF_RT_REG_DWORD, nullptr, &value,
                   &size) != ERROR_SUCCESS)
    return fw::kDefaultDpi;
  return static_cast<int>(value);
}

// As the manifest's PerMonitorV2 does, with the older calls where it is missing.
void ScaleOurselves() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  auto set = reinterpret_cast<SetContext>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
  if (set && set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) return;
  SetProcessDPIAware();
}

std::wstring ExeFolder() {
  wchar_t exe[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring path(exe, n);
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

class HighDpi : public ::testing::Test {
 protected:
  void SetUp() override {
    if (PrefixDpi() != kDpi)
      GTEST_SKIP() << "the screen is at " << PrefixDpi() << " DPI; run with STAVLO_WINE_DPI=" << kDpi;
    static const bool once = (ScaleOurselves(), true);
    (void)once;
    ASSERT_EQ(win32::SystemDpi(), kDpi);
  }
};

// The frame a window of this style has at a DPI, from the system where it can say.
SIZE FrameAt(HWND hwnd, int dpi) {
  using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  auto adjust = reinterpret_cast<Adjust>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  RECT r{0, 0, 100, 100};
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  if (adjust) adjust(&r, style, GetMenu(hwnd) != nullptr, exStyle, static_cast<UINT>(dpi));
  return {r.right - r.left - 100, r.bottom - r.top - 100};
}

TEST_F(HighDpi, TheOptionsWindowIsOneAndAHalfTimesItsSizeWithFontsByPointSize) {
  const std::wstring folder = ExeFolder();
  CreateDirectoryW((folder + L"Data").c_str(), nullptr);
  ASSERT_TRUE(test_support::WriteBytes(folder + L"stavlo.ini", "[View]\r\nWhatsNew=No\r\nLogo=No\r\nCheckLinks=No\r\n"));
  {
    win32::Win32Platform platform{nullptr};
    TMainForm form(platform.Get());
    const HWND hwnd = win32::WindowOf(form.Form);
    ASSERT_TRUE(hwnd);
    RECT client{};
    GetClientRect(hwnd, &client);
    // The model's 525 x 425 are the window at 96 DPI, frame included.
    const SIZE frame96 = FrameAt(hwnd, fw::kDefaultDpi);
    ASSERT_GT(frame96.cy, 0) << "the system cannot say its frame at 96 DPI";
    const double wantWidth = 1.5 * (form.Form.Bounds().width - frame96.cx);
    const double wantHeight = 1.5 * (form.Form.Bounds().height - frame96.cy);
    EXPECT_NEAR(client.right, wantWidth, 2.0) << "client width";
    EXPECT_NEAR(client.bottom, wantHeight, 2.0) << "client height";

    // A control stands where its model puts it, scaled, and the page font is
    // 8 points at 144 DPI. Its window comes with the form's first show.
    form.Form.Show();
    const HWND ok = win32::WindowOf(form.OKBtn);
    ASSERT_TRUE(ok);
    RECT r{};
    GetWindowRect(ok, &r);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
    const fw::Rect b = form.OKBtn.Bounds();
    EXPECT_NEAR(r.left, 1.5 * b.left, 1.0);
    EXPECT_NEAR(r.top, 1.5 * b.top, 1.0);
    EXPECT_NEAR(r.right - r.left, 1.5 * b.width, 1.0);
    EXPECT_NEAR(r.bottom - r.top, 1.5 * b.height, 1.0);
    LOGFONTW font{};
    ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(ok, WM_GETFONT, 0, 0)), sizeof font, &font));
    if (std::wstring(font.lfFaceName) == L"Tahoma") EXPECT_EQ(font.lfHeight, -MulDiv(8, kDpi, 72));
    else EXPECT_LE(font.lfHeight, -15) << "the system's message font at 144 DPI";
  }
  DeleteFileW((folder + L"stavlo.ini").c_str());
}

// What the open menu shows, read from its own handle by a timer of the menu's loop.
struct SeenItem {
  int height = 0;
  int iconSide = 0;
};
std::vector<SeenItem> g_seen;

void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (HWND popup = FindWindowW(L"#32768", nullptr))
    if (auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)))
      for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        SeenItem seen;
        RECT r{};
        if (GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &r)) seen.height = r.bottom - r.top;
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_ID | MIIM_DATA | MIIM_BITMAP;
        // A system-drawn item's image is called back for: the size the menu is
        // told is the size it is drawn at.
        if (GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &mii) && mii.hbmpItem == HBMMENU_CALLBACK) {
          MEASUREITEMSTRUCT asked{};
          asked.CtlType = ODT_MENU;
          asked.itemID = mii.wID;
          asked.itemData = mii.dwItemData;
          if (win32::MeasureMenuItem(reinterpret_cast<LPARAM>(&asked)) && asked.itemWidth == asked.itemHeight)
            seen.iconSide = static_cast<int>(asked.itemWidth);
        }
        g_seen.push_back(seen);
      }
  EndMenu();
}

TEST_F(HighDpi, MenuItemsAreOneAndAHalfTimesTallWithIconsMadeAt24Pixels) {
  // The program's themes and pictures, from the portable side.
  headless::Application happ;
  headless::Dialogs hdialogs;
  headless::Os hos;
  fw::Platform hplatform{happ, hdialogs, hos};
  TMainForm themes(hplatform);

  win32::Win32Platform platform(nullptr);
  fw::Application& app = platform.Get().app;
  fw::ImageList images;
  for (const fw::Image& image : BuiltinMenuImages(24)) images.Add(image);

  std::vector<int> dpis;
  fw::DrawModule module;  // the theme WhiteBlue, watched
  module.OnMeasureItem = [&](fw::MeasureItemArgs& a) {
    dpis.push_back(a.dpi);
    themes.menuThemes.ModuleOf("WB")->OnMeasureItem(a);
  };
  module.OnDrawItem = [&](fw::DrawItemArgs& a) { themes.menuThemes.ModuleOf("WB")->OnDrawItem(a); };

  for (const fw::DrawModule* m : {static_cast<const fw::DrawModule*>(nullptr), static_cast<const fw::DrawModule*>(&module)}) {
    SCOPED_TRACE(m ? "themed" : "drawn by the system");
    fw::PopupMenu menu(app);
    menu.Images = &images;
    menu.Module = m;
    menu.Items.Add(" Блокнот").ImageIndex = kFolderImage;
    menu.Items.Add(" Выход");
    g_seen.clear();
    dpis.clear();
    const int before = win32::LiveHandles().Total();
    SetTimer(nullptr, 0, 300, &ReadOpenMenu);
    menu.Popup({100, 100});
    ASSERT_EQ(g_seen.size(), 2u);
    if (m) {
      EXPECT_EQ(g_seen[0].height, 33) << "22 pixels at 96 DPI";
      EXPECT_EQ(g_seen[1].height, 33);
      EXPECT_EQ(dpis, (std::vector<int>{kDpi, kDpi}));
    } else {
      EXPECT_EQ(g_seen[0].iconSide, 24) << "the image the item is drawn with";
      EXPECT_GE(g_seen[0].height, 24) << "the icon fits its item";
    }
    EXPECT_EQ(win32::LiveHandles().Total(), before);
  }
}

TEST_F(HighDpi, TheTrayAndListIconsAreTheSystemsSmallIconSize) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 24);
  win32::Win32Platform platform(nullptr);
  EXPECT_EQ(platform.Get().os.ScreenDpi(), kDpi) << "the program's pictures are drawn for it";
  fw::ImageList images;
  for (const fw::Image& image : BuiltinMenuImages(24)) images.Add(image);
  win32::SystemImageList list = win32::MakeSystemImageList(images, fw::SmallIconSize(kDpi));
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list.Get(), &cx, &cy));
  EXPECT_EQ(cx, 24);
  EXPECT_EQ(ImageList_GetImageCount(list.Get()), images.Count());
  // A picture without a 24-pixel rendition keeps its 16 pixels, centred.
  fw::Image only16;
  only16.argb.fill(0xFF00FF00u);
  win32::Icon icon = win32::Centred(only16, 24);
  EXPECT_EQ(win32::IconSide(icon.Get()), 24);
}

}  // namespace
