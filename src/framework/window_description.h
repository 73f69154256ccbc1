#pragma once
// A window record turned into what the runtime makes: its first page
// resolved against the application's base location and its attributes in the
// backend's terms.

#include "core/config/context.h"
#include "core/config/host_config.h"
#include "core/config/location.h"
#include "core/util/result.h"
#include "core/config/window_settings.h"
#include "framework/platform/windows.h"
#include "framework/runtime.h"

namespace ulmix::framework {

// Exactly "index.html" is the base URL itself; any other path is resolved
// against it; an absolute URL stands for itself.
Result<std::string> resolve_page(const Location& page, const Location& base);

// A 256 x 256 picture of the context as the backend takes it; an empty view
// for a buffer of another size.
RgbaImageView icon_view(const IconPixels& pixels);

// Sizes and positions are kept within what the window system holds at
// `scale_factor` screen pixels a logical one (see bounded_window_size).
Result<ResolvedWindow> resolve_window(const WindowSettings& settings, const Location& base, RgbaImageView icon,
                                      double scale_factor = 1);

}  // namespace ulmix::framework
