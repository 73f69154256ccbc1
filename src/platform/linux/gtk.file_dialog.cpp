/*
 * Builds a native GTK file chooser from a framework FileDialog and reports the chosen paths
 * through a callback. show_gtk_file_dialog picks open, folder or save mode, adds the filters and
 * the starting location, then connects the response signal to a closure that holds both the
 * chooser's reference and the callback. When the chooser answers, chosen_paths turns the response
 * into paths and the closure lets the reference go. start_at and add_filters only configure the
 * chooser before it is shown.
 */
#include "platform/linux/gtk.file_dialog.h"

#include "platform/linux/glib.handle.h"

namespace ulmix::platform {
namespace {

using OnChosen = std::function<void(std::optional<std::vector<std::string>>)>;

// The chosen paths; none when the chooser was cancelled or closed.
std::optional<std::vector<std::string>> chosen_paths(GtkNativeDialog* native, gint response) {
  // Any other response, including cancel and a closed chooser, gives none rather than an empty
  // list.
  if (response != GTK_RESPONSE_ACCEPT) return std::nullopt;
  std::vector<std::string> chosen;
  // Each filename is copied into a std::string before the list is released.
  GStringListHandle names(gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(native)));
  for (GSList* item = names.get(); item; item = item->next) {
    chosen.emplace_back(static_cast<const char*>(item->data));
  }
  return chosen;
}

void start_at(GtkFileChooser* chooser, const framework::FileDialog& dialog) {
  // With no default path, or an empty one, the chooser keeps its own starting folder.
  if (!dialog.default_path || dialog.default_path->empty()) return;
  const std::string& path = *dialog.default_path;
  // A directory becomes the current folder in every mode.
  if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  GCharsHandle folder(g_path_get_dirname(path.c_str()));
  GCharsHandle name(g_path_get_basename(path.c_str()));
  // Save proposes the name inside its folder even when the file does not exist yet:
  // /home/u/notes.txt opens /home/u with notes.txt filled in.
  if (dialog.kind == framework::FileDialogKind::save) {
    gtk_file_chooser_set_current_folder(chooser, folder.get());
    gtk_file_chooser_set_current_name(chooser, name.get());
  } else if (g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) {
    gtk_file_chooser_set_filename(chooser, path.c_str());
  } else {
    gtk_file_chooser_set_current_folder(chooser, folder.get());
  }
}

void add_filters(GtkFileChooser* chooser, const std::vector<framework::FileDialogFilter>& filters) {
  for (const auto& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      // Extensions come without the dot: "png" becomes the pattern *.png, while "*" stays * to
      // match every file.
      const std::string pattern = extension == "*" ? "*" : "*." + extension;
      gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
  }
}

}  // namespace

void show_gtk_file_dialog(GtkWindow* owner, framework::FileDialog dialog, OnChosen on_chosen) {
  const bool save = dialog.kind == framework::FileDialogKind::save;
  // Save takes precedence, and the directory flag only turns an open chooser into a folder picker.
  GtkFileChooserAction action = save ? GTK_FILE_CHOOSER_ACTION_SAVE
                                : dialog.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                   : GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* title = dialog.title.empty() ? (save ? "Save File" : "Open File") : dialog.title.c_str();
  GtkFileChooserNative* native =
      gtk_file_chooser_native_new(title, owner, action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  // Several files only for open; a save chooser takes a single name.
  gtk_file_chooser_set_select_multiple(chooser, !save && dialog.multiple);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  add_filters(chooser, dialog.filters);
  start_at(chooser, dialog);
  // The chooser's one reference, let go once it has answered.
  auto owned = RefPtr<GtkFileChooserNative>::adopt(native);
  keep_connected<void, gint>(GTK_NATIVE_DIALOG(native), "response",
                             [owned = std::move(owned), on_chosen = std::move(on_chosen)](GtkNativeDialog* answered, gint response) mutable {
                               // The reference goes only after on_chosen has run, so the chooser
                               // is still alive while its filenames are read.
                               on_chosen(chosen_paths(answered, response));
                               owned.reset();
                             });
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

}  // namespace ulmix::platform
