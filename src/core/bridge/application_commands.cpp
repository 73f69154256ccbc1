/*
 * Keeps one process-wide map from command name to handler, filled by registration and read by
 * lookup.
 */
#include "core/bridge/application_commands.h"

#include <map>

namespace ulmix {
namespace {

std::map<std::string, ApplicationCommand, std::less<>>& registry() {
  // Function-local, so a registration made from another file's static initializer finds the map
  // already built.
  static std::map<std::string, ApplicationCommand, std::less<>> commands;
  return commands;
}

}  // namespace

bool register_application_command(std::string name, ApplicationCommand command) {
  // A name already present keeps its first command and returns false.
  return registry().emplace(std::move(name), std::move(command)).second;
}

const ApplicationCommand* find_application_command(std::string_view name) {
  auto found = registry().find(name);
  return found == registry().end() ? nullptr : &found->second;
}

}  // namespace ulmix
