#pragma once
// The application's tray icon once the loop has made it; loop thread.

#include <functional>
#include <memory>
#include <string>

#include "framework/platform/picture.h"
#include "framework/tray.h"

namespace ulmix::framework {

class NativeTray;
class TrayPlatform;

class TrayIcon {
 public:
  TrayIcon();
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // The icon of `description` with `picture`, named `title` where a tray
  // names its icons; its clicks and menu reach `raise`. Without a tray it
  // writes the "failed to build tray: " line and stays without an icon.
  void create(TrayPlatform& platform, const TrayDescription& description, RgbaImageView picture,
              std::string title, std::function<void(TrayEvent)> raise);
  // Whether a tray shows the icon now.
  bool shown() const;

 private:
  std::unique_ptr<NativeTray> tray_;
};

}  // namespace ulmix::framework
