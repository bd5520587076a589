#pragma once
// The DPI of monitors and windows, from the newest system functions there
// are: per-monitor values on Windows 8.1 and later, the system's DPI before.
#include <windows.h>

namespace win32 {

// The DPI the system draws at for this process (LOGPIXELSX of the screen).
int SystemDpi();
// The DPI of a monitor (GetDpiForMonitor where shcore.dll has it).
int MonitorDpi(HMONITOR monitor);
int DpiAtPoint(POINT screen);
// The DPI of the monitor a window is on (GetDpiForWindow on Windows 10).
int WindowDpi(HWND window);

// The frame (caption, borders, menu bar) a window of these styles has at a
// DPI: how much larger than its client area it is.
SIZE FrameForDpi(DWORD style, DWORD exStyle, bool menuBar, int dpi);

// The system's fonts and metrics as they are at a DPI.
NONCLIENTMETRICSW NonClientMetricsForDpi(int dpi);
int SystemMetricForDpi(int index, int dpi);

}  // namespace win32
