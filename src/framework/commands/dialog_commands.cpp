#include "framework/commands/dialog_commands.h"

#include <array>
#include <utility>

#include "core/bridge/command_fields.h"
#include "core/config/context.h"
#include "framework/message_box.h"

namespace ulmix::framework {
namespace {

using nlohmann::json;

Result<MessageDialogKind> dialog_kind(const json& message) {
  auto type = optional_string_field(message, "type", "message");
  if (!type) return type.error();
  if (!*type || **type == "info") return MessageDialogKind::info;
  if (**type == "warning") return MessageDialogKind::warning;
  if (**type == "error") return MessageDialogKind::error;
  return Error{"unknown variant `" + **type + "` of `type` in `message`, expected `info`, `warning` or `error`"};
}

// A box modal to the sending window, titled with the application's name
// unless the page gives a title; the buttons are the desktop's own. Started
// on the loop thread and answered from the box's response.
void ask(const AppHandle& app, const ModuleCommand& command, MessageDialogButtons buttons,
         const CommandAnswer& answer) {
  auto text = string_field(command.message, "message", "message");
  if (!text) return answer(text.error());
  auto title = optional_string_field(command.message, "title", "message");
  if (!title) return answer(title.error());
  auto kind = dialog_kind(command.message);
  if (!kind) return answer(kind.error());
  MessageDialog dialog;
  dialog.title = title->value_or(app.context().package_info.app_name);
  dialog.message = std::move(*text);
  dialog.kind = *kind;
  dialog.buttons = buttons;
  auto owner = app.get_window(command.origin.window_label);
  (void)app.loop().invoke([owner, dialog = std::move(dialog), buttons, answer](const Desktop& desktop) {
    show_message_box(desktop, owner, dialog, [buttons, answer](bool chosen) {
      // A box with only OK answers true however it was closed.
      answer(json(buttons == MessageDialogButtons::ok ? true : chosen));
    });
  });
}

}  // namespace

void add_dialog_commands(ModuleTable& table, const AppHandle& app) {
  constexpr std::array boxes{std::pair{"messageDialog", MessageDialogButtons::ok},
                             std::pair{"confirmDialog", MessageDialogButtons::ok_cancel},
                             std::pair{"askDialog", MessageDialogButtons::yes_no}};
  for (const auto& [name, buttons] : boxes) {
    table.add_started("Dialog", name, [app, buttons](const ModuleCommand& command, CommandAnswer answer) {
      ask(app, command, buttons, answer);
    });
  }
}

}  // namespace ulmix::framework
