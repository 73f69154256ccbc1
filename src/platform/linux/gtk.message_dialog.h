#pragma once
// Message and confirmation boxes, modal to their window.

#include <gtk/gtk.h>

#include <functional>

#include "framework/platform/dialogs.h"

namespace ulmix::platform {

// Shows the box and returns; `on_answer` gets true for OK, false for Cancel
// or a box closed any other way, once.
void show_gtk_message_dialog(GtkWindow* owner, framework::MessageDialog dialog,
                             std::function<void(bool)> on_answer);

}  // namespace ulmix::platform
