// The system components' table and their operations.
#include "main/menu/system_components.h"

#include <stdexcept>

#include "framework/application.h"
#include "framework/system_codes.h"
#include "main/menu/menu_images.h"

namespace {

using C = SystemComponent;
constexpr ComponentGroup kWin = ComponentGroup::Windows, kComp = ComponentGroup::Computer;

// Programs are asked to close and may save their work or refuse; only one
// that hangs is closed by force.
constexpr uint32_t kExitCourtesy = fw::kEwxForceIfHung;

// Control Panel applets open on their first page (",,0"). The network applet
// is the NT family's, the only one the program runs on.
constexpr std::array<SystemComponent, kSystemComponentCount> kComponents = {{
    {"Панель управления", " Панель управления      ", "CplMenuItem", kControlPanelImage, kWin, C::kControl, "", 0},
    {"Установка и удаление программ", " Установка и удаление программ ", "AddRemMenuItem", kAddRemoveImage, kWin,
     C::kControl, "appwiz.cpl,,0", 0},
    {"Система", " Система    ", "SysMenuItem", kSystemImage, kWin, C::kControl, "sysdm.cpl,,0", 0},
    {"Выполнить", " Выполнить    ", "RunMenuItem", kRunImage, kWin, C::kRunDialog, "", 0},
    {"Свернуть все окна", " Свернуть все окна    ", "MinWinMenuItem", kMinimizeAllImage, kWin,
     C::kCompanionWithWindow, "MinimWin", 0},
    {"Принтеры", " Принтеры   ", "PrintMenuItem", kPrintersImage, kWin, C::kControl, "printers", 0},
    {"Сетевые подключения", " Сетевые подключения  ", "NetMenuItem", kNetworkImage, kWin, C::kControl,
     "ncpa.cpl,,0", 0},
    {"Поиск файлов", " Поиск файлов  ", "FindFMenuItem", kFileSearchImage, kWin, C::kCompanion, "FindFile", 0},
    {"Корзина", " Корзина ", "RecyclMenuItem", kRecycleBinImage, kWin, C::kShellFolder, "open",
     fw::kCsidlBitBucket},
    {"Выключить", " Выключить      ", "ShutMenuItem", kShutDownImage, kComp, C::kExitSession, "",
     fw::kEwxPowerOff | kExitCourtesy},
    {"Перезагрузить", " Перезагрузить        ", "RebootMenuItem", kRestartImage, kComp, C::kExitSession, "",
     fw::kEwxReboot | kExitCourtesy},
    {"Завершить сеанс", " Завершить сеанс      ", "LogoffMenuItem", kLogOffImage, kComp, C::kExitSession, "",
     fw::kEwxLogoff | kExitCourtesy},
}};

constexpr char kRunTitle[] = " Запуск программы";
constexpr char kRunDescription[] =
    "Введите имя программы, папки, документа или ресурса Интернета, и Windows откроет их.";
constexpr char kNoRunDialog[] = "This function is not supported by your version of Windows";

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

SystemComponents::SystemComponents(fw::Os& os, const fw::Form& owner, const fw::ImageList& images,
                                   CompanionCall callCompanion)
    : os_(os), owner_(owner), images_(images), callCompanion_(std::move(callCompanion)) {}

const std::array<SystemComponent, kSystemComponentCount>& SystemComponents::Table() { return kComponents; }

const SystemComponent* SystemComponents::ForNode(ComponentGroup group, const std::string& nodeText) {
  for (const SystemComponent& c : kComponents)
    if (c.group == group && StartsWith(nodeText, c.name)) return &c;
  return nullptr;
}

const SystemComponent* SystemComponents::Named(const std::string& name) {
  for (const SystemComponent& c : kComponents)
    if (name == c.name) return &c;
  return nullptr;
}

bool SystemComponents::Run(const SystemComponent& c) {
  switch (c.operation) {
    case C::kControl:
      return os_.StartProgram("control.exe " + std::string(c.argument), fw::kSwShowNormal);
    case C::kShellFolder:
      return os_.ExecuteSpecialFolder(owner_.Window(), static_cast<int>(c.code), c.argument, fw::kSwShowNormal);
    case C::kCompanion:
      return callCompanion_(c.argument, fw::LibArg::None()).has_value();
    case C::kCompanionWithWindow:
      return callCompanion_(c.argument, fw::LibArg::Window(owner_.Window())).has_value();
    case C::kRunDialog:
      ShowRunDialog();
      return true;
    case C::kExitSession:
      return ExitSystem(c.code);
  }
  return false;
}

void SystemComponents::ShowRunDialog() {
  // A copy: the image list may change while the dialog is open.
  std::optional<fw::Image> icon;
  if (const fw::Image* picture = images_.Get(kRunImage)) icon = *picture;
  // The system's dialog runs its own loop on our thread: nothing of ours
  // (the link check's result) is to come up over it meanwhile.
  fw::Application::ModalScope open(owner_.App());
  if (!os_.ShowRunDialog(owner_.Window(), icon ? &*icon : nullptr, kRunTitle, kRunDescription))
    throw std::runtime_error(kNoRunDialog);
}

bool SystemComponents::ExitSystem(uint32_t flags) {
  // Without the privilege the exit call fails, and says so in its result.
  os_.EnableShutdownPrivilege();
  return os_.ExitSession(flags);
}
