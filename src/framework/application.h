#pragma once
// The application: its message queue and filter, and the backend's side of
// every component (each backend derives from this class).
#include <cstdint>
#include <functional>
#include <string>

#include "framework/hot_keys.h"
#include "framework/types.h"

namespace fw {

class Control;
class Form;
class ImageList;
class MenuItem;
class PopupMenu;
class SearchBox;
class Timer;
class TrayIcon;

class Application {
 public:
  virtual ~Application() = default;

  std::string Title;
  Form* MainForm = nullptr;
  // The application-wide filter: sees every queued message before dispatch.
  std::function<void(const Message&, bool& handled)> OnMessage;
  // Errors that reach the top of the loop; the default shows an error box.
  std::function<void(const std::string& text)> OnException;

  virtual uint32_t RegisterMessage(const std::string& name) = 0;
  virtual bool Post(uintptr_t window, uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;
  // Runs the loop until Terminate.
  virtual void Run() = 0;
  void Terminate() { terminated_ = true; WakeUp(); }
  // A waiting loop looks at its end condition again (a modal form ended).
  void WakeUpLoop() { WakeUp(); }
  bool Terminated() const { return terminated_; }
  // Handles what is waiting in the queue and returns.
  virtual void ProcessMessages() = 0;
  virtual uint32_t TickCount() = 0;
  // Waits ms milliseconds by the tick count while processing messages.
  void Delay(uint32_t ms);

  // Backend side of the components.
  virtual void RealizeForm(Form& form) = 0;
  virtual void DestroyForm(Form& form) = 0;
  virtual void ControlChanged(Control& control) = 0;
  // Slots of the list have new pictures: the controls showing it show them.
  // (A backend that draws from the list itself has nothing to do.)
  virtual void ImagesChanged(const ImageList& images) { (void)images; }
  virtual void FocusControl(Control& control) = 0;
  virtual bool IsFocused(const Control& control) const = 0;
  // A point of a control's client area on the screen.
  virtual Point ScreenPointOf(Control& control, Point client) = 0;
  virtual void DisableCloseCommand(Form& form) = 0;
  virtual void BringToForeground(Form& form) = 0;
  virtual void MinimizeForm(Form& form) = 0;
  virtual void TimerChanged(Timer& timer) = 0;
  virtual void TimerDestroyed(Timer& timer) = 0;
  virtual void TrayChanged(TrayIcon& tray) = 0;
  virtual void TrayDestroyed(TrayIcon& tray) = 0;
  // Shows the menu and returns the chosen item, or null.
  virtual MenuItem* TrackPopup(PopupMenu& menu, Point screen) = 0;
  // A menu will be tracked at screen soon (a gesture pressed, its release to
  // come): the backend may get ready for it meanwhile, without waiting now.
  // UnprepareMenu undoes what no TrackPopup took over; it is undone by
  // itself after a while too.
  virtual void PrepareMenu(Point screen) { (void)screen; }
  // Shows the search window and returns when box.Running() has ended.
  virtual void TrackSearch(SearchBox& box, Point screen) = 0;
  virtual void UnprepareMenu() {}

  // The innermost form shown modally now (Form::ShowModal); null when none.
  Form* ModalForm = nullptr;
  // A pop-up menu, a message box or a system dialog is open: our loop runs
  // inside it. Each holds a ModalScope while it is.
  bool InModalLoop() const { return modalLoops_ > 0 || ModalForm; }
  class ModalScope {
   public:
    explicit ModalScope(Application& app) : app_(app) { ++app_.modalLoops_; }
    ~ModalScope() { --app_.modalLoops_; }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

   private:
    Application& app_;
  };
  // Shows the form over the main form, which takes no input meanwhile, and
  // runs the loop, filter included, until the form has ended its modal run
  // or the application ends.
  virtual void RunModal(Form& form) = 0;

  // Global hot keys. The keyboard layout's name of a virtual key, empty when
  // it has none; registration under the manager's own identifiers.
  virtual std::string KeyName(uint16_t key) = 0;
  virtual bool HotKeyRegister(HotKeyManager& manager, int id, HotKey hotKey) = 0;
  virtual void HotKeyUnregister(HotKeyManager& manager, int id) = 0;
  virtual bool HotKeyFree(HotKeyManager& manager, HotKey hotKey) = 0;
  virtual void HotKeysDestroyed(HotKeyManager& manager) = 0;

 protected:
  // Runs the filter; an exception in it goes to OnException.
  void Filter(const Message& message);
  void ReportException();
  // Sleeps until a message arrives or the tick count reaches `until`.
  virtual void WaitForWork(uint32_t until) = 0;
  virtual void WakeUp() {}

 private:
  bool terminated_ = false;
  int modalLoops_ = 0;
};

}  // namespace fw
