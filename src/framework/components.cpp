/*
 * The backend-independent halves of the framework's components: the application's wait and message
 * filter, the menu item tree and the pop-up menu's run, timers, the tray icon and the message box
 * shortcuts. Each component keeps its own state and then either notifies the Application backend
 * (TimerChanged, TrayChanged) or asks it for the platform part (TrackPopup, Ask). A pop-up run
 * only records a character typed during TrackPopup and acts on it once the modal scope has ended.
 */
#include "framework/application.h"
#include "framework/dialogs.h"
#include "framework/form.h"
#include "framework/guard.h"
#include "framework/menu.h"
#include "framework/timer.h"
#include "framework/tray_icon.h"

namespace fw {

// Application

void Application::Delay(uint32_t ms) {
  const uint32_t start = TickCount();
  // Unsigned difference: correct across the tick count's wrap-around.
  while (!Terminated() && TickCount() - start < ms) {
    ProcessMessages();
    // Checked again after processing, so a wait that has already run out never sleeps; the
    // deadline start + ms wraps just as the difference does, e.g. start 0xFFFFFFF0 and ms 0x20
    // give 0x10.
    if (Terminated() || TickCount() - start >= ms) break;
    WaitForWork(start + ms);
  }
}

void Application::Filter(const Message& message) {
  if (!OnMessage) return;
  // An exception thrown by the filter is reported here and never reaches the loop that dispatches
  // the message.
  try {
    bool handled = false;
    OnMessage(message, handled);
  } catch (...) {
    ReportException();
  }
}

void Application::ReportException() {
  // The text is read while the exception is still current, before any handler runs.
  std::string text = CurrentExceptionText();
  if (OnException) Guarded([&] { OnException(text); });
}

// Menus

MenuItem& MenuItem::Add(const std::string& caption, std::function<void()> onClick) {
  items_.push_back(std::make_unique<MenuItem>());
  MenuItem& item = *items_.back();
  item.Caption = caption;
  item.OnClick = std::move(onClick);
  return item;
}

MenuItem& MenuItem::Insert(int index, const std::string& caption, std::function<void()> onClick) {
  // An index that is negative or past the end appends instead: Insert(7, ...) on three items puts
  // the new one at 3.
  if (index < 0 || index > Count()) index = Count();
  auto it = items_.insert(items_.begin() + index, std::make_unique<MenuItem>());
  (*it)->Caption = caption;
  (*it)->OnClick = std::move(onClick);
  return **it;
}

void MenuItem::Move(int from, int to) {
  // The item is taken out before it is put back, so to counts positions in the final list: Move(0,
  // 2) on A B C gives B C A.
  if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
  auto item = std::move(items_[from]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(item));
}

MenuItem* MenuItem::Find(const std::string& name) {
  // Depth first, this item before its children; when names repeat, the first one found wins.
  if (Name == name) return this;
  for (auto& child : items_)
    if (MenuItem* found = child->Find(name)) return found;
  return nullptr;
}

MenuItem* MenuItem::FindShortCut(const std::string& text) {
  // A hidden or disabled item hides its whole subtree from the search, and an empty text never
  // matches.
  if (!Visible || !Enabled) return nullptr;
  if (!text.empty() && ShortCut == text) return this;
  for (auto& child : items_)
    if (MenuItem* found = child->FindShortCut(text)) return found;
  return nullptr;
}

void MenuItem::Click() {
  // A copy: the handler may rebuild the menu this item lives in.
  auto handler = OnClick;
  if (handler) handler();
}

void PopupMenu::Popup(Point screen) {
  if (OnPopup) OnPopup();
  MenuItem* chosen = nullptr;
  poppedAt_ = screen;
  typed_ = 0;
  typedAt_ = nullptr;
  {
    // The scope keeps InModalLoop true only while the backend tracks the menu.
    Application::ModalScope open(app_);
    chosen = app_.TrackPopup(*this, screen);
  }
  // A typed search character wins over any chosen item; the fields are cleared before OnTyped, so
  // a handler that pops up again starts clean.
  if (typed_ && OnTyped) {
    const char32_t typed = typed_;
    const MenuItem& level = typedAt_ ? *typedAt_ : Items;
    typed_ = 0;
    typedAt_ = nullptr;
    OnTyped(typed, level);
    return;
  }
  if (chosen) chosen->Click();
}

bool IsSearchCharacter(char32_t c) {
  if ((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
  // The keys that are Russian letters on ЙЦУКЕН: х ъ ж э б ю ё.
  for (char32_t key : {U'[', U']', U';', U'\'', U',', U'.', U'`', U'{', U'}', U':', U'"', U'<', U'>', U'~'})
    if (c == key) return true;
  // Letters beyond ASCII: Latin-1 and Extended, Greek, Cyrillic, and the rest
  // of the scripts up to the general punctuation block.
  if (c >= 0xC0 && c < 0x2000) return c != 0xD7 && c != 0xF7;
  return c >= 0x3040 && c < 0xFF00 && !(c >= 0xD800 && c <= 0xDFFF) && !(c >= 0xE000 && c <= 0xF8FF);
}

bool PopupMenu::CloseForTyping(char32_t typed, const MenuItem& level) {
  // True tells the tracking to close the menu; nothing is recorded without an OnTyped handler.
  if (!OnTyped || !IsSearchCharacter(typed)) return false;
  typed_ = typed;
  typedAt_ = &level;
  return true;
}

// Timer

Timer::~Timer() { app_.TimerDestroyed(*this); }

void Timer::SetInterval(uint32_t ms) {
  interval_ = ms;
  // A disabled timer only stores the interval; the backend hears of it when SetEnabled turns the
  // timer on.
  if (enabled_) app_.TimerChanged(*this);
}

void Timer::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  app_.TimerChanged(*this);
}

void Timer::Fire() {
  // A tick that arrives after the timer was disabled is ignored.
  if (enabled_ && OnTimer) OnTimer();
}

// Tray icon

TrayIcon::~TrayIcon() { app_.TrayDestroyed(*this); }

void TrayIcon::Changed() { app_.TrayChanged(*this); }

void TrayIcon::SetImageIndex(int index) {
  // Every tray setter notifies the backend, even when the value is unchanged.
  imageIndex_ = index;
  Changed();
}

void TrayIcon::SetHint(const std::string& hint) {
  hint_ = hint;
  Changed();
}

void TrayIcon::SetVisible(bool visible) {
  visible_ = visible;
  Changed();
}

void TrayIcon::ShowBalloon(const Balloon& balloon) {
  balloon_ = balloon;
  Changed();
}

void TrayIcon::HideBalloon() {
  balloon_.reset();
  Changed();
}

// Message boxes

void Dialogs::Inform(const std::string& text, const std::string& caption) {
  Ask(text, caption, MsgKind::Information, MsgButtons::Ok);
}
void Dialogs::Warn(const std::string& text, const std::string& caption) {
  Ask(text, caption, MsgKind::Warning, MsgButtons::Ok);
}
void Dialogs::Error(const std::string& text, const std::string& caption) {
  Ask(text, caption, MsgKind::Error, MsgButtons::Ok);
}
bool Dialogs::Confirm(const std::string& text, const std::string& caption) {
  // Only Yes gives true.
  return Ask(text, caption, MsgKind::Confirmation, MsgButtons::YesNo) == MsgResult::Yes;
}

}  // namespace fw
