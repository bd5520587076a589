#pragma once
// The built-in 16x16 pictures of the menus, the trees and the tray icon, each
// drawn for its role. Their indexes are fixed: tree files store them, and the
// icons of links are added after them.
#include <vector>

#include "framework/image_list.h"

enum MenuImage : int {
  kNoImage = -1,
  kComputerGroupImage = 0,
  kGroupImage = 1,  // a group of links
  kShutDownImage = 2,
  kRestartImage = 3,
  kLogOffImage = 4,
  kLauncherOnImage = 5,  // the program, launcher on (tray, window)
  kLauncherOffImage = 6,
  kFolderImage = 7,
  kWindowsGroupImage = 8,
  kControlPanelImage = 9,
  kSystemImage = 10,
  kPrintersImage = 11,
  kAddRemoveImage = 12,
  kNetworkImage = 13,
  kRecycleBinImage = 14,
  kNewLinkImage = 15,
  kRunImage = 16,
  kMinimizeAllImage = 17,
  kDosProgramImage = 18,
  kProgramsImage = 19,  // the exclusion lists
  kLinksImage = 20,
  kSettingsImage = 21,
  kFileSearchImage = 22,
  kRecentDocumentsImage = 23,
  kBuiltinImageCount = 24,
};

// One image per role, in MenuImage order; with a larger size (the screen's
// small-icon size above 96 DPI), each also drawn again at that size.
std::vector<fw::Image> BuiltinMenuImages(int largerSize = 0);
