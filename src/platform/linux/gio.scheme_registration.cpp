/*
 * Registers a URL scheme for the current user. It writes a PNG icon and a desktop entry into the
 * applications subfolder of the user data folder. It then reads that entry back through GIO and
 * makes it the default handler of x-scheme-handler/<scheme>. Each step returns an error naming the
 * path and GIO's or the system's message. The first failure stops the rest, so files written
 * before it stay on disk. The icon is written first, and the entry is given the icon's path.
 */
#include "platform/linux/gio.scheme_registration.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <string>

#include "core/instance/desktop_entry.h"
#include "core/util/system_error.h"
#include "core/util/xdg_base_folders.h"
#include "platform/linux/glib.handle.h"

namespace ulmix::platform {
namespace {

// Takes ownership of the GError and frees it on return; a null error gives "unknown error".
Error failure(const std::string& what, GError* raw_error) {
  GErrorHandle error(raw_error);
  return Error{what + ": " + (error ? error.get()->message : "unknown error")};
}

// A GError filled in by g_file_set_contents is handed to failure, which frees it.
Result<void> write_file(const std::string& path, const gchar* data, gsize size) {
  GError* error = nullptr;
  // Written to a temporary file and renamed over the old one, so that a
  // reader never sees half an entry.
  if (!g_file_set_contents(path.c_str(), data, static_cast<gssize>(size), &error)) {
    return failure("cannot write " + path, error);
  }
  return {};
}

// Wraps the RGBA pixels in a pixbuf without copying them: 8 bits per channel, an alpha channel and
// no row padding. No destroy function is given, so the pixbuf never frees the pixels. The pixbuf
// is encoded as PNG in memory and that buffer is written to the file.
Result<void> write_icon(const framework::RgbaImageView& icon, const std::string& path) {
  if (!check_picture(icon)) return Error{"cannot write " + path + ": the icon has no valid picture"};
  // Row stride in bytes is width times four channels; a 32-pixel-wide icon gives 128.
  std::size_t row = static_cast<std::size_t>(icon.width) * 4;
  auto pixbuf = RefPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_data(icon.pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                       static_cast<int>(icon.width), static_cast<int>(icon.height),
                                                       static_cast<int>(row), nullptr, nullptr));
  gchar* raw_png = nullptr;
  gsize png_size = 0;
  GError* error = nullptr;
  if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &raw_png, &png_size, "png", &error, nullptr)) {
    return failure("cannot encode " + path, error);
  }
  // The PNG buffer from gdk-pixbuf is freed with g_free when this handle leaves scope.
  GCharsHandle png(raw_png);
  return write_file(path, png.get(), png_size);
}

}  // namespace

Result<void> write_scheme_registration(const framework::SchemeRegistration& registration) {
  auto data_folder = user_data_folder(process_environment());
  if (!data_folder) return data_folder.error();
  std::string folder = *data_folder + "/applications";
  // g_mkdir_with_parents also returns 0 when the folder already exists, so a repeated registration
  // passes here.
  if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) {
    return Error{"cannot create " + folder + ": " + system_error_text(errno)};
  }
  // A desktop entry is UTF-8 text, so a path that is not valid UTF-8 is refused before any file is
  // written.
  if (!g_utf8_validate(registration.executable_path.data(),
                       static_cast<gssize>(registration.executable_path.size()), nullptr)) {
    return Error{"the executable path is not valid UTF-8: a desktop entry cannot name it"};
  }
  // Both files are named after the scheme: scheme "foo" gives foo.png and foo.desktop in the
  // applications folder. Registering the same scheme again overwrites them.
  std::string base = folder + "/" + registration.scheme;
  std::string icon_path = base + ".png";
  if (auto written = write_icon(registration.icon, icon_path); !written) return written;

  std::string entry_path = base + ".desktop";
  std::string entry = scheme_desktop_entry(
      {registration.scheme, registration.description, registration.executable_path, icon_path});
  if (auto written = write_file(entry_path, entry.data(), entry.size()); !written) return written;

  // The entry is read back through GIO to get the GAppInfo that set_as_default_for_type needs; an
  // entry GIO cannot load ends the registration with an error.
  auto app = RefPtr<GDesktopAppInfo>::adopt(g_desktop_app_info_new_from_filename(entry_path.c_str()));
  if (!app) return Error{"cannot read back " + entry_path};
  std::string content_type = "x-scheme-handler/" + registration.scheme;
  GError* error = nullptr;
  if (!g_app_info_set_as_default_for_type(G_APP_INFO(app.get()), content_type.c_str(), &error)) {
    return failure("cannot make " + entry_path + " the default for " + content_type, error);
  }
  return {};
}

}  // namespace ulmix::platform
