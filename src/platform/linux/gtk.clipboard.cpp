#include "platform/linux/gtk.clipboard.h"

#include <gtk/gtk.h>

#include <climits>

namespace ulmix::platform {
namespace {

GtkClipboard* clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

void on_received(GtkClipboard*, const gchar* text, gpointer pending) {
  auto* on_text = static_cast<std::function<void(std::optional<std::string>)>*>(pending);
  (*on_text)(text ? std::optional<std::string>(text) : std::nullopt);
  delete on_text;
}

}  // namespace

Result<void> write_clipboard_text(const std::string& text) {
  if (text.size() > INT_MAX) return Error{"failed to write the clipboard: the text is too long"};
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    return Error{"failed to write the clipboard: the text is not UTF-8"};
  }
  gtk_clipboard_set_text(clipboard(), text.data(), static_cast<gint>(text.size()));
  return {};
}

void read_clipboard_text(std::function<void(std::optional<std::string>)> on_text) {
  gtk_clipboard_request_text(clipboard(), on_received,
                             new std::function<void(std::optional<std::string>)>(std::move(on_text)));
}

}  // namespace ulmix::platform
