#include "platform/linux/gtk.message_dialog.h"

#include <memory>
#include <utility>

#include "platform/linux/glib.handle.h"

namespace ulmix::platform {
namespace {

GtkMessageType message_type(framework::MessageDialogKind kind) {
  switch (kind) {
    case framework::MessageDialogKind::warning: return GTK_MESSAGE_WARNING;
    case framework::MessageDialogKind::error: return GTK_MESSAGE_ERROR;
    case framework::MessageDialogKind::info: break;
  }
  return GTK_MESSAGE_INFO;
}

const char* icon_name(framework::MessageDialogKind kind) {
  switch (kind) {
    case framework::MessageDialogKind::warning: return "dialog-warning";
    case framework::MessageDialogKind::error: return "dialog-error";
    case framework::MessageDialogKind::info: break;
  }
  return "dialog-information";
}

// The box's icon by hand: GTK 3 draws no image for a message type since
// 3.12, and the one call that gives the box an image is deprecated with no
// replacement. CI builds with -Werror, so the warning is silenced for this
// call alone; it goes when the backend moves to GTK 4, whose message dialog
// has no image.
void show_kind_icon(GtkWidget* box, framework::MessageDialogKind kind) {
  GtkWidget* image = gtk_image_new_from_icon_name(icon_name(kind), GTK_ICON_SIZE_DIALOG);
  gtk_widget_show(image);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(box), image);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace

void show_gtk_message_dialog(GtkWindow* owner, framework::MessageDialog dialog,
                             std::function<void(bool)> on_answer) {
  GtkButtonsType buttons = GTK_BUTTONS_OK;
  switch (dialog.buttons) {
    case framework::MessageDialogButtons::ok_cancel: buttons = GTK_BUTTONS_OK_CANCEL; break;
    case framework::MessageDialogButtons::yes_no: buttons = GTK_BUTTONS_YES_NO; break;
    case framework::MessageDialogButtons::ok: break;
  }
  GtkWidget* box = gtk_message_dialog_new(owner, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                          message_type(dialog.kind), buttons, "%s",
                                          dialog.message.c_str());
  gtk_window_set_title(GTK_WINDOW(box), dialog.title.c_str());
  show_kind_icon(box, dialog.kind);
  // Answers once: the first of the response and the box's destruction (its
  // window went away) decides.
  auto pending = std::make_shared<std::function<void(bool)>>(std::move(on_answer));
  auto answer = [pending](bool ok) {
    if (auto first = std::exchange(*pending, nullptr)) first(ok);
  };
  keep_connected<void, gint>(GTK_DIALOG(box), "response", [answer](GtkDialog* shown, gint response) {
    answer(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES);
    gtk_widget_destroy(GTK_WIDGET(shown));
  });
  keep_connected<void>(box, "destroy", [answer](GtkWidget*) { answer(false); });
  gtk_widget_show(box);
}

}  // namespace ulmix::platform
