/*
 * Registers desktop-wide key grabs for pages and sends each press back to the window that asked
 * for it. Every command first turns the page's text into an accelerator with shortcut_accelerator.
 * ShortcutRegistry then keeps the map from accelerator to registration under one mutex, and asks
 * the loop thread through invoke_sync to grab or release the key. A press runs on the loop thread
 * and is emitted as an event to the registering window, if that window still exists. Each call of
 * add_global_shortcut_commands makes one registry, which its five commands share.
 */
#include "framework/commands/global_shortcut_commands.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "core/bridge/command_fields.h"
#include "core/bridge/shortcut_accelerator.h"
#include "framework/app.h"
#include "framework/platform/keys.h"

namespace ulmix::framework {
namespace {

using nlohmann::json;

// What a grabbed key reports when it is pressed. The shortcut text goes back as the event payload,
// so a page sees its own spelling rather than the accelerator.
struct Registration {
  std::string shortcut;      // as the page wrote it
  std::string window_label;  // told of every press
};

// The registered keys by accelerator, so that two spellings of one key
// ("Ctrl+K", "Control+K") are one registration.
class ShortcutRegistry {
 public:
  explicit ShortcutRegistry(AppHandle app) : app_(std::move(app)) {}

  // The shortcut is normalised before the lock is taken, so malformed text fails without waiting.
  // A duplicate is refused before the loop is asked to grab anything.
  Result<void> add(const std::string& shortcut, const std::string& window_label) {
    auto accelerator = shortcut_accelerator(shortcut);
    if (!accelerator) return accelerator.error();
    std::lock_guard lock(mutex_);
    if (registered_.contains(*accelerator)) {
      return failure(shortcut, "it is registered already");
    }
    Registration registration{shortcut, window_label};
    // The handle, key and registration are copied into the lambdas because the press callback
    // outlives this call. The lambda answers nullopt on success or the grab's error, so two
    // failures are possible: the loop not running the work, and the grab itself failing.
    auto grabbed = app_.loop().invoke_sync([app = app_, key = *accelerator, registration](const Desktop& desktop) {
      auto done = desktop.keys.grab_key(key, [app, registration] { tell(app, registration); });
      return done ? std::nullopt : std::optional<Error>(done.error());
    });
    // The loop could not run the work; its error is returned as it stands.
    if (!grabbed) return grabbed.error();
    // The grab failed; the message names the shortcut in the page's own spelling.
    if (*grabbed) return failure(shortcut, (*grabbed)->message);
    // A key is recorded only after its grab succeeded, so the map lists no key that is not
    // grabbed.
    registered_.emplace(*accelerator, registration);
    return {};
  }

  Result<void> remove(const std::string& shortcut) {
    auto accelerator = shortcut_accelerator(shortcut);
    if (!accelerator) return accelerator.error();
    std::lock_guard lock(mutex_);
    // A shortcut that is not registered is not an error: the call succeeds without going to the
    // loop.
    if (registered_.erase(*accelerator) == 0) return {};
    return release({*accelerator});
  }

  Result<void> remove_all() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    // The keys are collected before the map is cleared, because the release runs after the clear
    // and needs them.
    for (const auto& [accelerator, registration] : registered_) keys.push_back(accelerator);
    registered_.clear();
    return release(std::move(keys));
  }

  Result<bool> contains(const std::string& shortcut) {
    auto accelerator = shortcut_accelerator(shortcut);
    if (!accelerator) return accelerator.error();
    std::lock_guard lock(mutex_);
    return registered_.contains(*accelerator);
  }

 private:
  static Error failure(const std::string& shortcut, std::string_view why) {
    return Error{"failed to register the global shortcut `" + shortcut + "`: " + std::string(why)};
  }

  // Loop thread, at a press.
  static void tell(const AppHandle& app, const Registration& registration) {
    // A window closed since it registered gets nothing; the key stays grabbed until it is
    // unregistered.
    if (auto window = app.get_window(registration.window_label)) {
      app.emit_to(*window, global_shortcut_event, json(registration.shortcut));
    }
  }

  Result<void> release(std::vector<std::string> keys) {
    // The key list is copied into the lambda, which runs on the loop thread. The result reports
    // whether the loop ran the work.
    return app_.loop().invoke_sync([keys](const Desktop& desktop) {
      for (const std::string& key : keys) desktop.keys.release_key(key);
    });
  }

  AppHandle app_;
  // Held across the loop's answer, so that registrations never interleave.
  std::mutex mutex_;
  std::map<std::string, Registration> registered_;
};

// Turns a void result into the JSON null that a page receives on success, or passes the error on.
CommandResult null_or(Result<void> done) {
  if (!done) return done.error();
  return json(nullptr);
}

}  // namespace

void add_global_shortcut_commands(ModuleTable& table, const AppHandle& app) {
  // The registry is held by a shared_ptr so that all five handlers share it and keep it alive for
  // as long as the table holds them.
  auto registry = std::make_shared<ShortcutRegistry>(app);
  table.add("GlobalShortcut", "register", [registry](const ModuleCommand& command) -> CommandResult {
    auto shortcut = string_field(command.message, "shortcut", "message");
    if (!shortcut) return shortcut.error();
    // The key is tied to the label of the window the command came from.
    return null_or(registry->add(*shortcut, command.origin.window_label));
  });
  table.add("GlobalShortcut", "registerAll", [registry](const ModuleCommand& command) -> CommandResult {
    auto shortcuts = string_list_field(command.message, "shortcuts", "message");
    if (!shortcuts) return shortcuts.error();
    // All or none: the ones this call registered go again at a failure.
    for (std::size_t i = 0; i < shortcuts->size(); ++i) {
      // Example: for ["Ctrl+A", "Ctrl+B"] with Ctrl+B already registered, Ctrl+A is added, Ctrl+B
      // fails, Ctrl+A is removed again, and the Ctrl+B error is returned.
      if (auto added = registry->add((*shortcuts)[i], command.origin.window_label); !added) {
        // Errors from the rollback are dropped, so the page sees the error that stopped the loop.
        for (std::size_t j = 0; j < i; ++j) (void)registry->remove((*shortcuts)[j]);
        return added.error();
      }
    }
    return json(nullptr);
  });
  table.add("GlobalShortcut", "unregister", [registry](const ModuleCommand& command) -> CommandResult {
    auto shortcut = string_field(command.message, "shortcut", "message");
    if (!shortcut) return shortcut.error();
    return null_or(registry->remove(*shortcut));
  });
  table.add("GlobalShortcut", "unregisterAll", [registry](const ModuleCommand&) -> CommandResult {
    return null_or(registry->remove_all());
  });
  table.add("GlobalShortcut", "isRegistered", [registry](const ModuleCommand& command) -> CommandResult {
    auto shortcut = string_field(command.message, "shortcut", "message");
    if (!shortcut) return shortcut.error();
    // The comparison is by accelerator, so after "Ctrl+K" is registered, "Control+K" reports true.
    auto registered = registry->contains(*shortcut);
    if (!registered) return registered.error();
    return json(*registered);
  });
}

}  // namespace ulmix::framework
