// The options window's layout and its page switching.
#include "framework/guard.h"
#include "main/main_form.h"
#include "main/menu/menu_images.h"
#include "main/menu/themes.h"
#include "main/settings/settings_file.h"

namespace {
// Each page panel is 356 by 330 and sits at x 152, right of the 140-wide tree at x 6, so pages
// span 152 to 508; the form is 525 wide.
constexpr int kPageWidth = 356;
constexpr int kPageHeight = 330;
// The header label takes the top 35 pixels of every page; content below it starts at kHeaderHeight
// + 6, e.g. LinksTree and ComponentTree at top 41.
constexpr int kHeaderHeight = 35;
// The key code FoldersTree's OnKeyDown compares against; a match runs the same handler as the
// context menu's delete item.
constexpr uint16_t kDeleteKey = 46;

}  // namespace

// The pages in the order of the page tree, whose item index picks one.
struct PageInfo {
  // A member pointer, resolved with this->*, so one table drives the tree nodes, the page bounds,
  // the headers, ShowPage and OptionsTreeClick.
  fw::Panel TMainForm::*page;
  const char* node;
  MenuImage icon;
  const char* title;
};
// The row order is the tree's order. BuildOptionsWindow adds one node per row in this order, and
// OptionsTreeClick turns the selected node's index straight into kPages[index]. Inserting or
// moving a row therefore moves node and page together, and index 5 is MainPage.
constexpr PageInfo kPages[] = {
    {&TMainForm::ItemsPage, " Ярлыки Stavlo ", kLinksImage, "Ярлыки Stavlo"},
    {&TMainForm::NLinkPage, " Создание ярлыка ", kNewLinkImage, "Создание нового ярлыка"},
    {&TMainForm::FilesPage, " Документы", kRecentDocumentsImage, "Документы"},
    {&TMainForm::FoldersPage, " Каталоги ", kFolderImage, "Каталоги"},
    {&TMainForm::ComponentPage, " Компоненты меню ", kWindowsGroupImage, "Компоненты меню"},
    {&TMainForm::MainPage, " Настройки ", kSettingsImage, "Настройки"},
    {&TMainForm::ProgPage, " Программы ", kProgramsImage, "Программы"},
};

// One check box's caption, hint and bounds. An empty hint, as for EmptyCheck, sets an empty Hint.
struct CheckLayout {
  fw::CheckBox TMainForm::*box;
  const char* caption;
  const char* hint;
  fw::Rect bounds;
};

// Each row touches only its own box through the member pointer, so the rows' order has no effect.
// It runs after the page builders in BuildOptionsWindow.
void TMainForm::LayOutCheckBoxes() {
  static const CheckLayout kChecks[] = {
    {&TMainForm::FileCheck, " Показывать подменю \"Недавние документы\"", "Отображать меню открытия файлов", {18, 112, 320, 20}},
    {&TMainForm::EmptyCheck, " Не показывать подменю если список документов пуст", "", {18, 138, 320, 20}},
    {&TMainForm::FoldCheck, " Показывать подменю каталогов в меню Stavlo", "Отображать меню открытия каталогов", {18, 94, 320, 20}},
    {&TMainForm::PathCheck, " Показывать в меню путь к папкам", "В подменю \"Каталоги\" отображается путь к папке", {18, 118, 320, 20}},
    {&TMainForm::AutorunCheck, " Запускать программу при старте Windows", "Запускать программу автоматически при запуске системы", {10, 18, 300, 20}},
    {&TMainForm::HKeyCheck, " Вызывать при нажатии комбинации:", "Открывать меню запуска программ при нажатии кобинации", {10, 68, 300, 20}},
    {&TMainForm::TrayRMCheck, " Вызывать по левому клику на иконке в SystemTray", "Открывать меню запуска программ по левому клику на иконке в SystemTray", {10, 122, 310, 20}},
    {&TMainForm::ConfirmCheck, " Подтверждать удаление ярлыков", "Подтверждение при удалении ярлыков в настройках", {10, 174, 300, 20}},
    {&TMainForm::ChkCheck, " Автоматическая проверка ярлыков", "Ярлыки Stavlo проверяются при запуске программы", {10, 198, 300, 20}},
    {&TMainForm::ThemeCheck, " Использовать цветовую тему для меню", "Использовать цветовое оформление меню", {10, 18, 300, 20}},
    {&TMainForm::OrderCheck, " Показывать программы во второй части меню  ", "В начале меню стоят постоянные компоненты", {10, 76, 300, 20}},
    {&TMainForm::ZastCheck, " Показывать заставку при запуске", "Показывать заставку при запуске Stavlo", {10, 134, 300, 20}},
    {&TMainForm::ExplorCheck, " Блокировка Stavlo в \"Проводнике\"", "Блокировка меню в Проводнике при использовании мыши с SHIFT и CTRL", {10, 18, 300, 20}},
    {&TMainForm::MinCheck, " Минимизация окон по SHIFT+CTRL+левая кнопка мыши", "Сворачивать активное окно по SHIFT+CTRL+левая кнопка мыши", {10, 42, 310, 20}},
    {&TMainForm::FullScreenCheck, " Не вызывать меню поверх полноэкранных программ", "Жест не открывает меню над игрой, презентацией или фильмом во весь экран", {10, 66, 310, 20}},
    {&TMainForm::RelativeCheck, " Хранить пути относительно папки программы", "Ярлык на программу с диска Stavlo хранит путь от папки программы: папку можно переносить на другой диск", {10, 116, 310, 20}},
  };
  for (const auto& c : kChecks) {
    fw::CheckBox& box = this->*c.box;
    box.SetCaption(c.caption);
    box.Hint = c.hint;
    box.SetBounds(c.bounds);
  }
}

// Creates a decoration control with an empty name under parent, gives it caption and bounds, and
// hands ownership to decoration_. The returned reference stays valid for as long as decoration_
// holds it, because the unique_ptr keeps the object at a fixed address even when the vector
// reallocates.
template <class C>
C& TMainForm::Decor(fw::Control* parent, const std::string& caption, fw::Rect bounds) {
  auto control = std::make_unique<C>(parent, "");
  control->SetCaption(caption);
  control->SetBounds(bounds);
  // Taken before the move, since afterwards control no longer points at the object.
  C& ref = *control;
  decoration_.push_back(std::move(control));
  return ref;
}

namespace {

// An explanatory text of a page: its lines as they are broken.
std::string Lines(std::initializer_list<const char*> lines) {
  // Joins the lines with CRLF and puts no separator before the first. For example {"a", "", "b"}
  // becomes "a\r\n\r\nb": an empty entry after the first yields a blank line, as the new-link
  // page's text uses.
  std::string text;
  for (const char* line : lines) text += (text.empty() ? "" : "\r\n") + std::string(line);
  return text;
}

// The height of one text line in these layouts. A label of n lines gets n * 13 + 2, e.g. 41 for
// three lines and 28 for two.
constexpr int kLineHeight = 13;

// Like CheckLayout, for buttons: only caption, hint and bounds. Handlers and drop-downs are
// attached by the page builders.
struct ButtonLayout {
  fw::Button TMainForm::*button;
  const char* caption;
  const char* hint;
  fw::Rect bounds;
};

}  // namespace

// Sets up the form, the page tree and every page's panel and header, then the buttons. The
// per-page builders and the check boxes follow, and ShowPage(ItemsPage) comes last so that only
// the links page starts visible.
void TMainForm::BuildOptionsWindow() {
  Form.SetCaption("Stavlo");
  // 525 wide leaves the tree at 6 to 146 and the pages at 152 to 508.
  Form.SetBounds({20, 20, 525, 425});
  Form.AlwaysOnTop = true;
  Form.FixedSize = true;
  Form.AcceptFiles = true;
  Form.SystemMenuOnly = true;

  OptionsTree.Images = &MenuImages;
  OptionsTree.ShowLines = false;
  OptionsTree.ShowButtons = false;
  OptionsTree.HotTrack = true;
  // The nodes are appended in kPages order, which OptionsTreeClick relies on. Normal and selected
  // images are the same, so a node's icon does not change when it is picked.
  for (const auto& p : kPages) {
    fw::TreeNode& node = OptionsTree.Items().AddChild();
    node.Text = p.node;
    node.ImageIndex = node.SelectedIndex = p.icon;
  }
  // The tree is as tall as a page, so both share top 6 and bottom 336.
  OptionsTree.SetBounds({6, 6, 140, kPageHeight});

  for (const PageInfo& p : kPages) {
    fw::Panel& page = this->*p.page;
    page.SetBounds({152, 6, kPageWidth, kPageHeight});
    // Each page gets its header label here, spanning the page's full width.
    auto& header = Decor<fw::Label>(&page, p.title, {0, 0, kPageWidth, kHeaderHeight});
    header.Header = true;
  }
  OKBtn.SetCaption("OK");
  OKBtn.Default = true;
  // Right edge 433 + 75 = 508 lines up with the pages' right edge, and top 343 lies 7 pixels below
  // their bottom at 336.
  OKBtn.SetBounds({433, 343, 75, 25});

  // The rows for ObzorBtn and AddBtn have empty hints; the others carry a tooltip text.
  static const ButtonLayout kButtons[] = {
      {&TMainForm::LnkProp, "Свойства ярлыка", "Изменить свойства ярлыка", {6, 299, 120, 25}},
      {&TMainForm::AddBtn, "Добавить", "", {176, 299, 86, 25}},
      {&TMainForm::RemBtn, "Удалить", "Удалить выделенный ярлык", {268, 299, 82, 25}},
      {&TMainForm::ObzorBtn, "Обзор...", "", {268, 132, 82, 23}},
      {&TMainForm::NewBtn, "Создать", "Создать ярлык", {268, 292, 82, 25}},
      {&TMainForm::AddfoldBtn, "Добавить", "Добавить новую папку", {180, 299, 82, 25}},
      {&TMainForm::RemFoldBtn, "Удалить", "Удалить выделенную папку", {268, 299, 82, 25}},
      {&TMainForm::SetKeyBtn, "Задать", "Задать/изменить горячие клавиши", {180, 285, 78, 25}},
      {&TMainForm::RemKeyBtn, "Удалить", "Удалить горячие клавиши", {264, 285, 78, 25}},
  };
  for (const auto& b : kButtons) {
    fw::Button& button = this->*b.button;
    button.SetCaption(b.caption);
    button.Hint = b.hint;
    button.SetBounds(b.bounds);
  }

  BuildLinksPage();
  BuildNewLinkPage();

  // Documents page: two blocks of text around the group, a little further left
  // than on other pages so that "до-" keeps its hyphen.
  Decor<fw::Label>(&FilesPage,
                   Lines({"  Если опция включена в меню Stavlo будет отображаться пункт",
                          "\"Недавние документы\", содержащий ссылки на недавно открывав-",
                          "шиеся файлы для их быстрого открытия из меню программы."}),
                   {2, 44, kPageWidth - 2, 3 * kLineHeight + 2});
  // The group spans 92 to 168, between the first text, which ends at 44 + 41 = 85, and the second,
  // which starts at 186.
  Decor<fw::GroupBox>(&FilesPage, " Меню файлов ", {8, 92, 340, 76});
  Decor<fw::Label>(&FilesPage,
                   Lines({"  Вы также можете очистить список недавно использовавшихся до-",
                          "кументов. Ссылки на документы будут удалены в меню Stavlo и",
                          "в меню кнопки \"Пуск\" - \"Документы\"."}),
                   {2, 186, kPageWidth - 2, 3 * kLineHeight + 2});
  ClearDocBtn.SetCaption("Очистить...");
  ClearDocBtn.Hint = "Очистить \"Недавние документы\"";
  // Placed at 240, below the second text, which ends at 186 + 41 = 227.
  ClearDocBtn.SetBounds({10, 240, 100, 25});
  ClearDocBtn.OnClick = [this] { ClearDocBtnClick(); };

  BuildFoldersAndComponentsPages();
  BuildSettingsPage();
  // The programs page's tabs are laid out with the exclusion lists.
  Decor<fw::Label>(&ProgPage,
                   Lines({"Список содержит программы и заголовки окон в которых меню за-",
                          "пуска приложений Stavlo вызываться не будет."}),
                   {6, 44, kPageWidth - 6, 2 * kLineHeight + 2});
  // Check boxes are laid out after every page's decorations exist.
  LayOutCheckBoxes();
  // Showing ItemsPage also hides the other six pages.
  ShowPage(ItemsPage);
}

void TMainForm::BuildLinksPage() {
  // 344 wide and 250 tall, so it ends at 291, just above the page's buttons at 299.
  LinksTree.SetBounds({6, kHeaderHeight + 6, kPageWidth - 12, 250});
  LinksTree.ContextMenu = &LinksPopupMenu;
  LinksTree.OnChange = [this] { LinksTreeChange(); };
  LinksTree.DragEnabled = true;
  // Drops from anywhere but the tree itself are not moves.
  LinksTree.OnDragDrop = [this](fw::Control* source, fw::TreeNode* target) {
    // A drop on no node comes with a null target and is ignored, as is any drop whose source is
    // another control.
    if (source == &LinksTree && target) LinksTreeDragDrop(*target);
  };
  // The properties button starts disabled.
  LnkProp.SetEnabled(false);
  AddBtn.DropDown = &AddPopupMenu;
  RemBtn.OnClick = [this] { ConfirmDeleteLinks(); };
  LnkProp.OnClick = [this] { PropMenuItemClick(); };

  // One set of actions shared by the Add button's drop-down and the tree's context menu, so both
  // menus run the same code.
  auto newLink = [this] { ShowPage(NLinkPage); };
  auto separator = [this] { AddSeparator(); };
  auto group = [this] { GroupMenuItemClick(); };
  // The item pointers are kept so later code can reach these items directly.
  AddLinkMenuItem = &AddPopupMenu.Items.Add("Добавить ярлык       ", newLink);
  AddSeparMenuItem = &AddPopupMenu.Items.Add("Добавить разделитель       ", separator);
  AddPopupMenu.Items.AddSeparator();
  GroupMenuItem2 = &AddPopupMenu.Items.Add("Создать группу", group);

  fw::MenuItem& items = LinksPopupMenu.Items;
  Add2MenuItem = &items.Add("Добавить ярлык", newLink);
  AddSeparPopupItem = &items.Add("Добавить разделитель     ", separator);
  items.AddSeparator();
  GroupMenuItem = &items.Add("Создать группу", group);
  GroupMenuItem->ShortCut = "Ctrl+G";
  items.AddSeparator();
  RenameItem = &items.Add("Переименовать... ", [this] { RenameItemClick(); });
  DelItem = &items.Add("Удалить...", [this] { ConfirmDeleteLinks(); });
  DelItem->ShortCut = "Del";
  items.AddSeparator();
  UpMenuItem = &items.Add("Переместить вверх       ", [this] { UpMenuItemClick(); });
  UpMenuItem->ShortCut = "Ctrl+U";
  DownMenuItem = &items.Add("Переместить вниз", [this] { DownMenuItemClick(); });
  DownMenuItem->ShortCut = "Ctrl+D";
  items.AddSeparator();
  PropMenuItem = &items.Add("Свойства ярлыка", [this] { PropMenuItemClick(); });
  LinksPopupMenu.OnPopup = [this] { LinksPopupMenuPopup(); };
}

// Builds the new-link wizard page: an explanatory text, three labelled edits, the window-state box
// and the Browse and Create handlers.
void TMainForm::BuildNewLinkPage() {
  Decor<fw::Label>(&NLinkPage,
                   Lines({"С помощью данного мастера Вы можете создать новый ярлык для ",
                          "Stavlo, указывающий на локальные программы и файлы.", "",
                          "Для выбора программы или файла нажмите кнопку \"Обзор\""}),
                   {6, 42, kPageWidth - 6, 4 * kLineHeight + 2});
  // Holds a reference to the form's own edit, so the loop below configures the real controls. Each
  // label sits at top and its edit 16 below, 21 tall; e.g. NameEdit's label is at 116 and the edit
  // spans 132 to 153.
  struct Field {
    fw::Edit& edit;
    const char* label;
    const char* hint;
    int top, width;
  } fields[] = {
      {NameEdit, "Имя ярлыка", "Имя ярлыка в меню", 116, 252},
      {PathEdit, "Путь к программе или файлу", "Путь к запускаемой программе", 160, 340},
      {CmdEdit, "Параметры:", "Параметры командной строки", 204, 340},
  };
  for (auto& f : fields) {
    Decor<fw::Label>(&NLinkPage, f.label, {10, f.top, 300, kLineHeight + 2});
    f.edit.Hint = f.hint;
    f.edit.SetBounds({10, f.top + 16, f.width, 21});
  }
  // A shortcut file cannot hold longer texts.
  PathEdit.MaxLength = CmdEdit.MaxLength = 259;
  // The name edit accepts at most 200 characters.
  NameEdit.MaxLength = 200;
  Decor<fw::Label>(&NLinkPage, "Окно:", {10, 253, 40, kLineHeight + 2});
  wndBox.SetItems({"Обычный размер окна", "Свернутое в значок", "Развернутое во весь экран"});
  wndBox.SetBounds({52, 249, 190, 200});
  Decor<fw::Label>(&NLinkPage, "Для создания ярлыка нажмите \"Создать\"", {10, 298, 250, kLineHeight + 2});
  ObzorBtn.OnClick = [this] { ObzorBtnClick(); };
  NewBtn.OnClick = [this] { NewBtnClick(); };
}

// Lays out the folders page, with its tree, delete menu and keyboard delete, and the components
// page, with its tree and hotkey group.
void TMainForm::BuildFoldersAndComponentsPages() {
  Decor<fw::Label>(&FoldersPage,
                   Lines({"  Данный список включает часто используемые каталоги для быс-",
                          "трого доступа к ним из меню Stavlo"}),
                   {6, 44, kPageWidth - 6, 2 * kLineHeight + 2});
  // The group spans 76 to 144, and the folders tree starts below it at 152.
  Decor<fw::GroupBox>(&FoldersPage, " Меню каталогов ", {8, 76, 340, 68});
  FoldersTree.Hint = "Ярлыки для доступа к папкам";
  // 340 wide and 140 tall, ending at 292, above the add and remove buttons at 299.
  FoldersTree.SetBounds({8, 152, kPageWidth - 16, 140});
  FoldersTree.ContextMenu = &DelFoldPopupMenu;
  FoldersTree.DragEnabled = true;
  FoldersTree.OnDragDrop = [this](fw::Control* source, fw::TreeNode* target) {
    if (source == &FoldersTree && target) FoldersTreeDragDrop(*target);
  };
  // The Delete key runs the same handler as the context menu's "selected folder" item.
  FoldersTree.OnKeyDown = [this](uint16_t key) {
    if (key == kDeleteKey) DelFoldMenuItemClick();
  };
  DelFoldMenuItem = &DelFoldPopupMenu.Items.Add(" Выбранную папку из списка      ", [this] { DelFoldMenuItemClick(); });
  DelFoldPopupMenu.Items.AddSeparator();
  DeletedFoldMenuItem =
      &DelFoldPopupMenu.Items.Add(" Папки не существующие на диске...   ", [this] { DeletedFoldMenuItemClick(); });
  DelFoldPopupMenu.OnPopup = [this] { DelFoldPopupMenuPopup(); };
  AddfoldBtn.OnClick = [this] { AddfoldBtnClick(); };
  RemFoldBtn.OnClick = [this] { RemFoldBtnClick(); };

  ComponentTree.SetBounds({6, kHeaderHeight + 6, kPageWidth - 12, 204});
  Decor<fw::GroupBox>(&ComponentPage, " Горячие клавиши ", {6, 252, kPageWidth - 12, 72});
  PrimLabel.SetCaption("Пример \"Горячих клавиш\"");
  PrimLabel.Link = true;
  PrimLabel.SetBounds({18, 272, 150, kLineHeight + 2});
  PrimLabel.OnClick = [this] { ShowHotKeyExample(); };
  RemKeyBtn.SetEnabled(false);
  SetKeyBtn.OnClick = [this] { SetKeyBtnClick(); };
  RemKeyBtn.OnClick = [this] { RemKeyBtnClick(); };
  ComponentTree.OnClick = [this] { ComponentTreeMouseUp(); };
  ComponentTree.DragEnabled = true;
  // Unlike the links and folders trees, every drop is passed on with its source and possibly null
  // target; ComponentTreeDragDrop does the filtering.
  ComponentTree.OnDragDrop = [this](fw::Control* source, fw::TreeNode* target) {
    ComponentTreeDragDrop(source, target);
  };
}

// Builds the settings page's three tabs and their group boxes, and fills the gesture and theme
// boxes from their tables.
void TMainForm::BuildSettingsPage() {
  // With the constants this is {4, 41, 348, 285}: 330 - 35 - 10 = 285 tall.
  MainTabs.SetBounds({4, kHeaderHeight + 6, kPageWidth - 8, kPageHeight - kHeaderHeight - 10});
  // Each tab panel's area is {6, 28, 336, 251}, where 251 = 330 - 35 - 44.
  const fw::Rect tabArea{6, 28, kPageWidth - 20, kPageHeight - kHeaderHeight - 44};
  GeneralTab.SetCaption("Общие        ");
  ViewTab.SetCaption("Вид            ");
  ExtraTab.SetCaption("Дополнительно");
  for (fw::Panel* tab : {&GeneralTab, &ViewTab, &ExtraTab}) {
    tab->SetBounds(tabArea);
    MainTabs.AddTab(*tab);
  }

  Decor<fw::GroupBox>(&GeneralTab, " Запуск Stavlo ", {0, 0, 324, 44});
  Decor<fw::GroupBox>(&GeneralTab, " Вызов меню запуска программ ", {0, 50, 324, 100});
  std::vector<std::string> gestures;
  // Entries are added in kGestureChoices order, so a HotkeyBox index is an index into that table.
  for (const auto& g : kGestureChoices) gestures.push_back(g.entry);
  HotkeyBox.SetItems(gestures);
  HotkeyBox.Hint = "Комбинации для вызова меню запуска программ";
  HotkeyBox.SetBounds({28, 92, 230, 200});
  Decor<fw::GroupBox>(&GeneralTab, " Ярлыки ", {0, 156, 324, 68});

  Decor<fw::GroupBox>(&ViewTab, " Вид меню запуска программ ", {0, 0, 324, 110});
  std::vector<std::string> themes;
  // Likewise ThemeBox lists Themes() in order, so its index is the index of the theme's row there.
  for (const auto& t : Themes()) themes.push_back(t.entry);
  ThemeBox.SetItems(themes);
  ThemeBox.Hint = "Доступные цветовые темы";
  ThemeBox.SetBounds({28, 42, 200, 200});
  Decor<fw::GroupBox>(&ViewTab, " Разное ", {0, 116, 324, 44});

  Decor<fw::GroupBox>(&ExtraTab, " Дополнительно ", {0, 0, 324, 92});
  Decor<fw::GroupBox>(&ExtraTab, " Перенос папки программы ", {0, 98, 324, 44});
}

void TMainForm::ShowPage(fw::Panel& page) {
  // The page shown already stays: hidden and shown again, a links tree of a
  // thousand items would be laid out twice for nothing.
  for (const PageInfo& p : kPages)
    if (&(this->*p.page) != &page) (this->*p.page).SetVisible(false);
  page.SetVisible(true);
  // The new-link fields are emptied every time that page is shown, whether from the tree or from
  // an "add link" menu item.
  if (&page == &NLinkPage) EmptyNewLinkFields();
}

// Runs inside fw::Guarded. The selected node's index picks the page from kPages, and some pages
// get extra work: the documents page refreshes its clear button before it is shown, and the
// components tree is fully expanded after its page is shown.
void TMainForm::OptionsTreeClick() {
  fw::Guarded([&] {
    const int index = OptionsTree.SelectedIndex();
    // An index outside kPages, such as a negative one, changes nothing.
    if (index < 0 || index >= static_cast<int>(std::size(kPages))) return;
    fw::Panel& page = this->*kPages[index].page;
    if (&page == &FilesPage) RefreshClearDocButton();
    ShowPage(page);
    if (&page == &ComponentPage) ComponentTree.FullExpand();
  });
}
