/*
 * Builds the options window and starts the program. The constructor attaches each control to its
 * parent page or tab by name, loads the shared image list, shows the tray icon, builds the menus,
 * pages, exclusions page and built-in components, wires the events, and then realizes the form and
 * runs FormCreate. The destructor runs FormDestroy first, then hides the tray icon and clears the
 * application's main-form pointer. StavloMain lets a second start only show the running instance;
 * otherwise the form lives for the whole message loop.
 */
#include "main/main_form.h"

#include "formats/gesture_protocol.h"
#include "framework/dpi.h"
#include "framework/guard.h"
#include "main/menu/menu_images.h"
#include "main/menu/themes.h"

// Members are built in the header's declaration order, not this list's order. The references app,
// dialogs and os, and each parent (Form, the pages, MainTabs, ProgTabs and their tabs), are
// declared before every member that is given them.
TMainForm::TMainForm(fw::Platform& p)
    : platform(p),
      app(p.app),
      dialogs(p.dialogs),
      os(p.os),
      Form(p.app, clicktap::kOptionsWindowClass),
      TrayIcon(p.app),
      HideTimer(p.app),
      ProgMenu(p.app),
      TrayPopupMenu(p.app),
      OptionsTree(&Form, "OptionsTree"),
      ItemsPage(&Form, "ItemsPage"),
      NLinkPage(&Form, "NLinkPage"),
      FilesPage(&Form, "FilesPage"),
      FoldersPage(&Form, "FoldersPage"),
      ComponentPage(&Form, "ComponentPage"),
      MainPage(&Form, "MainPage"),
      ProgPage(&Form, "ProgPage"),
      OKBtn(&Form, "OKBtn"),
      LnkProp(&ItemsPage, "LnkProp"),
      AddBtn(&ItemsPage, "AddBtn"),
      RemBtn(&ItemsPage, "RemBtn"),
      AddPopupMenu(p.app),
      LinksPopupMenu(p.app),
      NameEdit(&NLinkPage, "NameEdit"),
      PathEdit(&NLinkPage, "PathEdit"),
      CmdEdit(&NLinkPage, "CmdEdit"),
      ObzorBtn(&NLinkPage, "ObzorBtn"),
      NewBtn(&NLinkPage, "NewBtn"),
      wndBox(&NLinkPage, "wndBox"),
      AddfoldBtn(&FoldersPage, "AddfoldBtn"),
      RemFoldBtn(&FoldersPage, "RemFoldBtn"),
      DelFoldPopupMenu(p.app),
      PrimLabel(&ComponentPage, "PrimLabel"),
      SetKeyBtn(&ComponentPage, "SetKeyBtn"),
      RemKeyBtn(&ComponentPage, "RemKeyBtn"),
      MainTabs(&MainPage, "MainTabs"),
      GeneralTab(&MainTabs, "GeneralTab"),
      ViewTab(&MainTabs, "ViewTab"),
      ExtraTab(&MainTabs, "ExtraTab"),
      AutorunCheck(&GeneralTab, "AutorunCheck"),
      HKeyCheck(&GeneralTab, "HKeyCheck"),
      TrayRMCheck(&GeneralTab, "TrayRMCheck"),
      ConfirmCheck(&GeneralTab, "ConfirmCheck"),
      ChkCheck(&GeneralTab, "ChkCheck"),
      ThemeCheck(&ViewTab, "ThemeCheck"),
      OrderCheck(&ViewTab, "OrderCheck"),
      ZastCheck(&ViewTab, "ZastCheck"),
      ExplorCheck(&ExtraTab, "ExplorCheck"),
      MinCheck(&ExtraTab, "MinCheck"),
      FileCheck(&FilesPage, "FileCheck"),
      EmptyCheck(&FilesPage, "EmptyCheck"),
      FoldCheck(&FoldersPage, "FoldCheck"),
      PathCheck(&FoldersPage, "PathCheck"),
      HotkeyBox(&GeneralTab, "HotkeyBox"),
      ThemeBox(&ViewTab, "ThemeBox"),
      LinksTree(&ItemsPage, "LinksTree"),
      FoldersTree(&FoldersPage, "FoldersTree"),
      ComponentTree(&ComponentPage, "ComponentTree"),
      ProgTabs(&ProgPage, "ProgTabs"),
      ProgFileTab(&ProgTabs, "ProgFileTab"),
      ProgWinTab(&ProgTabs, "ProgWinTab"),
      ProgList(&ProgFileTab, "ProgList"),
      WinList(&ProgWinTab, "WinList"),
      AddProgBtn(&ProgFileTab, "AddProgBtn"),
      RemProgBtn(&ProgFileTab, "RemProgBtn"),
      AppProgBtn(&ProgFileTab, "AppProgBtn"),
      AddWinBtn(&ProgWinTab, "AddWinBtn"),
      DelWinBtn(&ProgWinTab, "DelWinBtn"),
      AppWinBtn(&ProgWinTab, "AppWinBtn"),
      SLink(os),
      HKeyMan(p.app) {
  app.Title = "Stavlo";
  // The built-in images go in first, at the small-icon size for the screen's DPI, so their fixed
  // indices such as kLauncherOnImage are taken before the links' icons claim later slots.
  for (const fw::Image& image : BuiltinMenuImages(fw::SmallIconSize(os.ScreenDpi()))) MenuImages.Add(image);
  // The three trees, the tray icon and both menus all point at this one list, so an index means
  // the same image everywhere.
  for (fw::TreeView* tree : {&LinksTree, &FoldersTree, &ComponentTree}) tree->Images = &MenuImages;
  TrayIcon.Images = &MenuImages;
  // The icon is what the user waits for: it goes up before the options
  // window and its controls are made. Its clicks are handled only once the
  // message loop runs, after start-up.
  TrayIcon.SetHint("Stavlo");
  TrayIcon.SetImageIndex(kLauncherOnImage);
  TrayIcon.SetVisible(true);
  ProgMenu.Images = &MenuImages;
  // Made again only when a rebuild has changed it: a thousand links are not
  // measured at every gesture.
  ProgMenu.KeepBuilt = true;
  // A character typed in the open launch menu is passed on with the level it was typed at;
  // ProgMenuTyped opens the search there.
  ProgMenu.OnTyped = [this](char32_t typed, const fw::MenuItem& level) { ProgMenuTyped(typed, level); };
  TrayPopupMenu.Images = &MenuImages;
  ProgMenu.Module = menuThemes.ModuleOf("WB");
  // The tray menu shares the launch menu's draw module, so both look alike until a theme is
  // applied.
  TrayPopupMenu.Module = ProgMenu.Module;
  // The rest of the start-up once the desktop has settled: the tray icon and
  // the start-up windows come first.
  constexpr uint32_t kDeferredStartMs = 1800;
  // Only the interval is set here; HideTimerTimer carries out the deferred start-up step when the
  // timer fires.
  HideTimer.SetInterval(kDeferredStartMs);

  BuildMenus();
  BuildOptionsWindow();
  BuildExclusionsPage();
  LoadBuiltinComponents();
  // Handlers are attached only after every menu, page and component exists, so nothing done while
  // building reaches a handler.
  WireEvents();

  Form.Icon = *MenuImages.Get(kLauncherOnImage);
  // Only the first form made becomes the main form; the destructor clears the pointer only if it
  // still names this form.
  if (!app.MainForm) app.MainForm = &Form;
  Form.Realize();
  // FormCreate runs after Realize, so the window already exists when it runs.
  FormCreate();
}

TMainForm::~TMainForm() {
  // FormDestroy runs before any member's own destructor, while every control and timer it may
  // touch still exists.
  FormDestroy();
  TrayIcon.SetVisible(false);
  if (app.MainForm == &Form) app.MainForm = nullptr;
}

void TMainForm::BuildMenus() {
  ShowMenuItem = &TrayPopupMenu.Items.Add(" Stavlo           ", [this] {
    ShowOptionsWindow();
  });
  ShowMenuItem->Name = "ShowMenuItem";
  ShowMenuItem->ImageIndex = kLauncherOnImage;
  EnableMenuItem = &TrayPopupMenu.Items.Add(" Выключить", [this] { EnableMenuItemClick(); });
  EnableMenuItem->Name = "EnableMenuItem";
  TrayPopupMenu.Items.AddSeparator();
  HelpTrayItem = &TrayPopupMenu.Items.Add(" Справка", [this] { ShowHelp(); });
  HelpTrayItem->Name = "HelpTrayItem";
  TrayPopupMenu.Items.AddSeparator();
  // Both Exit items, the tray's and the File menu's, go through ConfirmExit.
  ExtMenuItem = &TrayPopupMenu.Items.Add(" Выход", [this] { ConfirmExit(); });
  ExtMenuItem->Name = "ExtMenuItem";

  fw::MenuItem& file = Form.MainMenu.Add("Файл");
  // Minimizing from the menu clicks OK, so it takes exactly the same path as pressing the button.
  HideMenuItem = &file.Add(" Свернуть", [this] { OKBtn.Click(); });
  HideMenuItem->Name = "HideMenuItem";
  file.AddSeparator();
  RestoreMenuItem = &file.Add("Восстановить из резервной копии…", [this] { RestoreMenuItemClick(); });
  RestoreMenuItem->Name = "RestoreMenuItem";
  ExportMenuItem = &file.Add("Экспорт настроек…", [this] { ExportMenuItemClick(); });
  ExportMenuItem->Name = "ExportMenuItem";
  ImportMenuItem = &file.Add("Импорт настроек…", [this] { ImportMenuItemClick(); });
  ImportMenuItem->Name = "ImportMenuItem";
  file.AddSeparator();
  ExitMenuItem = &file.Add(" Выход            ", [this] { ConfirmExit(); });
  ExitMenuItem->Name = "ExitMenuItem";
  fw::MenuItem& help = Form.MainMenu.Add("Справка");
  // F1 and the tray's Help item run the same ShowHelp.
  fw::MenuItem& hlp = help.Add(" Помощь             ", [this] { ShowHelp(); });
  hlp.Name = "HlpMenuItem";
  hlp.ShortCut = "F1";
  // No member keeps these two items, so only their names are set, on the returned reference.
  help.Add(" История версий программы     ", [this] { VersionMenuItemClick(); }).Name = "VersionMenuItem";
  help.AddSeparator();
  help.Add(" О программе", [this] { AbtMenuItemClick(); }).Name = "AbtMenuItem";
}

void TMainForm::WireEvents() {
  Form.OnShow = [this] { FormShow(); };
  Form.OnHide = [this] { FormHide(); };
  Form.OnClose = [this] { FormClose(); };
  Form.OnWindowMessage = [this](fw::WindowMessage& m, bool& handled) { FormWindowMessage(m, handled); };
  // The filter's handled flag is ignored; AppEventsMessage only observes.
  app.OnMessage = [this](const fw::Message& m, bool&) { AppEventsMessage(m); };
  app.OnException = [this](const std::string& text) { dialogs.Error(text, "Stavlo"); };
  HideTimer.OnTimer = [this] { HideTimerTimer(); };
  // A backup is taken before each change to the settings, not after it.
  settings.BeforeChange = [this] { backups.BeforeSave(); };
  SettingsWatch.OnTimer = [this] { settings.RefreshGestureCopy(); };
  OKBtn.OnClick = [this] { OKBtnClick(); };
  OptionsTree.OnClick = [this] { OptionsTreeClick(); };
  // The keyboard moves through the pages as clicks do.
  OptionsTree.OnChange = [this] { OptionsTreeClick(); };
  TrayIcon.OnMouseDown = [this](fw::MouseButton b) { TrayIconMouseDown(b); };
  TrayIcon.OnMouseUp = [this](fw::MouseButton b) { TrayIconMouseUp(b); };
  TrayIcon.OnDblClick = [this] { TrayIconDblClick(); };
  // The second argument of the hot-key event is dropped; the key alone picks the component.
  HKeyMan.OnHotKeyPressed = [this](fw::HotKey hotKey, int) { HKeyManHotKeyPressed(hotKey); };
}

int StavloMain(fw::Platform& platform) {
  // A second start builds no form: it brings the running instance forward and exits with 0.
  if (!platform.os.ClaimSingleInstance()) {
    platform.os.ShowRunningInstance();
    return 0;
  }
  // The form lives on this frame, so its destructor runs only after Run returns.
  TMainForm mainForm(platform);
  platform.app.Run();
  return 0;
}
