#pragma once
// Pictures handed over as RGBA rows become pixbufs for windows and the tray.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "core/result.h"
#include "framework/platform.h"
#include "platform/linux/glib.handle.h"

namespace ulmix::platform {

// A pixbuf with its own copy of the pixels; an error for an empty picture or
// one whose buffer does not hold width * height * 4 bytes.
Result<RefPtr<GdkPixbuf>> pixbuf_from_rgba(const framework::RgbaImageView& image);

}  // namespace ulmix::platform
