/*
 * Provides the openDialog and saveDialog commands. read_dialog turns the optional `options` object
 * into a FileDialog. choose shows that dialog on the loop thread, modal to the sending window's
 * native window. It turns the chosen paths into the page's answer: null, one path, or a list.
 * Field errors answer at once, and no dialog is shown.
 */
#include "framework/commands/file_dialog_commands.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "core/bridge/command_fields.h"
#include "framework/app.h"
#include "framework/platform/dialogs.h"
#include "framework/window_core.h"

namespace ulmix::framework {
namespace {

using nlohmann::json;
using Chosen = std::optional<std::vector<std::string>>;

Result<std::vector<FileDialogFilter>> read_filters(const json& options) {
  std::vector<FileDialogFilter> filters;
  auto found = options.find("filters");
  // Absent or null filters mean no filters. Any entry that is not an object rejects the whole
  // list, and each filter needs a name and a list of extensions.
  if (found == options.end() || found->is_null()) return filters;
  if (!found->is_array()) return invalid_type("filters", "options", "an array of filters");
  for (const json& entry : *found) {
    if (!entry.is_object()) return invalid_type("filters", "options", "an array of filters");
    auto name = string_field(entry, "name", "filter");
    if (!name) return name.error();
    auto extensions = string_list_field(entry, "extensions", "filter");
    if (!extensions) return extensions.error();
    filters.push_back({std::move(*name), std::move(*extensions)});
  }
  return filters;
}

// The chooser's record from the command's optional `options`.
Result<FileDialog> read_dialog(const json& message, FileDialogKind kind) {
  FileDialog dialog;
  dialog.kind = kind;
  auto options = optional_object_field(message, "options", "message");
  if (!options) return options.error();
  // Without options, the dialog keeps its defaults apart from its kind.
  if (!*options) return dialog;
  const json& fields = **options;
  auto title = optional_string_field(fields, "title", "options");
  if (!title) return title.error();
  // A missing title becomes the empty string.
  dialog.title = title->value_or("");
  auto default_path = optional_string_field(fields, "defaultPath", "options");
  if (!default_path) return default_path.error();
  dialog.default_path = std::move(*default_path);
  auto filters = read_filters(fields);
  if (!filters) return filters.error();
  dialog.filters = std::move(*filters);
  // multiple and directory are read only for an open dialog; a save dialog keeps their defaults
  // and never validates those fields.
  if (kind == FileDialogKind::open) {
    auto multiple = optional_bool_field(fields, "multiple", "options", false);
    if (!multiple) return multiple.error();
    auto directory = optional_bool_field(fields, "directory", "options", false);
    if (!directory) return directory.error();
    dialog.multiple = *multiple;
    dialog.directory = *directory;
  }
  return dialog;
}

// Loop thread: shows the chooser modal to the sending window and answers
// from its response.
void choose(const AppHandle& app, const ModuleCommand& command, FileDialogKind kind,
            const CommandAnswer& answer) {
  auto dialog = read_dialog(command.message, kind);
  if (!dialog) return answer(dialog.error());
  // multiple is copied out before the dialog is moved into the task, because the answer callback
  // needs it after the move.
  const bool multiple = dialog->multiple;
  NativeWindow* owner = native_owner(app.get_window(command.origin.window_label));
  (void)app.loop().invoke([owner, dialog = std::move(*dialog), multiple, answer](const Desktop& desktop) {
    desktop.dialogs.show_file_dialog(owner, dialog, [multiple, answer](Chosen chosen) {
      // Null when cancelled; one path, or a list when several may be chosen.
      if (!chosen || chosen->empty()) return answer(json(nullptr));
      if (multiple) return answer(json(*chosen));
      answer(json(chosen->front()));
    });
  });
}

}  // namespace

// Both commands are registered under the Dialog module, so the page reaches them with the same
// module name as the message boxes.
void add_file_dialog_commands(ModuleTable& table, const AppHandle& app) {
  constexpr std::array choosers{std::pair{"openDialog", FileDialogKind::open},
                                std::pair{"saveDialog", FileDialogKind::save}};
  for (const auto& [name, kind] : choosers) {
    table.add_started("Dialog", name, [app, kind](const ModuleCommand& command, CommandAnswer answer) {
      choose(app, command, kind, answer);
    });
  }
}

}  // namespace ulmix::framework
