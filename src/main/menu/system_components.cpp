// The system components: the " Windows" and " Компьютер" groups of the launch
// menu, made from the components tree, and the operations their items and
// hot keys run.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/guard.h"
#include "framework/system_codes.h"
#include "main/main_form.h"
#include "main/menu/menu_images.h"

namespace {

using Handler = void (TMainForm::*)();

struct Component {
  const char* name;      // how the tree node's text begins
  const char* itemName;  // the menu item's Name
  int trailingBlanks;    // of the caption, " " + name + blanks
  MenuImage image;
  Handler handler;
};

// In the order a match is looked for; the menu shows them in tree order.
const Component kWindowsComponents[] = {
    {"Панель управления", "CplMenuItem", 6, kControlPanelImage, &TMainForm::CplMenuItemClick},
    {"Установка и удаление программ", "AddRemMenuItem", 1, kAddRemoveImage, &TMainForm::AddRemMenuItemClick},
    {"Система", "SysMenuItem", 4, kSystemImage, &TMainForm::SysMenuItemClick},
    {"Выполнить", "RunMenuItem", 4, kRunImage, &TMainForm::RunMenuItemClick},
    {"Свернуть все окна", "MinWinMenuItem", 4, kMinimizeAllImage, &TMainForm::MinWinMenuItemClick},
    {"Принтеры", "PrintMenuItem", 3, kPrintersImage, &TMainForm::PrintMenuItemClick},
    {"Сетевые подключения", "NetMenuItem", 2, kNetworkImage, &TMainForm::NetMenuItemClick},
    {"Поиск файлов", "FindFMenuItem", 2, kFileSearchImage, &TMainForm::FindFMenuItemClick},
    {"Корзина", "RecyclMenuItem", 1, kRecycleBinImage, &TMainForm::RecyclMenuItemClick},
};
const Component kComputerComponents[] = {
    {"Выключить", "ShutMenuItem", 6, kShutDownImage, &TMainForm::ShutMenuItemClick},
    {"Перезагрузить", "RebootMenuItem", 8, kRestartImage, &TMainForm::RebootMenuItemClick},
    {"Завершить сеанс", "LogoffMenuItem", 6, kLogOffImage, &TMainForm::LogoffMenuItemClick},
};

constexpr char kWindowsGroupText[] = "Windows";
constexpr char kComputerGroupMarker[] = "comp";
// The Computer group is looked for among the first nodes only: with the nine
// Windows components in place it is the node at flat index 10.
constexpr size_t kLastComputerGroupIndex = 10;

// Programs are asked to close and may save their work or refuse; only one
// that hangs is closed by force.
constexpr uint32_t kExitCourtesy = fw::kEwxForceIfHung;

constexpr char kRunTitle[] = " Запуск программы";
constexpr char kRunDescription[] =
    "Введите имя программы, папки, документа или ресурса Интернета, и Windows откроет их.";
constexpr char kNoRunDialog[] = "This function is not supported by your version of Windows";

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// A component node is known by the start of its text, so a hot key suffix
// (" (CTRL+P)") does not hide it.
template <size_t N>
void AddMatching(TMainForm& form, const fw::TreeNode& node, fw::MenuItem& head, const Component (&table)[N]) {
  if (!node.Checked) return;
  for (const Component& c : table) {
    if (!StartsWith(node.Text, c.name)) continue;
    const Handler handler = c.handler;
    form.AddComponentItem(c.itemName, head, c.image, " " + std::string(c.name) + std::string(c.trailingBlanks, ' '),
                          [&form, handler] { (form.*handler)(); });
  }
}

fw::MenuItem& AddHead(fw::MenuItem& menu, const char* caption, const char* name, int image) {
  fw::MenuItem& head = menu.Add(caption);
  head.Name = name;
  head.ImageIndex = image;
  return head;
}

// The Control Panel command: "control.exe " and the applet, "%d" standing for
// the page, which is always the first.
std::string ControlCommand(const std::string& applet) {
  std::string argument = applet;
  const size_t at = argument.find("%d");
  if (at != std::string::npos) argument.replace(at, 2, "0");
  return "control.exe " + argument;
}

}  // namespace

void TMainForm::BuildSystemGroups() {
  const std::vector<fw::TreeNode*> flat = ComponentTree.Items().Flat();
  if (!flat.empty() && flat[0]->Checked && flat[0]->Text == kWindowsGroupText) {
    fw::MenuItem& head = AddHead(ProgMenu.Items, " Windows", "WinMenuItem", kWindowsGroupImage);
    const fw::TreeNode& group = *flat[0];
    for (int m = 0; m < group.Count(); ++m) AddMatching(*this, group.Item(m), head, kWindowsComponents);
  }
  for (size_t i = 0; i < flat.size() && i <= kLastComputerGroupIndex; ++i) {
    const fw::TreeNode& group = *flat[i];
    if (!group.Checked || group.Data1 != kComputerGroupMarker) continue;
    fw::MenuItem& head = AddHead(ProgMenu.Items, " Компьютер", "CompMenuItem", kComputerGroupImage);
    // The first, second and last child; with two children the second is the
    // last and is shown once. Only the group's own children are looked at,
    // however few it has.
    const int count = group.Count();
    for (int at : {0, 1, count - 1})
      if (at >= 0 && at < count) AddMatching(*this, group.Item(at), head, kComputerComponents);
    break;
  }
  fw::MenuItem& closing = ProgMenu.Items.AddSeparator();
  closing.Name = "Sep001";
}

bool TMainForm::AddComponentItem(const std::string& name, fw::MenuItem& head, int imageIndex,
                                 const std::string& caption, std::function<void()> handler) {
  // Names are unique under a head: a component reached twice is shown once.
  for (int i = 0; i < head.Count(); ++i)
    if (head.Item(i).Name == name) return false;
  fw::MenuItem& item = head.Add(caption, std::move(handler));
  item.Name = name;
  item.ImageIndex = imageIndex;
  return true;
}

// ---- Handlers. A Windows component rebuilds the menu once its operation has
// returned, whatever it did; the Computer components only exit. A failed
// operation is silent.

void TMainForm::CplMenuItemClick() {
  fw::Guarded([&] { RebuildMenuAfter([&] { OpenControlPanel(); }); });
}

void TMainForm::AddRemMenuItemClick() {
  fw::Guarded([&] { RebuildMenuAfter([&] { OpenAddRemovePrograms(); }); });
}

void TMainForm::SysMenuItemClick() {
  fw::Guarded([&] { RebuildMenuAfter([&] { OpenSystemProperties(); }); });
}

void TMainForm::RunMenuItemClick() {
  // The launch menu's pop-up has no one to tell, so a missing dialog is
  // reported here, once the menu is rebuilt.
  fw::Guarded([&] { RebuildMenuAfter([&] { ShowRunDialog(); }); }, app.OnException);
}

void TMainForm::MinWinMenuItemClick() {
  fw::Guarded([&] { RebuildMenuAfter([&] { MinimizeAllWindows(); }); });
}

void TMainForm::PrintMenuItemClick() {
  fw::Guarded([&] { RebuildMenuAfter([&] { OpenPrinters(); }); });
}

void TMainForm::NetMenuItemClick() {
  fw::Guarded([&] { RebuildMenuAfter([&] { OpenNetworkConnections(); }); });
}

void TMainForm::FindFMenuItemClick() {
  fw::Guarded([&] { RebuildMenuAfter([&] { SearchFiles(); }); });
}

void TMainForm::RecyclMenuItemClick() {
  fw::Guarded([&] { RebuildMenuAfter([&] { OpenRecycleBin(); }); });
}

void TMainForm::ShutMenuItemClick() {
  fw::Guarded([&] { ExitSystem(fw::kEwxPowerOff | kExitCourtesy); });
}
void TMainForm::RebootMenuItemClick() {
  fw::Guarded([&] { ExitSystem(fw::kEwxReboot | kExitCourtesy); });
}
void TMainForm::LogoffMenuItemClick() {
  fw::Guarded([&] { ExitSystem(fw::kEwxLogoff | kExitCourtesy); });
}

// ---- Operations, for the handlers and the hot keys: each says whether the
// system took it; a missing Run dialog throws.

bool TMainForm::OpenControlPanel() { return os.StartProgram(ControlCommand(""), fw::kSwShowNormal); }

bool TMainForm::OpenSystemProperties() {
  return os.StartProgram(ControlCommand("sysdm.cpl,,%d"), fw::kSwShowNormal);
}

bool TMainForm::OpenAddRemovePrograms() {
  return os.StartProgram(ControlCommand("appwiz.cpl,,%d"), fw::kSwShowNormal);
}

bool TMainForm::OpenPrinters() { return os.StartProgram(ControlCommand("printers"), fw::kSwShowNormal); }

bool TMainForm::OpenNetworkConnections() {
  // The program runs on the NT family only, whose applet this is.
  return os.StartProgram(ControlCommand("ncpa.cpl,,%d"), fw::kSwShowNormal);
}

bool TMainForm::OpenRecycleBin() {
  return os.ExecuteSpecialFolder(Form.Window(), fw::kCsidlBitBucket, "open", fw::kSwShowNormal);
}

bool TMainForm::SearchFiles() { return CallCompanion("FindFile").has_value(); }

bool TMainForm::MinimizeAllWindows() {
  return CallCompanion("MinimWin", fw::LibArg::Window(Form.Window())).has_value();
}

void TMainForm::ShowRunDialog() {
  // A copy: the image list may change while the dialog is open.
  std::optional<fw::Image> icon;
  if (const fw::Image* runImage = MenuImages.Get(kRunImage)) icon = *runImage;
  if (!os.ShowRunDialog(Form.Window(), icon ? &*icon : nullptr, kRunTitle, kRunDescription))
    throw std::runtime_error(kNoRunDialog);
}

bool TMainForm::RunComponent(const std::string& name) {
  struct Operation {
    const char* name;
    std::function<void()> run;
  };
  // The Computer ones exit as the menu's do, asking programs to close.
  const Operation operations[] = {
      {"Панель управления", [this] { OpenControlPanel(); }},
      {"Система", [this] { OpenSystemProperties(); }},
      {"Установка и удаление программ", [this] { OpenAddRemovePrograms(); }},
      {"Сетевые подключения", [this] { OpenNetworkConnections(); }},
      {"Принтеры", [this] { OpenPrinters(); }},
      {"Выполнить", [this] { ShowRunDialog(); }},
      {"Свернуть все окна", [this] { MinimizeAllWindows(); }},
      {"Поиск файлов", [this] { SearchFiles(); }},
      {"Корзина", [this] { OpenRecycleBin(); }},
      {"Выключить", [this] { ExitSystem(fw::kEwxPowerOff | kExitCourtesy); }},
      {"Перезагрузить", [this] { ExitSystem(fw::kEwxReboot | kExitCourtesy); }},
      {"Завершить сеанс", [this] { ExitSystem(fw::kEwxLogoff | kExitCourtesy); }},
  };
  for (const Operation& op : operations) {
    if (name != op.name) continue;
    op.run();
    return true;
  }
  return false;
}

bool TMainForm::ExitSystem(uint32_t flags) {
  // Without the privilege the exit call fails, and says so in its result.
  os.EnableShutdownPrivilege();
  return os.ExitSession(flags);
}
