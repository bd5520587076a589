// Edit boxes: the model's text is the window's, and the user's typing is the model's.
#include <windows.h>

#include "framework/win32/form_peer.h"
#include "framework/win32/win32_platform.h"

namespace win32 {
namespace {

class EditAdapter : public ControlAdapter {
 public:
  explicit EditAdapter(fw::Edit& edit) : edit_(edit) {}
  WindowClass Class() const override {
    DWORD style = WS_TABSTOP | ES_AUTOHSCROLL;
    if (edit_.MultiLine) style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
    if (edit_.ReadOnly) style |= ES_READONLY;
    return {L"EDIT", style, WS_EX_CLIENTEDGE};
  }
  void Sync(FormPeer&, HWND hwnd) override {
    const int limit = edit_.MaxLength;
    if (limit > 0 && SendMessageW(hwnd, EM_GETLIMITTEXT, 0, 0) != limit) SendMessageW(hwnd, EM_LIMITTEXT, limit, 0);
  }
  bool Command(HWND hwnd, UINT code) override {
    if (code != EN_CHANGE) return true;
    int n = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(n));
    // The window holds this text already, so the model's change leaves it
    // alone; what the handler changes is shown.
    edit_.ChangeFromUser(Narrow(text));
    return true;
  }

 private:
  fw::Edit& edit_;
};

}  // namespace

std::unique_ptr<ControlAdapter> MakeEditAdapter(fw::Edit& edit) { return std::make_unique<EditAdapter>(edit); }

}  // namespace win32
