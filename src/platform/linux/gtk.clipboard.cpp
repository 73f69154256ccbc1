/*
 * Writes UTF-8 text to GTK's CLIPBOARD selection and reads it back asynchronously, passing the
 * caller's callback through GTK as a released heap pointer.
 */
#include "platform/linux/gtk.clipboard.h"

#include <gtk/gtk.h>

#include <climits>
#include <memory>

namespace ulmix::platform {
namespace {

using OnText = std::function<void(std::optional<std::string>)>;

GtkClipboard* clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

void on_received(GtkClipboard*, const gchar* text, gpointer pending) {
  // Takes back ownership of the callback released in read_clipboard_text, so it is freed after its
  // one call; null text becomes nullopt.
  std::unique_ptr<OnText> on_text(static_cast<OnText*>(pending));
  (*on_text)(text ? std::optional<std::string>(text) : std::nullopt);
}

}  // namespace

Result<void> write_clipboard_text(const std::string& text) {
  // gtk_clipboard_set_text takes a gint length, so text longer than INT_MAX bytes cannot be
  // passed.
  if (text.size() > INT_MAX) return Error{"failed to write the clipboard: the text is too long"};
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    return Error{"failed to write the clipboard: the text is not UTF-8"};
  }
  gtk_clipboard_set_text(clipboard(), text.data(), static_cast<gint>(text.size()));
  return {};
}

void read_clipboard_text(OnText on_text) {
  // Called exactly once, with the text or without.
  gtk_clipboard_request_text(clipboard(), on_received, std::make_unique<OnText>(std::move(on_text)).release());
}

}  // namespace ulmix::platform
