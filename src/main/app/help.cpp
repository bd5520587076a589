// Help, the version history and the about page. They are not part of the
// program: the pages are HTML resources of two libraries beside it, opened by
// the shell through res://, and the history is a text file there.
#include <string>

#include "framework/guard.h"
#include "main/main_form.h"

namespace {

constexpr char kHelpLibrary[] = "stavlohlp.dll";
constexpr char kAboutLibrary[] = "stavloinfo.dll";
constexpr char kChangelog[] = "Changelog.txt";

// What the shell opens: the file itself, or one page of a library through the
// resource protocol (library path, slash, resource name).
std::string AddressOf(const std::string& path, const char* page) {
  return page ? "res://" + path + "/" + page : path;
}

// Hides the options window, which stays on top and would cover the page, then
// hands the address to the shell; whatever the shell makes of it is its business.
void OpenMaximized(TMainForm& f, const std::string& address) {
  f.Form.Hide();
  f.os.ShellExecuteFile({}, "open", address, "", fw::kSwShowMaximized);
}

// The documents are installed separately; without the file the shell would
// show only an error of its own, so the user is told which part is missing.
void OpenInstalled(TMainForm& f, const char* file, const char* page, const char* missing) {
  const std::string path = f.folder.Program() + file;
  if (!f.os.FileExists(path)) {
    f.dialogs.Error(missing, "Stavlo");
    return;
  }
  OpenMaximized(f, AddressOf(path, page));
}

}  // namespace

void TMainForm::ShowHelp() {
  fw::Guarded([&] {
    OpenInstalled(*this, kHelpLibrary, "index.htm",
                  "Ошибка. Невозможно загрузить справку. Возможно компонент не был установлен.");
  });
}

void TMainForm::VersionMenuItemClick() {
  fw::Guarded([&] {
    OpenInstalled(*this, kChangelog, nullptr,
                  "Ошибка. Невозможно загрузить историю версий программы. Возможно компонент не был "
                  "установлен.");
  });
}

void TMainForm::AbtMenuItemClick() {
  fw::Guarded([&] {
    OpenInstalled(*this, kAboutLibrary, "about.htm",
                  "Ошибка. Невозможно получить информацию о программе. Возможно компонент не был "
                  "установлен.");
  });
}

// The hot key example of the components page: no existence test, a missing
// library is the shell's to report.
void TMainForm::ShowHotKeyExample() {
  fw::Guarded([&] { OpenMaximized(*this, AddressOf(folder.Program() + kHelpLibrary, "hotkey.htm")); });
}
