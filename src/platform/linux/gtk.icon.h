#pragma once
// Pictures handed over as RGBA rows become pixbufs for windows and the tray.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <span>

#include "core/util/result.h"
#include "framework/platform/picture.h"
#include "platform/linux/glib.handle.h"

namespace ulmix::platform {

// A pixbuf with its own copy of the pixels; an error for an empty picture or
// one whose buffer does not hold width * height * 4 bytes.
Result<RefPtr<GdkPixbuf>> pixbuf_from_rgba(const framework::RgbaImageView& image);

// A PNG picture, read by the PNG reader alone, so that outside bytes reach no
// other picture reader; one of more than `largest_side` pixels a side is
// refused before any pixel is decoded.
Result<RefPtr<GdkPixbuf>> pixbuf_from_png(std::span<const std::uint8_t> png, std::uint32_t largest_side);

// The picture scaled to each square side given, as the D-Bus value a(iiay)
// of StatusNotifierItem pixmaps: width, height and ARGB32 pixels in network
// byte order (A, R, G, B per pixel), rows from the top. A floating reference.
GVariant* argb32_pixmaps(GdkPixbuf* picture, std::span<const int> sides);

}  // namespace ulmix::platform
