#include "platform/linux/gtk.message_dialog.h"

#include <utility>

namespace ulmix::platform {
namespace {

constexpr const char* answer_key = "ulmix-dialog-answer";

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

// Answers once: the first of the response and the box's destruction (its
// window went away) decides.
void answer(GtkWidget* box, bool ok) {
  auto* pending = static_cast<std::function<void(bool)>*>(
      g_object_steal_data(G_OBJECT(box), answer_key));
  if (!pending) return;
  std::function<void(bool)> on_answer = std::move(*pending);
  delete pending;
  if (on_answer) on_answer(ok);
}

void on_response(GtkDialog* dialog, gint response, gpointer) {
  answer(GTK_WIDGET(dialog), response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void on_destroy(GtkWidget* box, gpointer) { answer(box, false); }

void delete_answer(gpointer pending) { delete static_cast<std::function<void(bool)>*>(pending); }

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
  g_object_set_data_full(G_OBJECT(box), answer_key,
                         new std::function<void(bool)>(std::move(on_answer)), delete_answer);
  g_signal_connect(box, "response", G_CALLBACK(on_response), nullptr);
  g_signal_connect(box, "destroy", G_CALLBACK(on_destroy), nullptr);
  gtk_widget_show(box);
}

}  // namespace ulmix::platform
