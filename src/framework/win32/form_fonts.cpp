// The fonts of a form's controls, and the form made again for the DPI of the
// monitor it is on.
#include <windows.h>
#include <commctrl.h>

#include "framework/win32/common_controls.h"
#include "framework/win32/form_peer.h"
#include "framework/win32/images.h"

namespace win32 {
namespace {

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

}  // namespace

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
// item heights and images are made again for it. The old fonts and boxes
// live until the controls have the new ones. Placing the controls is left to
// the sync.
void ApplyDpi(FormPeer& peer, int dpi) {
  if (dpi <= 0 || dpi == peer.dpi) return;
  Font oldFont = std::move(peer.font), oldHeader = std::move(peer.headerFont), oldLink = std::move(peer.linkFont);
  peer.dpi = dpi;
  MakeFonts(peer);
  const int size = fw::SmallIconSize(dpi);
  SystemImageList oldBoxes;
  if (peer.checkBoxImages) {
    oldBoxes = std::move(peer.checkBoxImages);
    peer.checkBoxImages = MakeCheckBoxImages(size);
  }
  for (auto& [control, child] : peer.windows) {
    ControlAdapter* adapter = AdapterOf(*control);
    if (!adapter) continue;
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>((adapter->Link() ? peer.linkFont : peer.font).Get()), TRUE);
    adapter->DpiChanged(peer, child);
  }
  peer.icons.clear();
  // Refilled in place: the controls keep their handles.
  for (auto& [model, shared] : peer.systemImages) {
    if (!shared.list) continue;
    common_controls::SetIconSize(shared.list.Get(), size, size);
    FillSystemImageList(shared.list.Get(), *model, size);
  }
  peer.placed.clear();
  if (peer.tooltip) SendMessageW(peer.tooltip, TTM_SETMAXTIPWIDTH, 0, peer.Px(400));
}

}  // namespace win32
