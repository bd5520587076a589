/*
 * Describes a notification-area icon as plain state: an index into Images, a hint, visibility and
 * at most one balloon, with mouse callbacks and a peer the backend keeps for it.
 */
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "framework/peer.h"
#include "framework/types.h"

namespace fw {

class Application;
class ImageList;

enum class BalloonIcon { None, Info, Warning, Error };

struct Balloon {
  std::string title;
  std::string text;
  BalloonIcon icon = BalloonIcon::None;
  int timeoutSeconds = 10;
};

class TrayIcon {
 public:
  // The application is held by reference, so it must outlive the icon.
  explicit TrayIcon(Application& app) : app_(app) {}
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  ImageList* Images = nullptr;
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  void ShowBalloon(const Balloon& balloon);
  void HideBalloon();
  const std::optional<Balloon>& CurrentBalloon() const { return balloon_; }

  std::function<void(MouseButton)> OnMouseDown;
  std::function<void(MouseButton)> OnMouseUp;
  std::function<void()> OnDblClick;

  std::unique_ptr<Peer> peer;  // the backend's

 private:
  void Changed();
  Application& app_;
  // -1 by default, before any index is set.
  int imageIndex_ = -1;
  std::string hint_;
  bool visible_ = false;
  // Empty when no balloon is held; CurrentBalloon reads it.
  std::optional<Balloon> balloon_;
};

}  // namespace fw
