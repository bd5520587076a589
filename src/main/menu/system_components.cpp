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
  fw::Guarded([&] {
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
  });
}

bool TMainForm::AddComponentItem(const std::string& name, fw::MenuItem& head, int imageIndex,
                                 const std::string& caption, std::function<void()> handler) {
  fw::Guarded([&] {
    // Names are unique under a head: a component reached twice is shown once.
    for (int i = 0; i < head.Count(); ++i)
      if (head.Item(i).Name == name) return;
    fw::MenuItem& item = head.Add(caption, std::move(handler));
    item.Name = name;
    item.ImageIndex = imageIndex;
  });
  return true;
}

// ---- Handlers. A Windows component rebuilds the menu once its operation has
// returned, whatever it did; the Computer components only exit.

void TMainForm::CplMenuItemClick() {
  OpenControlPanel();
  RebuildMenu();
}

void TMainForm::AddRemMenuItemClick() {
  OpenAddRemovePrograms();
  RebuildMenu();
}

void TMainForm::SysMenuItemClick() {
  OpenSystemProperties();
  RebuildMenu();
}

void TMainForm::RunMenuItemClick() {
  std::optional<std::string> failure;
  try {
    ShowRunDialog();
  } catch (...) {
    failure = fw::CurrentExceptionText();
  }
  RebuildMenu();
  // The menu's pop-up swallows errors, so the report is made here.
  if (failure && app.OnException) fw::Guarded([&] { app.OnException(*failure); });
}

void TMainForm::MinWinMenuItemClick() {
  MinimizeAllWindows();
  RebuildMenu();
}

void TMainForm::PrintMenuItemClick() {
  OpenPrinters();
  RebuildMenu();
}

void TMainForm::NetMenuItemClick() {
  OpenNetworkConnections();
  RebuildMenu();
}

void TMainForm::FindFMenuItemClick() {
  SearchFiles();
  RebuildMenu();
}

void TMainForm::RecyclMenuItemClick() {
  OpenRecycleBin();
  RebuildMenu();
}

void TMainForm::ShutMenuItemClick() { ExitSystem(fw::kEwxPowerOff | kExitCourtesy); }
void TMainForm::RebootMenuItemClick() { ExitSystem(fw::kEwxReboot | kExitCourtesy); }
void TMainForm::LogoffMenuItemClick() { ExitSystem(fw::kEwxLogoff | kExitCourtesy); }

// ---- Operations. Each absorbs its own failures, except a missing Run dialog;
// the companion's calls are guarded by CallCompanion.

void TMainForm::OpenControlPanel() {
  fw::Guarded([&] { os.StartProgram(ControlCommand(""), fw::kSwShowNormal); });
}

void TMainForm::OpenSystemProperties() {
  fw::Guarded([&] { os.StartProgram(ControlCommand("sysdm.cpl,,%d"), fw::kSwShowNormal); });
}

void TMainForm::OpenAddRemovePrograms() {
  fw::Guarded([&] { os.StartProgram(ControlCommand("appwiz.cpl,,%d"), fw::kSwShowNormal); });
}

void TMainForm::OpenPrinters() {
  fw::Guarded([&] { os.StartProgram(ControlCommand("printers"), fw::kSwShowNormal); });
}

void TMainForm::OpenNetworkConnections() {
  // The program runs on the NT family only, whose applet this is.
  fw::Guarded([&] { os.StartProgram(ControlCommand("ncpa.cpl,,%d"), fw::kSwShowNormal); });
}

void TMainForm::OpenRecycleBin() {
  fw::Guarded([&] { os.ExecuteSpecialFolder(Form.Handle(), fw::kCsidlBitBucket, "open", fw::kSwShowNormal); });
}

void TMainForm::SearchFiles() { CallCompanion("FindFile"); }

void TMainForm::MinimizeAllWindows() { CallCompanion("MinimWin", fw::LibArg::Window(Form.Handle())); }

void TMainForm::ShowRunDialog() {
  // A copy: the image list may change while the dialog is open.
  std::optional<fw::Image> icon;
  if (const fw::Image* runImage = MenuImages.Get(kRunImage)) icon = *runImage;
  if (!os.ShowRunDialog(Form.Handle(), icon ? &*icon : nullptr, kRunTitle, kRunDescription))
    throw std::runtime_error(kNoRunDialog);
}

bool TMainForm::ExitSystem(uint32_t flags) {
  bool accepted = false;
  fw::Guarded([&] {
    // Without the privilege the exit call fails, and says so in its result.
    os.EnableShutdownPrivilege();
    accepted = os.ExitSession(flags);
  });
  return accepted;
}
