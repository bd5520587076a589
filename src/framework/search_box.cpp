/*
 * Models the search window: each text edit re-runs OnSearch, selects the first row and scrolls to
 * the top, and moving the selection keeps it inside the window of kMaxRows rows. Show holds a
 * modal scope around the application's TrackSearch. Choose and Cancel record the outcome, clear
 * running_ and wake the application's loop, and every visible change bumps version_.
 */
#include "framework/search_box.h"

#include <algorithm>

#include "base/text.h"
#include "framework/application.h"

namespace fw {

int SearchBox::Show(Point screen, const std::string& text) {
  running_ = true;
  chosen_ = -1;
  SetText(text);
  {
    Application::ModalScope open(app_);
    app_.TrackSearch(*this, screen);
  }
  // Cleared here too, for a run that ended without Choose or Cancel; chosen_ then keeps the -1 set
  // at the start.
  running_ = false;
  Changed();
  return chosen_;
}

int SearchBox::Shown() const { return std::min<int>(kMaxRows, static_cast<int>(rows_.size()) - top_); }

void SearchBox::SetText(const std::string& text) {
  text_ = text;
  rows_ = OnSearch ? OnSearch(text_) : std::vector<SearchRow>{};
  selected_ = rows_.empty() ? -1 : 0;
  top_ = 0;
  Changed();
}

void SearchBox::Type(char32_t c) {
  // Unlike type-ahead, a space is taken here; other control characters, DEL, surrogate halves and
  // values past U+10FFFF add nothing.
  if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return;
  std::string text = text_;
  base::AppendUtf8(text, c);
  SetText(text);
}

void SearchBox::Backspace() {
  if (text_.empty()) return;
  // Steps back over UTF-8 continuation bytes to the lead byte: for a last character stored as D1
  // 8F, end lands on D1 and both bytes go.
  size_t end = text_.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
  SetText(text_.substr(0, end));
}

void SearchBox::Move(Key key) {
  const int count = static_cast<int>(rows_.size());
  if (count == 0) return;
  int to = selected_;
  switch (key) {
    case Key::Up: to = selected_ - 1; break;
    case Key::Down: to = selected_ + 1; break;
    case Key::PageUp: to = selected_ - (kMaxRows - 1); break;
    case Key::PageDown: to = selected_ + (kMaxRows - 1); break;
    case Key::Home: to = 0; break;
    case Key::End: to = count - 1; break;
  }
  Select(std::clamp(to, 0, count - 1));
}

void SearchBox::Select(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  selected_ = row;
  if (selected_ < top_) top_ = selected_;
  // Scrolls only as far as needed: with selected_ 15 and top_ 0, top_ becomes 4, so rows 4 to 15
  // are shown.
  if (selected_ >= top_ + kMaxRows) top_ = selected_ - kMaxRows + 1;
  Changed();
}

void SearchBox::Enter() {
  if (selected_ >= 0) Choose(selected_);
}

void SearchBox::Choose(int row) {
  // Ignored once the run has ended, so a late click cannot replace the result.
  if (!running_ || row < 0 || row >= static_cast<int>(rows_.size())) return;
  chosen_ = row;
  running_ = false;
  Changed();
  app_.WakeUpLoop();
}

void SearchBox::Cancel() {
  if (!running_) return;
  chosen_ = -1;
  running_ = false;
  Changed();
  app_.WakeUpLoop();
}

}  // namespace fw
