#pragma once
// The twelve system components of the launch menu's " Windows" and
// " Компьютер" groups: one table that the menu, the hot keys and the items'
// handlers all read, and the object that runs a component's operation.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/form.h"
#include "framework/image_list.h"
#include "framework/os.h"

enum class ComponentGroup { Windows, Computer };

struct SystemComponent {
  // What choosing it asks of the system.
  enum Operation {
    kControl,              // control.exe with the applet in argument
    kShellFolder,          // opens the special folder code with the verb in argument
    kCompanion,            // calls the companion library's export named in argument
    kCompanionWithWindow,  // the same, handing it the options window
    kRunDialog,            // the system's Run dialog
    kExitSession,          // ends the session with the exit flags in code
  };
  const char* name;      // how its tree node's text begins; what its hot key names
  const char* caption;   // its menu item's caption
  const char* itemName;  // its menu item's Name
  int image;             // a MenuImage
  ComponentGroup group;
  Operation operation;
  const char* argument;
  uint32_t code;
};

constexpr size_t kSystemComponentCount = 12;

class SystemComponents {
 public:
  using CompanionCall =
      std::function<std::optional<uint32_t>(const std::string& exportName, const fw::LibArg& arg)>;
  // owner: the options window, handed to what the system shows; images: the
  // menu's, holding the components' pictures.
  SystemComponents(fw::Os& os, const fw::Form& owner, const fw::ImageList& images, CompanionCall callCompanion);

  // In the order a node's text is matched against them; the menu shows them in tree order.
  static const std::array<SystemComponent, kSystemComponentCount>& Table();
  // The component a node of the group stands for, known by the start of its
  // text, so a hot key suffix (" (CTRL+P)") does not hide it; null for none.
  static const SystemComponent* ForNode(ComponentGroup group, const std::string& nodeText);
  // By its name exactly, as a hot key finds its component; null for none.
  static const SystemComponent* Named(const std::string& name);

  // Runs the operation: whether the system took it. Throws when the system
  // has no Run dialog.
  bool Run(const SystemComponent& component);
  // With the Run component's picture; throws when the system has no Run dialog.
  void ShowRunDialog();
  // Asks for the shutdown privilege first; the system's answer.
  bool ExitSystem(uint32_t flags);

 private:
  fw::Os& os_;
  const fw::Form& owner_;
  const fw::ImageList& images_;
  CompanionCall callCompanion_;
};
