#pragma once
#include <windows.h>

#include <map>
#include <memory>
#include <optional>

#include "framework/application.h"
#include "framework/win32/menu_anchor.h"

namespace win32 {

struct FormPeer;

// The window the backend made for a control (a form's or a child's); null
// before its form is realized. Borrowed: the form's window owns it.
HWND WindowOf(const fw::Control& control);

class Win32Application : public fw::Application {
 public:
  Win32Application();
  ~Win32Application() override;

  uint32_t RegisterMessage(const std::string& name) override;
  bool Post(uintptr_t window, uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
  void Run() override;
  void ProcessMessages() override;
  uint32_t TickCount() override;

  void RealizeForm(fw::Form& form) override;
  void DestroyForm(fw::Form& form) override;
  void ControlChanged(fw::Control& control) override;
  void ImagesChanged(const fw::ImageList& images) override;
  void FocusControl(fw::Control& control) override;
  bool IsFocused(const fw::Control& control) const override;
  fw::Point ScreenPointOf(fw::Control& control, fw::Point client) override;
  void DisableCloseCommand(fw::Form& form) override;
  void BringToForeground(fw::Form& form) override;
  void MinimizeForm(fw::Form& form) override;
  void TimerChanged(fw::Timer& timer) override;
  void TimerDestroyed(fw::Timer& timer) override;
  void TrayChanged(fw::TrayIcon& tray) override;
  void TrayDestroyed(fw::TrayIcon& tray) override;
  fw::MenuItem* TrackPopup(fw::PopupMenu& menu, fw::Point screen) override;
  void PrepareMenu(fw::Point screen) override;
  void UnprepareMenu() override;
  // search_window.cpp
  void TrackSearch(fw::SearchBox& box, fw::Point screen) override;
  // modal_forms.cpp
  void RunModal(fw::Form& form) override;
  // hot_keys.cpp: each manager's combinations on a message window of its own.
  std::string KeyName(uint16_t key) override;
  bool HotKeyRegister(fw::HotKeyManager& manager, int id, fw::HotKey hotKey) override;
  void HotKeyUnregister(fw::HotKeyManager& manager, int id) override;
  bool HotKeyFree(fw::HotKeyManager& manager, fw::HotKey hotKey) override;
  void HotKeysDestroyed(fw::HotKeyManager& manager) override;

  using fw::Application::ReportException;
  // A message the system sent straight to a window that the filter must see
  // as well (the shutdown query is sent, not posted, by a real shutdown).
  void FilterSent(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  // A posted message that a loop not ours took from the queue (a library's modal
  // window, a message box): the filter sees it as if our loop had.
  void FilterPostedElsewhere(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

 protected:
  void WaitForWork(uint32_t until) override;
  void WakeUp() override;

 private:
  void Dispatch(MSG& m);
  // One queued message of a modal form's loop; false on WM_QUIT.
  bool DispatchModal(HWND dialog);
  bool ShortCutKey(const MSG& m);
  void Sync(FormPeer& peer, fw::Control& control);
  void MakeControls(FormPeer& peer, fw::Form& form);
  void CreateControls(FormPeer& peer, fw::Control& parent);
  LRESULT FormMessage(FormPeer& peer, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK UtilityProc(HWND, UINT, WPARAM, LPARAM) noexcept;
  static LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM) noexcept;
  // A form window of this thread brings its copy of a list up to date.
  static BOOL CALLBACK RefreshImages(HWND hwnd, LPARAM imageList);

  const MSG* dispatching_ = nullptr;  // the queued message being dispatched
  DWORD threadId_;
  HWND utility_ = nullptr;
  UINT taskbarCreated_ = 0;
  std::map<UINT_PTR, fw::Timer*> timers_;
  UINT_PTR nextTimerId_ = 1;
  std::map<UINT, fw::TrayIcon*> trays_;
  UINT nextTrayId_ = 1;
  std::unique_ptr<MenuAnchor> anchor_;
  bool menuOpen_ = false;  // the system's menu loop has the messages
  bool searchOpen_ = false;  // the search window's loop runs: no menu over it
  // PrepareMenu's: where the menu will open, then the keyboard held for it.
  std::optional<POINT> preparedAt_;
  std::unique_ptr<MenuAnchor::Hold> prepared_;
  // The keyboard of a menu that a typed letter closed, kept for the search it opens.
  std::unique_ptr<MenuAnchor::Hold> typedHold_;
  void HoldPreparedMenu();
};

}  // namespace win32
