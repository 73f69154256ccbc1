#pragma once
// The application's own bridge commands (any `cmd` that is not "velmo",
// "__initialized" or a plug-in's). The host registers none, so every one is
// answered "not implemented"; a build that carries commands registers them
// before main runs, from a static object of its own.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/bridge/bridge_reply.h"
#include "core/bridge/module_dispatcher.h"

namespace ulmix {

// Runs on a worker thread with the record's arguments.
using ApplicationCommand =
    std::function<CommandResult(const nlohmann::json& arguments, const CommandOrigin& origin)>;

// Before main only: the registry is read without a lock once the bridge runs.
bool register_application_command(std::string name, ApplicationCommand command);

// Null when no command has that name.
const ApplicationCommand* find_application_command(std::string_view name);

}  // namespace ulmix
