#pragma once
// The options window: the application's main window, owner of every component
// for the whole run. Its members are declared by the folder that defines them
// (app/, settings/, triggers/, menu/, store/, external/), each file named
// above its own; what only the form itself calls is private, in the same order.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/gesture_protocol.h"
#include "framework/controls.h"
#include "framework/form.h"
#include "framework/hot_keys.h"
#include "framework/image_list.h"
#include "framework/menu.h"
#include "framework/search_box.h"
#include "framework/platform.h"
#include "framework/shell_link.h"
#include "framework/timer.h"
#include "framework/tray_icon.h"
#include "framework/tree_view.h"
#include "main/menu/system_components.h"
#include "main/menu/themes.h"
#include "main/settings/settings.h"
#include "main/store/backups.h"
#include "main/store/data_folder.h"
#include "main/store/link_checker.h"
#include "main/store/link_icons.h"

class THKeyForm;
class TRenameForm;
class TPropForm;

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
  DataFolder folder{os, dialogs};  // the program folder and the files kept in it
  Settings settings{os, folder};   // stavlo.ini, and which keys are read again when used
  Backups backups{os, dialogs, folder};  // dated copies of the kept files, restore, export and import

  // ==== Components (main_form.cpp builds the menus; the pages are laid out by
  // settings/options_window.cpp, the exclusions page by triggers/exclusion_lists.cpp)
  fw::Form Form;
  fw::ImageList MenuImages;  // the built-in images (menu/menu_images.h), then the links' icons
  fw::TrayIcon TrayIcon;
  fw::Timer HideTimer;
  fw::Timer SettingsWatch{app};  // takes the gesture's copy again when stavlo.ini changes
  fw::PopupMenu ProgMenu;
  // The launch menu's search: typing in the open menu opens it.
  fw::SearchBox LaunchSearch{app};
  fw::PopupMenu TrayPopupMenu;
  fw::MenuItem* ShowMenuItem = nullptr;
  fw::MenuItem* EnableMenuItem = nullptr;
  fw::MenuItem* HelpTrayItem = nullptr;
  fw::MenuItem* ExtMenuItem = nullptr;
  fw::MenuItem* HideMenuItem = nullptr;
  fw::MenuItem* RestoreMenuItem = nullptr;
  fw::MenuItem* ExportMenuItem = nullptr;
  fw::MenuItem* ImportMenuItem = nullptr;
  fw::MenuItem* ExitMenuItem = nullptr;

  // The options window: the page tree, the pages and OK.
  fw::TreeView OptionsTree;
  fw::Panel ItemsPage, NLinkPage, FilesPage, FoldersPage, ComponentPage, MainPage, ProgPage;
  fw::Button OKBtn;
  // Links page: the tree, its buttons and its two menus.
  fw::Button LnkProp, AddBtn, RemBtn;
  fw::PopupMenu AddPopupMenu, LinksPopupMenu;
  fw::MenuItem* AddLinkMenuItem = nullptr;
  fw::MenuItem* AddSeparMenuItem = nullptr;
  fw::MenuItem* GroupMenuItem2 = nullptr;
  fw::MenuItem* Add2MenuItem = nullptr;
  fw::MenuItem* AddSeparPopupItem = nullptr;
  fw::MenuItem* GroupMenuItem = nullptr;
  fw::MenuItem* RenameItem = nullptr;
  fw::MenuItem* DelItem = nullptr;
  fw::MenuItem* UpMenuItem = nullptr;
  fw::MenuItem* DownMenuItem = nullptr;
  fw::MenuItem* PropMenuItem = nullptr;
  // New link page.
  fw::Edit NameEdit, PathEdit, CmdEdit;
  fw::Button ObzorBtn, NewBtn;
  fw::ComboBox wndBox;
  // Folders page and components page.
  fw::Button AddfoldBtn, RemFoldBtn;
  fw::PopupMenu DelFoldPopupMenu;
  fw::MenuItem* DelFoldMenuItem = nullptr;
  fw::MenuItem* DeletedFoldMenuItem = nullptr;
  fw::Label PrimLabel;
  fw::Button SetKeyBtn, RemKeyBtn;
  fw::TabControl MainTabs;
  fw::Panel GeneralTab, ViewTab, ExtraTab;
  fw::CheckBox AutorunCheck, HKeyCheck, TrayRMCheck, ConfirmCheck, ChkCheck;
  fw::CheckBox ThemeCheck, OrderCheck, ZastCheck, ExplorCheck, MinCheck;
  fw::CheckBox FileCheck, EmptyCheck, FoldCheck, PathCheck;
  fw::CheckBox FullScreenCheck{&ExtraTab, "FullScreenCheck"};  // no menu over full-screen programs
  fw::CheckBox RelativeCheck{&ExtraTab, "RelativeCheck"};  // new links on the program's drive kept relative
  fw::ComboBox HotkeyBox, ThemeBox;
  fw::TreeView LinksTree, FoldersTree, ComponentTree;
  fw::Button ClearDocBtn{&FilesPage, "ClearDocBtn"};  // empties the Recent folder
  // Exclusions page: programs and window titles the gestures ignore.
  fw::TabControl ProgTabs;
  fw::Panel ProgFileTab, ProgWinTab;
  fw::ListView ProgList, WinList;
  fw::Button AddProgBtn, RemProgBtn, AppProgBtn, AddWinBtn, DelWinBtn, AppWinBtn;
  fw::ImageList ProgImages;
  fw::ShellLink SLink;
  LinkIconFetcher linkIcons{app, os, MenuImages};  // fills the links' slots of MenuImages
  fw::HotKeyManager HKeyMan;  // the components' hot keys
  // The draw modules of the ten colour themes (menu/themes.cpp); both menus
  // carry WhiteBlue until the settings say otherwise.
  MenuThemes menuThemes;
  // The components of the launch menu's " Windows" and " Компьютер" groups
  // (menu/system_components.cpp).
  SystemComponents systemComponents{os, Form, MenuImages,
                                    [this](const std::string& exportName, const fw::LibArg& arg) {
                                      return CallCompanion(exportName, arg);
                                    }};

  // ==== State
  bool OptionsWindowShown = false;
  bool IconFromShortcut = false;

  // ==== app/
  // lifecycle.cpp: start-up, showing and hiding, switching off and on, exit.
  void HideTimerTimer();
  void ShowOptionsWindow();
  // help.cpp: the hot key example of the components page.
  void ShowHotKeyExample();

  // ==== settings/
  // settings_file.cpp
  void ApplyTheme();

  // ==== triggers/
  // exclusion_lists.cpp
  void AddProgBtnClick();
  void RemProgBtnClick();
  // hot_keys.cpp: the components' hot keys and their dialog.
  void SetKeyBtnClick();
  void RemKeyBtnClick();
  void ComponentTreeMouseUp();
  void RegisterComponentHotKeys();
  // The drag of a component within its group; source: the control the drag
  // started in, null when it did not start in a tree.
  void ComponentTreeDragDrop(fw::Control* source, fw::TreeNode* target);
  // The dialog shown now, while SetKeyBtnClick waits for it; null otherwise.
  THKeyForm* HKeyForm = nullptr;
  // The links tree's dialogs while one is open.
  TRenameForm* RenameForm = nullptr;
  TPropForm* PropForm = nullptr;

  // ==== menu/
  // menu_build.cpp
  void RebuildMenu();
  // launch.cpp. link: the links-tree node an entry was made from, whose
  // shortcut holds the parameters; without one, the first link with that
  // target is asked.
  void LaunchEntry(const std::string& target, uint64_t linkId = 0);
  // exe_kind.cpp
  uint8_t ExeKind(const std::string& path);
  std::optional<fw::Image> RegisteredIcon(const std::string& path);
  // system_groups.cpp: the " Windows" and " Компьютер" groups' items and
  // their handlers, each running its component of systemComponents.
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
  // What every component's item runs.
  void ComponentMenuItemClick(const SystemComponent& component);
  // menu_search.cpp: a character typed at a level of the open launch menu;
  // the menu has closed. Opens the search at the menu's place; a chosen
  // result runs its menu item's own handler.
  void ProgMenuTyped(char32_t typed, const fw::MenuItem& level);
  // recent_and_folders.cpp: the user's Recent folder; empty when the system knows none.
  std::string RecentFolder();
  // The path itself up to three backslashes, else its start up to the third
  // one, "...\" and name.
  static std::string ShortenPath(const std::string& path, const std::string& name);

  // ==== store/
  // link_store.cpp
  void LoadLinks();
  void ConfirmDeleteLinks();
  void DeleteSelectedLinks();
  bool ShellDeleteFile(const std::string& path);
  // link_editing.cpp: what the user adds to the links tree.
  // The open-file dialog of programs and documents, shared by the new link's
  // browse button and the program exclusions.
  static fw::OpenFileRequest LinkDialog();
  // The error text of a path that Windows-1251 cannot hold.
  static std::string PathNotStorableText(const std::string& path);
  void ObzorBtnClick();
  // Create: true when the link was made.
  bool NewBtnClick();
  void AddSeparator();
  // A group named by the companion library's answer; an empty name makes none.
  void AddGroup(const std::string& name);
  void DropFiles(const std::vector<std::string>& paths);
  bool ShellCopyFile(const std::string& from, const std::string& to);
  // backup_commands.cpp: the File menu's restore, export and import.
  void RestoreMenuItemClick();
  void ExportMenuItemClick();
  void ImportMenuItemClick();
  // Puts a set read from a folder in place of the kept files and loads
  // everything again; a refused set is told and changes nothing.
  void RestoreSet(const Backups::Set& set);
  // link_rename_and_properties.cpp: the dialogs and their messages.
  void RenameItemClick();
  void FillRenameDialog();
  void RenameSelectedLink();
  void PropMenuItemClick();
  void FillPropDialog();
  void ApplyProp();
  // link_moves.cpp: dragging in both trees, and the links tree's move commands.
  void LinksTreeDragDrop(fw::TreeNode& target);
  void FoldersTreeDragDrop(fw::TreeNode& target);
  void UpMenuItemClick();
  void DownMenuItemClick();
  // favourite_folders.cpp
  void AddFolder(const std::string& path);
  // The name a folder has in the list: "docs на SERVER", "D:\", "Games".
  static std::string FolderDisplayName(const std::string& path);
  void AddfoldBtnClick();
  void RemFoldBtnClick();
  void DelFoldMenuItemClick();
  void DeletedFoldMenuItemClick();
  // link_check.cpp: whether a path is there, as far as the system plainly says.
  enum class Presence { Present, Missing, OutOfReach };
  Presence PathPresence(const std::string& path);
  // The start-up's link check is out asking, or its result waits to be applied.
  bool LinkCheckPending() const { return linkCheck_ != nullptr; }

  // ==== external/
  // companion.cpp
  std::optional<uint32_t> CallCompanion(const std::string& exportName,
                                        const fw::LibArg& arg = fw::LibArg::None());

 private:
  // ==== main_form.cpp
  void BuildMenus();
  void WireEvents();

  // ==== app/
  // lifecycle.cpp
  void DeferredStartStep();  // within HideTimerTimer
  void FormCreate();
  void FormShow();
  void FormHide();
  void OKBtnClick();
  void ConfirmExit();
  void FormClose();
  void FormDestroy();
  void EnableMenuItemClick();
  bool LauncherOn() const;
  // dispatch.cpp: the application-wide filter, the window's own messages, the tray.
  void AppEventsMessage(const fw::Message& message);
  void FormWindowMessage(fw::WindowMessage& message, bool& handled);
  void TrayIconMouseDown(fw::MouseButton button);
  void TrayIconMouseUp(fw::MouseButton button);
  void TrayIconDblClick();
  void PopupFromTray(fw::PopupMenu& menu);
  // help.cpp: documents beside the program that the shell opens maximised.
  void ShowHelp();
  void VersionMenuItemClick();
  void AbtMenuItemClick();

  // ==== settings/
  // settings_file.cpp: the controls' values from the file and back.
  void LoadSettings();
  // Sets or removes autostart, and gives the settings file as OK saves it.
  std::optional<std::string> SettingsForOk();
  void SaveSettingsOnHide();
  // options_window.cpp: the layout and the page switching.
  void BuildOptionsWindow();
  void BuildLinksPage();
  void BuildNewLinkPage();
  void BuildFoldersAndComponentsPages();
  void BuildSettingsPage();
  void LayOutCheckBoxes();
  template <class C>
  C& Decor(fw::Control* parent, const std::string& caption, fw::Rect bounds);
  void ShowPage(fw::Panel& page);
  void OptionsTreeClick();

  // ==== triggers/
  // gestures.cpp
  void HandleGesture(clicktap::Gesture gesture);
  void PopupLaunchMenu();
  fw::Point LaunchMenuCorner();  // beside the pointer
  // chosen: the "Menu"/"Run" value to go by.
  bool GestureOpensMenu(clicktap::Gesture gesture, const std::string& chosen);
  bool LaunchMenuAllowed();
  bool IsFullScreenUnderPointer();
  bool IsExplorerBlocked();
  bool IsProgramExcluded();
  bool IsTitleExcluded();
  void MinimizeForegroundWindow();
  bool WantsGesture(int gestureIndex);
  std::string GetWindowExeName(fw::WindowRef window);
  // exclusion_lists.cpp
  void BuildExclusionsPage();
  std::optional<std::vector<std::string>> ReadListFile(const std::string& name);
  void LoadProgramList();
  void LoadWindowList();
  void SaveProgramList();
  void SaveWindowList();
  void DelWinBtnClick();
  void AddWinBtnClick();
  void AddWindowResult(const std::string& text);
  // Writes a list file; a failure is told to the user. True when written.
  bool SaveListFile(const std::string& name, const std::vector<std::string>& lines);
  // hot_keys.cpp
  void FillHotKeyDialog();
  void ApplyHotKey();
  // The warning or information box of a typed text against the rules; empty
  // when it may be stored, then as stored.
  struct HotKeyVerdict {
    fw::MsgKind kind = fw::MsgKind::Warning;
    std::string box;
    std::string stored;
  };
  HotKeyVerdict JudgeHotKey(const std::string& typed);
  void HKeyManHotKeyPressed(fw::HotKey hotKey);

  // ==== menu/
  // menu_build.cpp
  // Runs work, then rebuilds the menu whatever happened; work's error goes on.
  void RebuildMenuAfter(const std::function<void()>& work);
  void BuildProgramEntries();
  void AddFixedSections();
  void TrimMenuImages();
  void OtmMenuItemClick();
  // launch.cpp
  void StartEntry(const std::string& target, uint64_t linkId);
  // system_groups.cpp
  void BuildSystemGroups();
  // The component of that name chosen in the launch menu.
  void SystemComponentClick(const char* name);
  // recent_and_folders.cpp
  void BuildRecentDocuments();
  void BuildFoldersSubmenu();
  // Full paths of the shortcut files directly in the Recent folder, in the
  // system's listing order.
  std::vector<std::string> RecentShortcuts();
  void ClearDocBtnClick();
  void RefreshClearDocButton();

  // ==== store/
  // tree_store.cpp
  // The bytes of a tree's file; throws, naming the node, when a text of it
  // has no Windows-1251 form, and when a damaged original cannot go aside.
  std::string TreeFileFor(fw::TreeView& tree, const std::string& path);
  void LoadTreeFromFile(fw::TreeView& tree, const std::string& path);
  void LoadBuiltinComponents();
  // link_editing.cpp
  void GroupMenuItemClick();
  void DropOneFile(const std::string& path);
  // The error box of a name or path a new link cannot have; false when there was one.
  // renaming: the node that gives up the name, not counted as taking it.
  bool CheckNewLinkName(const std::string& name, const std::string& path,
                        const fw::TreeNode* renaming = nullptr);
  // Which commands the selected node allows.
  void LinksPopupMenuPopup();
  void DelFoldPopupMenuPopup();
  void LinksTreeChange();
  void EmptyNewLinkFields();
  // link_store.cpp
  // Settings and theme, lists, trees and icons from the kept files, at start
  // and after a restore.
  void LoadKeptFiles();
  void LoadFolders();
  void LoadComponents();
  // OK's files, written as one set: all old or all new after any end.
  void SaveAll();
  // At start-up, before any kept file is read: a save ended half-way is
  // finished or undone, and what it left beside the files goes.
  void FinishInterruptedSave();
  // Takes the next slot of MenuImages for the file's icon, which arrives later.
  int AddShortcutIcon(const std::string& path);
  // link_check.cpp: the deferred step starts the check and goes on; the
  // timer applies its result once nothing of ours is open.
  void StartLinkCheck();
  void LinkCheckTimerTimer();
  void ApplyLinkCheck(const std::vector<LinkChecker::Link>& gone);
  void StopLinkCheck();

  // ==== external/
  // companion.cpp
  void SetHook(int value);

  std::unique_ptr<LinkChecker> linkCheck_;
  std::optional<std::vector<LinkChecker::Link>> linkCheckGone_;
  fw::Timer linkCheckTimer_{app};
  bool deferredStepRunning_ = false;

  // Labels, frames and headers of the pages: no code refers to them.
  std::vector<std::unique_ptr<fw::Control>> decoration_;
  // The filter's registered messages: the gestures' in protocol order, and the window picker's.
  std::vector<uint32_t> gestureIds_;
  uint32_t addWindowId_ = 0, openHotKeyId_ = 0, addHotKeyId_ = 0;
  uint32_t openRenameId_ = 0, renameId_ = 0, openPropId_ = 0, applyPropId_ = 0;
  // For the hot key dialog: the chosen component's operation name and its hot key text.
  std::string hotKeyOperation_, hotKeyText_;
  // The path the shortcut fields in SLink were read for (a file chosen by
  // Browse or a dropped shortcut); a path typed by hand takes none of them.
  std::string linkFieldsFor_;
  // The path Browse chose or a drop brought, which a new link may keep
  // relative to the program folder; a path typed by hand is kept as typed.
  std::string pickedPath_;
};

// Program entry on any backend: one instance, create the options window, run the loop.
int StavloMain(fw::Platform& platform);
