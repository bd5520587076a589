// Forms shown modally over the main form: a dialog's frame, centred on its
// owner, which is disabled meanwhile; our loop runs the filter and the dialog
// keys (Tab, Enter, Escape) until the form ends its run.
#include <windows.h>

#include <vector>

#include "framework/controls.h"
#include "framework/form.h"
#include "framework/win32/form_peer.h"
#include "framework/win32/handles.h"
#include "framework/win32/win32_application.h"

namespace win32 {
namespace {

void CollectBoldLabels(fw::Control& parent, std::vector<HWND>& out) {
  for (fw::Control* c : parent.Children()) {
    if (c->Kind() == fw::ControlKind::Label && static_cast<fw::Label*>(c)->Bold)
      if (HWND w = WindowOf(*c)) out.push_back(w);
    CollectBoldLabels(*c, out);
  }
}

// A dialog's frame: caption only, no system menu or sizing, above its owner.
void MakeDialogFrame(HWND dialog, HWND owner) {
  LONG_PTR style = GetWindowLongPtrW(dialog, GWL_STYLE);
  style &= ~static_cast<LONG_PTR>(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME);
  SetWindowLongPtrW(dialog, GWL_STYLE, style | WS_CAPTION);
  SetWindowLongPtrW(dialog, GWL_EXSTYLE, GetWindowLongPtrW(dialog, GWL_EXSTYLE) | WS_EX_DLGMODALFRAME);
  SetWindowLongPtrW(dialog, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  RECT d{}, o{};
  GetWindowRect(dialog, &d);
  if (owner && IsWindowVisible(owner)) {
    GetWindowRect(owner, &o);
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &o, 0);
  }
  const int w = d.right - d.left, h = d.bottom - d.top;
  const bool topmost = owner && (GetWindowLongPtrW(owner, GWL_EXSTYLE) & WS_EX_TOPMOST);
  SetWindowPos(dialog, topmost ? HWND_TOPMOST : HWND_TOP, o.left + (o.right - o.left - w) / 2,
               o.top + (o.bottom - o.top - h) / 2, 0, 0, SWP_NOSIZE | SWP_FRAMECHANGED);
}

}  // namespace

bool Win32Application::DispatchModal(HWND dialog) {
  MSG m;
  if (GetMessageW(&m, nullptr, 0, 0) <= 0) {
    PostQuitMessage(static_cast<int>(m.wParam));
    return false;
  }
  Filter({reinterpret_cast<uintptr_t>(m.hwnd), m.message, m.wParam, m.lParam});
  const MSG* outer = dispatching_;
  dispatching_ = &m;
  if (!IsDialogMessageW(dialog, &m)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  dispatching_ = outer;
  return true;
}

void Win32Application::RunModal(fw::Form& form) {
  HWND dialog = WindowOf(form);
  if (!dialog) return;
  HWND owner = MainForm && MainForm != &form ? WindowOf(*MainForm) : nullptr;
  // A dialog's controls are wanted at once: its labels are made bold below.
  if (auto* peer = fw::PeerAs<FormPeer>(form.peer); peer && !peer->controlsMade) MakeControls(*peer, form);
  MakeDialogFrame(dialog, owner);
  std::vector<HWND> bold;
  CollectBoldLabels(form, bold);
  Font boldFont;
  if (!bold.empty()) {
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(bold[0], WM_GETFONT, 0, 0)), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    boldFont = Font(CreateFontIndirectW(&lf));
    for (HWND w : bold) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont.Get()), TRUE);
  }
  const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  form.Show();
  SetForegroundWindow(dialog);
  HWND lastActive = nullptr;
  while (form.ModalRunning() && !Terminated()) {
    // Opening, and the keyboard coming back from a box or another window of ours.
    HWND active = GetActiveWindow();
    if (active == dialog && lastActive != dialog) form.ActivateFromUser();
    lastActive = active;
    if (!form.ModalRunning()) break;
    if (!DispatchModal(dialog)) break;
  }
  // The owner takes the keyboard back before the dialog goes, or the system
  // gives it to another program.
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  ShowWindow(dialog, SW_HIDE);
  if (owner && IsWindowVisible(owner)) SetActiveWindow(owner);
  for (HWND w : bold) SendMessageW(w, WM_SETFONT, 0, FALSE);
}

}  // namespace win32
