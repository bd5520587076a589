#pragma once
// The options window: the application's main window, owner of every component
// for the whole run. Its members are grouped by subsystem in app/, settings/,
// triggers/, menu/, store/ and external/.
#include <memory>
#include <string>
#include <vector>

#include "formats/gesture_protocol.h"
#include "framework/controls.h"
#include "framework/form.h"
#include "framework/image_list.h"
#include "framework/menu.h"
#include "framework/platform.h"
#include "framework/shell_link.h"
#include "framework/timer.h"
#include "framework/tray_icon.h"
#include "framework/tree_view.h"
#include "main/menu/themes.h"

class TMainForm {
 public:
  explicit TMainForm(fw::Platform& platform);
  ~TMainForm();
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  fw::Platform& platform;
  fw::Application& app;
  fw::Dialogs& dialogs;
  fw::Os& os;

  // ---- components
  fw::Form Form;
  fw::ImageList MenuImages;
  fw::TrayIcon TrayIcon;
  fw::Timer HideTimer;
  fw::PopupMenu ProgMenu;
  fw::PopupMenu TrayPopupMenu;
  fw::MenuItem* ShowMenuItem = nullptr;
  fw::MenuItem* EnableMenuItem = nullptr;
  fw::MenuItem* HelpTrayItem = nullptr;
  fw::MenuItem* ExtMenuItem = nullptr;
  fw::MenuItem* HideMenuItem = nullptr;
  fw::MenuItem* ExitMenuItem = nullptr;

  // Options window layout (settings/options_window.cpp).
  fw::ListBox OptionsTree;
  fw::Panel ItemsPage, NLinkPage, FilesPage, FoldersPage, ComponentPage, MainPage, ProgPage;
  fw::Button OKBtn;
  fw::ComboBox wndBox;
  fw::TabControl MainTabs;
  fw::Panel GeneralTab, ViewTab, ExtraTab;
  fw::CheckBox AutorunCheck, HKeyCheck, TrayRMCheck, ConfirmCheck, ChkCheck;
  fw::CheckBox ThemeCheck, OrderCheck, ZastCheck, ExplorCheck, MinCheck;
  fw::CheckBox FileCheck, EmptyCheck, FoldCheck, PathCheck;
  fw::ComboBox HotkeyBox, ThemeBox;
  fw::TreeView LinksTree, FoldersTree, ComponentTree;
  // Exclusions page: programs and window titles the gestures ignore.
  fw::TabControl ProgTabs;
  fw::Panel ProgFileTab, ProgWinTab;
  fw::ListView ProgList, WinList;
  fw::Button AddProgBtn, RemProgBtn, AppProgBtn, AddWinBtn, DelWinBtn, AppWinBtn;
  fw::ImageList ProgImages;
  fw::ShellLink SLink;
  // The draw modules of the ten colour themes (menu/themes.cpp); both menus
  // carry WhiteBlue until the settings say otherwise.
  fw::DrawModule WhiteBlue, OnlyBlack, Night, Woshod, White, Violet, Limon, Longhorn, Cherry,
      BlackWhite;

  // ---- state
  bool OptionsWindowShown = false;
  bool IconFromShortcut = false;
  // Every themed item's gradient is painted here; made by the first paint,
  // 0 x 0 between paints.
  std::unique_ptr<GradientBitmap> GradientBuffer;

  // ---- app/: start-up, lifecycle, message dispatch, tray
  void FormCreate();
  void HideTimerTimer();
  void FormShow();
  void FormHide();
  void OKBtnClick();
  void ConfirmExit();
  void FormClose();
  void FormDestroy();
  void EnableMenuItemClick();
  void AppEventsMessage(const fw::Message& message);
  void FormWindowMessage(fw::WindowMessage& message, bool& handled);
  void ShowOptionsWindow();
  void TrayIconMouseDown(fw::MouseButton button);
  void TrayIconMouseUp(fw::MouseButton button);
  void TrayIconDblClick();
  void PopupFromTray(fw::PopupMenu& menu);
  bool LauncherOn() const;
  // Help, version history and about page (app/help.cpp): documents beside the
  // program that the shell opens maximised.
  void ShowHelp();
  void VersionMenuItemClick();
  void AbtMenuItemClick();
  void ShowHotKeyExample();

  // ---- settings/
  std::string IniPath() const;
  std::string ReadIniValue(const std::string& section, const std::string& key,
                           const std::string& defaultValue);
  void WriteIniValue(const std::string& section, const std::string& key, const std::string& value);
  void LoadSettings();
  void ApplyTheme();
  void SaveSettings();
  void SaveSettingsOnHide();
  void ShowPage(fw::Panel& page);
  void OptionsTreeClick();

  // ---- triggers/
  void HandleGesture(clicktap::Gesture gesture);
  void PopupLaunchMenu();
  bool GestureOpensMenu(clicktap::Gesture gesture);
  bool LaunchMenuAllowed();
  bool IsExplorerBlocked();
  bool IsProgramExcluded();
  bool IsTitleExcluded();
  void MinimizeForegroundWindow();
  bool WantsGesture(int gestureIndex);
  std::string GetWindowExeName(uintptr_t window);
  std::optional<std::vector<std::string>> ReadListFile(const std::string& name);
  void LoadProgramList();
  void LoadWindowList();
  void SaveProgramList();
  void SaveWindowList();
  void RemProgBtnClick();
  void DelWinBtnClick();
  void AddWinBtnClick();
  void AddWindowResult(const std::string& text);

  // ---- menu/
  void RebuildMenu();
  // Runs work, then rebuilds the menu whatever happened; work's error goes on.
  void RebuildMenuAfter(const std::function<void()>& work);
  void BuildProgramEntries();
  void AddFixedSections();
  void BuildRecentDocuments();
  void BuildFoldersSubmenu();
  void BuildSystemGroups();
  void TrimMenuImages();
  void OtmMenuItemClick();
  // link: the links-tree node an entry was made from, whose shortcut holds the
  // parameters; without one, the first link with that target is asked.
  void LaunchEntry(const std::string& target, const fw::TreeNode* link = nullptr);
  void StartEntry(const std::string& target, const fw::TreeNode* link);
  uint8_t ExeKind(const std::string& path);
  std::optional<fw::Image> RegisteredIcon(const std::string& path);

  // ---- menu/system_components.cpp: the " Windows" and " Компьютер" groups,
  // their handlers, and the operations they and the hot keys run.
  bool AddComponentItem(const std::string& name, fw::MenuItem& head, int imageIndex,
                        const std::string& caption, std::function<void()> handler);
  void CplMenuItemClick();
  void AddRemMenuItemClick();
  void SysMenuItemClick();
  void RunMenuItemClick();
  void MinWinMenuItemClick();
  void PrintMenuItemClick();
  void NetMenuItemClick();
  void FindFMenuItemClick();
  void RecyclMenuItemClick();
  void ShutMenuItemClick();
  void RebootMenuItemClick();
  void LogoffMenuItemClick();
  bool OpenControlPanel();
  bool OpenSystemProperties();
  bool OpenAddRemovePrograms();
  bool OpenPrinters();
  bool OpenNetworkConnections();
  bool OpenRecycleBin();
  bool SearchFiles();
  bool MinimizeAllWindows();
  // Throws when the system has no Run dialog.
  void ShowRunDialog();
  bool ExitSystem(uint32_t flags);
  // ---- end of system_components.cpp

  // ---- menu/recent_and_folders.cpp: the recent documents and folders
  // submenus, and the documents page's button that empties the Recent folder.
  fw::Button ClearDocBtn{&FilesPage, "ClearDocBtn"};
  // The user's Recent folder; empty when the system knows none.
  std::string RecentFolder();
  // Full paths of the shortcut files directly in the Recent folder, in the
  // system's listing order.
  std::vector<std::string> RecentShortcuts();
  // The path itself up to three backslashes, else its start up to the third
  // one, "...\" and name.
  static std::string ShortenPath(const std::string& path, const std::string& name);
  void ClearDocBtnClick();
  void RefreshClearDocButton();
  // ---- end of recent_and_folders.cpp

  // ---- menu/themes.cpp: each module's handlers, and the drawing they share
  void WhiteBlueMeasureMenuItem(fw::MeasureItemArgs& args);
  void WhiteBlueDrawMenuItem(fw::DrawItemArgs& args);
  void OnlyBlackMeasureMenuItem(fw::MeasureItemArgs& args);
  void OnlyBlackDrawMenuItem(fw::DrawItemArgs& args);
  void NightMeasureMenuItem(fw::MeasureItemArgs& args);
  void NightDrawMenuItem(fw::DrawItemArgs& args);
  void WoshodMeasureMenuItem(fw::MeasureItemArgs& args);
  void WoshodDrawMenuItem(fw::DrawItemArgs& args);
  void WhiteMeasureMenuItem(fw::MeasureItemArgs& args);
  void WhiteDrawMenuItem(fw::DrawItemArgs& args);
  void VioletMeasureMenuItem(fw::MeasureItemArgs& args);
  void VioletDrawMenuItem(fw::DrawItemArgs& args);
  void LimonMeasureMenuItem(fw::MeasureItemArgs& args);
  void LimonDrawMenuItem(fw::DrawItemArgs& args);
  void LonghornMeasureMenuItem(fw::MeasureItemArgs& args);
  void LonghornDrawMenuItem(fw::DrawItemArgs& args);
  void CherryMeasureMenuItem(fw::MeasureItemArgs& args);
  void CherryDrawMenuItem(fw::DrawItemArgs& args);
  void BlackWhiteMeasureMenuItem(fw::MeasureItemArgs& args);
  void BlackWhiteDrawMenuItem(fw::DrawItemArgs& args);
  void MeasureThemedItem(fw::MeasureItemArgs& args);
  void DrawThemedItem(fw::DrawItemArgs& args, const MenuTheme& theme);
  // Fills rect with a gradient (kGradient* direction) through GradientBuffer.
  void PaintGradient(fw::Canvas& canvas, const fw::Rect& rect, int direction, fw::Color startColor,
                     fw::Color endColor);

  // ---- store/
  void SaveTreeToFile(fw::TreeView& tree, const std::string& path);
  void LoadTreeFromFile(fw::TreeView& tree, const std::string& path);
  void LoadBuiltinComponents();
  void LoadLinks();
  void LoadFolders();
  void LoadComponents();
  void SaveAll();
  // Program folder + "Data\" + text + ".lnk"; nullopt when text could name a
  // file outside the Data folder.
  std::optional<std::string> ShortcutFileOf(const std::string& text) const;
  void AddShortcutIcon(const std::string& path);
  void ConfirmDeleteLinks();
  void DeleteSelectedLinks();
  bool ShellDeleteFile(const std::string& path);
  // Deferred stubs, empty until their features land: checking the links'
  // targets at start-up, and the components' hot keys.
  void LinkCheck();
  void RegisterComponentHotKeys();

  // ---- external/
  std::string ProgramFolder() const;
  std::optional<uint32_t> CallCompanion(const std::string& exportName,
                                        const fw::LibArg& arg = fw::LibArg::None());
  void SetHook(int value);

 private:
  // Labels, frames and headers of the pages: no code refers to them.
  std::vector<std::unique_ptr<fw::Control>> decoration_;
  // The filter's registered messages: the gestures' in protocol order, and the window picker's.
  std::vector<uint32_t> gestureIds_;
  uint32_t addWindowId_ = 0;
  template <class C>
  C& Decor(fw::Control* parent, const std::string& caption, fw::Rect bounds);
  void BuildOptionsWindow();
  void LayOutCheckBoxes();
  void BuildMenus();
  void WireThemeModules();
  void BuildExclusionsPage();
  void WireEvents();
};

// Program entry on any backend: one instance, create the options window, run the loop.
int StavloMain(fw::Platform& platform);
