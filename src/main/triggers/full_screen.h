#pragma once
// Whether a gesture at a point would land on a full-screen program: a game,
// a slide show, a film. The menu would take the foreground from it.
#include "framework/os.h"

namespace triggers {

// True when the top-level window at the point covers its whole monitor and
// has no caption (tool windows and the shell's desktop and taskbar windows
// never count), or when the system reports a full-screen Direct3D program or
// presentation mode on the point's monitor.
bool FullScreenAt(const fw::Os::ScreenAtPoint& screen);

}  // namespace triggers
