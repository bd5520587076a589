// Window-message dispatch: the application-wide filter and the options
// window's own messages.
#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "formats/gesture_protocol.h"
#include "framework/guard.h"
#include "framework/system_codes.h"
#include "main/main_form.h"

namespace {


}  // namespace

// Message identifiers are registered on the first call and then compared; the ifs are not chained,
// so every entry whose identifier matches runs.
void TMainForm::AppEventsMessage(const fw::Message& message) {
  // The registry gives a name the same identifier for the whole session.
  if (gestureIds_.empty()) {
    // gestureIds_ is filled in table order, and the loop below reads it through GestureIndex, so
    // that index must match each gesture's position in kGestureMessages.
    for (const clicktap::GestureMessage& g : clicktap::kGestureMessages)
      gestureIds_.push_back(app.RegisterMessage(g.name));
    addWindowId_ = app.RegisterMessage(clicktap::kAddWindowMessage);
    openHotKeyId_ = app.RegisterMessage("openhkey");
    addHotKeyId_ = app.RegisterMessage("addhkey");
    openRenameId_ = app.RegisterMessage("openrename");
    renameId_ = app.RegisterMessage("rename");
    openPropId_ = app.RegisterMessage("openprop");
    applyPropId_ = app.RegisterMessage("applyprop");
  }
  fw::Guarded([&] {
    const uint32_t id = message.msg;
    if (id == fw::kWmQueryEndSession) Form.Close();
    if (id == addWindowId_) AppWinBtn.SetEnabled(true);
    if (id == openHotKeyId_) FillHotKeyDialog();
    if (id == addHotKeyId_) ApplyHotKey();
    // Each does nothing while its dialog is not open.
    if (id == openRenameId_) FillRenameDialog();
    if (id == renameId_) RenameSelectedLink();
    if (id == openPropId_) FillPropDialog();
    if (id == applyPropId_) ApplyProp();
    for (const clicktap::GestureMessage& g : clicktap::kGestureMessages) {
      if (id != gestureIds_[clicktap::GestureIndex(g.gesture)]) continue;
      // Shift+Ctrl+click minimises; every other gesture may open the menu.
      if (g.gesture == clicktap::Gesture::RunStop)
        MinimizeForegroundWindow();
      else
        HandleGesture(g.gesture);
    }
  });
}

void TMainForm::FormWindowMessage(fw::WindowMessage& wm, bool& handled) {
  const uint32_t id = wm.message.msg;
  if (id == fw::kWmSysCommand) {
    // The backend has done the usual handling already.
    if ((wm.message.wParam & fw::kScCommandMask) == fw::kScMinimize) Form.Hide();
    return;
  }
  if (id == fw::kWmCopyData) {
    handled = true;
    if (!wm.hasCopyData || wm.copyData.empty()) return;
    // The text is cut to at most kCopyDataBytesRead bytes, then at the first NUL; find gives npos
    // when there is none, so min keeps the whole text. For example, "&2Work\0junk" becomes
    // "&2Work", and AddGroup receives "Work".
    std::string text = wm.copyData.substr(0, clicktap::kCopyDataBytesRead);
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    // Windows-1251 from the companion library: "&1" + a window title, "&2" + a group name.
    text = base::Cp1251ToUtf8(text);
    // Any text that does not start with the group tag, including a window title under "&1", goes
    // to AddWindowResult whole.
    if (text.compare(0, 2, clicktap::kGroupNameTag) == 0)
      AddGroup(text.substr(2));
    else
      AddWindowResult(text);
    return;
  }
  if (id == fw::kWmDropFiles) {
    handled = true;
    DropFiles(wm.droppedFiles);
    return;
  }
  // The name is registered again on every message. Because the registry returns the same
  // identifier for a name, the comparison stays stable.
  if (id == app.RegisterMessage(clicktap::kWantsGestureMessage)) {
    handled = true;
    // Any failure lets the click through.
    wm.result = 0;
    fw::Guarded([&] { wm.result = WantsGesture(static_cast<int>(wm.message.wParam)) ? 1 : 0; });
    return;
  }
  if (id == app.RegisterMessage(clicktap::kShowOptionsMessage)) {
    handled = true;
    fw::Guarded([&] { ShowOptionsWindow(); });
  }
}

void TMainForm::TrayIconMouseDown(fw::MouseButton button) {
  // A left press opens the launch menu only when TrayRMCheck is ticked. While the options window
  // is shown, the user is warned instead.
  if (button != fw::MouseButton::Left || !TrayRMCheck.Checked()) return;
  if (OptionsWindowShown) {
    dialogs.Inform(
        "Внимание! Меню запуска программ отображается только после закрытия окна настроек "
        "Stavlo.",
        "Stavlo");
    return;
  }
  fw::Guarded([&] { PopupFromTray(ProgMenu); });
}

void TMainForm::TrayIconMouseUp(fw::MouseButton button) {
  if (button == fw::MouseButton::Right) fw::Guarded([&] { PopupFromTray(TrayPopupMenu); });
}

void TMainForm::TrayIconDblClick() { ShowOptionsWindow(); }

// The form is brought to the foreground before the menu pops up at the cursor. An empty message is
// posted to the form's own window once Popup returns.
void TMainForm::PopupFromTray(fw::PopupMenu& menu) {
  Form.BringToForeground();
  fw::Point at = os.CursorPos();
  menu.Popup(at);
  app.Post(Form.Handle(), 0, 0, 0);
}
