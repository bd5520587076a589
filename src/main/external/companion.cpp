// The companion library and the hook library.
#include "main/main_form.h"
#include "main/settings/settings_file.h"

// Loaded, called and unloaded around every call: nothing of it stays loaded.
// A missing library or export, or a failing call, gives nullopt (Os guards the call).
std::optional<uint32_t> TMainForm::CallCompanion(const std::string& exportName,
                                                 const fw::LibArg& arg) {
  // Its forms (splash, what's new, the window picker, the group name, file
  // search) run their own loops on our thread, modal to the user.
  fw::Application::ModalScope open(app);
  return os.CallLibrary(folder.Program() + kCompanionFileName, exportName, arg);
}

void TMainForm::SetHook(int value) { os.SetHook(value); }
