#pragma once
// The open and save file choosers (GtkFileChooserNative: the desktop's portal
// where there is one, GTK's own chooser otherwise), modal to their window.

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/platform/dialogs.h"

namespace ulmix::platform {

// Shows the chooser and returns; `on_chosen` runs once, with none when the
// chooser was cancelled or closed.
void show_gtk_file_dialog(GtkWindow* owner, framework::FileDialog dialog,
                          std::function<void(std::optional<std::vector<std::string>>)> on_chosen);

}  // namespace ulmix::platform
