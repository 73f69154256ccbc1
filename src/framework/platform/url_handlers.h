#pragma once
// Addresses handed to the desktop's handlers, and the host's own scheme.
// One area of the platform interface (framework/platform.h, whose rules
// hold here too).

#include <string>

#include "core/util/result.h"
#include "framework/platform/picture.h"

namespace ulmix::framework {

// The desktop side of the URL-scheme registration. The deep-link layer fills
// in this record and what the backend writes (desktop entry, default handler).
struct SchemeRegistration {
  std::string scheme;          // "ulmix"
  std::string description;     // "URL:" + the instance identifier
  std::string executable_path; // resolved path of the running executable
  RgbaImageView icon;
};

// The desktop's handlers of addresses.
class UrlHandlerPlatform {
 public:
  // Hand an address to the desktop's default handler of its scheme; the
  // error is the system's text.
  virtual Result<void> open_uri(const std::string& uri) = 0;
  // Write the scheme's desktop entry and make it the user's default handler.
  virtual Result<void> register_url_scheme(const SchemeRegistration& registration) = 0;

 protected:
  ~UrlHandlerPlatform() = default;
};

}  // namespace ulmix::framework
