#pragma once
// The launch menu's search window as a model: a line of typed text over the
// results it finds, at most kMaxRows of them shown, one selected. The backend
// shows it and turns keys and clicks into these calls; tests make them directly.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/peer.h"
#include "framework/types.h"

namespace fw {

class Application;
class ImageList;
struct DrawModule;

struct SearchRow {
  std::string caption;  // as its menu item shows it
  std::string group;    // shown dim before the caption ("Игры › "); empty at the top level
  std::string note;     // shown dim after it: why it was found, when not by the text itself
  int image = -1;       // into Images
};

class SearchBox {
 public:
  static constexpr int kMaxRows = 12;
  explicit SearchBox(Application& app) : app_(app) {}
  SearchBox(const SearchBox&) = delete;
  SearchBox& operator=(const SearchBox&) = delete;

  ImageList* Images = nullptr;
  const DrawModule* Module = nullptr;  // the rows are painted as its menu items; null: plain
  std::string NothingFound = "Ничего не найдено";
  // The rows the text finds, best first; asked at every change of the text.
  std::function<std::vector<SearchRow>(const std::string& text)> OnSearch;

  // Shows the window with its top-left corner at a screen point (kept on
  // that point's monitor) and the text typed so far; returns, once it has
  // closed, the chosen row, or -1 when nothing was chosen.
  int Show(Point screen, const std::string& text);

  const std::string& Text() const { return text_; }
  const std::vector<SearchRow>& Rows() const { return rows_; }
  int Selected() const { return selected_; }  // -1: no rows
  int Top() const { return top_; }            // the first row shown
  int Shown() const;                          // how many rows are shown
  bool Running() const { return running_; }
  // Changes with every change the window must show.
  unsigned Version() const { return version_; }

  // Editing: the text, then the rows found for it, the first one selected.
  void SetText(const std::string& text);
  void Type(char32_t c);
  void Backspace();  // the last character goes
  enum class Key { Up, Down, PageUp, PageDown, Home, End };
  void Move(Key key);
  void Select(int row);  // a row of Rows(); kept in view
  // Ends the run: Enter starts the selected row (and does nothing without
  // one), a click starts that row, Escape and a click elsewhere nothing.
  void Enter();
  void Choose(int row);
  void Cancel();

  std::unique_ptr<Peer> peer;  // the backend's

 private:
  void Changed() { ++version_; }
  Application& app_;
  std::string text_;
  std::vector<SearchRow> rows_;
  int selected_ = -1, top_ = 0, chosen_ = -1;
  bool running_ = false;
  unsigned version_ = 0;
};

}  // namespace fw
