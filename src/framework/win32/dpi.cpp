/*
 * Finds the DPI of the screen, of monitors and of windows, and the frame sizes, fonts and metrics
 * at a given DPI. Each function looks up a newer system function once, through a static pointer,
 * and falls back when it is absent or fails. Window DPI falls back to monitor DPI, and monitor DPI
 * to system DPI. Frames, fonts and metrics fall back to the system's own values, scaled from the
 * system DPI with MulDiv. A zero from the screen DC becomes fw::kDefaultDpi.
 */
#include "framework/win32/dpi.h"

#include "framework/dpi.h"
#include "framework/win32/handles.h"
#include "framework/win32/system_library.h"

namespace win32 {
namespace {

// MDT_EFFECTIVE_DPI of shellscalingapi.h, which Windows 7 has no use for.
constexpr int kEffectiveDpi = 0;

using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

// Zero or a negative value stands for "unknown" and gives the default DPI.
int Valid(int dpi) { return dpi > 0 ? dpi : fw::kDefaultDpi; }

}  // namespace

int SystemDpi() {
  WindowDc screen(nullptr);
  return Valid(screen ? GetDeviceCaps(screen.Get(), LOGPIXELSX) : 0);
}

int MonitorDpi(HMONITOR monitor) {
  // A null pointer here means the system lacks the function, and the system DPI is used.
  static const auto getDpiForMonitor = SystemFunction<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
  UINT x = 0, y = 0;
  if (monitor && getDpiForMonitor && SUCCEEDED(getDpiForMonitor(monitor, kEffectiveDpi, &x, &y)) && x > 0)
    return static_cast<int>(x);
  return SystemDpi();
}

int DpiAtPoint(POINT screen) { return MonitorDpi(MonitorFromPoint(screen, MONITOR_DEFAULTTONEAREST)); }

int WindowDpi(HWND window) {
  static const auto getDpiForWindow = SystemFunction<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
  if (window && getDpiForWindow)
    if (const UINT dpi = getDpiForWindow(window)) return static_cast<int>(dpi);
  // A zero from GetDpiForWindow falls through to the monitor the window is nearest to.
  return MonitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

NONCLIENTMETRICSW NonClientMetricsForDpi(int dpi) {
  static const auto forDpi =
      SystemFunction<SystemParametersInfoForDpiFn>(L"user32.dll", "SystemParametersInfoForDpi");
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof(ncm);
  if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0, static_cast<UINT>(dpi))) return ncm;
  // The failed call may have written into ncm, so it is zeroed again.
  ncm = NONCLIENTMETRICSW{};
  ncm.cbSize = sizeof(ncm);
  // When this fails too, the caller gets a zeroed struct with only cbSize set.
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) return ncm;
  // The system's are at its own DPI: fonts follow the monitor's.
  const int system = SystemDpi();
  if (dpi != system)
    for (LOGFONTW* f : {&ncm.lfCaptionFont, &ncm.lfSmCaptionFont, &ncm.lfMenuFont, &ncm.lfStatusFont, &ncm.lfMessageFont})
      f->lfHeight = MulDiv(f->lfHeight, dpi, system);
  return ncm;
}

SIZE FrameForDpi(DWORD style, DWORD exStyle, bool menuBar, int dpi) {
  using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto forDpi = SystemFunction<AdjustForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
  RECT r{0, 0, 0, 0};
  // The rectangle grows to negative left and top, so the frame's size is right minus left.
  if (forDpi && forDpi(&r, style, menuBar, exStyle, static_cast<UINT>(dpi))) return {r.right - r.left, r.bottom - r.top};
  // The system's frame is at its own DPI.
  r = RECT{0, 0, 0, 0};
  AdjustWindowRectEx(&r, style, menuBar, exStyle);
  const int system = SystemDpi();
  // For example, a 16-pixel frame width at system 96 becomes 24 at dpi 144.
  return {MulDiv(r.right - r.left, dpi, system), MulDiv(r.bottom - r.top, dpi, system)};
}

int SystemMetricForDpi(int index, int dpi) {
  static const auto forDpi = SystemFunction<GetSystemMetricsForDpiFn>(L"user32.dll", "GetSystemMetricsForDpi");
  if (forDpi) return forDpi(index, static_cast<UINT>(dpi));
  // Any metric is scaled here, including counts and flags that do not depend on DPI.
  return MulDiv(GetSystemMetrics(index), dpi, SystemDpi());
}

}  // namespace win32
