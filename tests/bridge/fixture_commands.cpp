// Application commands compiled only into the bridge's fixture build: what the
// fixture pages need that no command of the host gives.

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/bridge/application_commands.h"

namespace {

using nlohmann::json;

// The case to run, the collector's port, the address the HTTP scope allows
// and what a benchmark case is to measure, from the test's environment.
const bool config_registered = ulmix::register_application_command(
    "fixture_config", [](const json&, const ulmix::CommandOrigin&) -> ulmix::CommandResult {
      const char* name = std::getenv("ULMIX_BRIDGE_CASE");
      const char* port = std::getenv("ULMIX_BRIDGE_COLLECTOR");
      const char* http_root = std::getenv("ULMIX_BRIDGE_HTTP_ROOT");
      const char* bench = std::getenv("ULMIX_BRIDGE_BENCH");
      return json{{"case", name ? name : ""},
                  {"collector", port ? port : ""},
                  {"httpRoot", http_root ? http_root : ""},
                  {"bench", bench ? bench : ""}};
    });

// An object whose JSON text is `bytes` long, with quotes and backslashes.
const bool large_registered = ulmix::register_application_command(
    "fixture_large", [](const json& arguments, const ulmix::CommandOrigin&) -> ulmix::CommandResult {
      const std::size_t bytes = arguments.value("bytes", std::size_t{20000});
      const std::string piece = "it's a \\ \"quoted\" piece; ";
      std::string text;
      json value{{"text", ""}};
      while (value.dump().size() < bytes) {
        text += piece[text.size() % piece.size()];
        value["text"] = text;
      }
      while (value.dump().size() > bytes) {
        text.pop_back();
        value["text"] = text;
      }
      return value;
    });

// Answers after `ms` milliseconds.
const bool wait_registered = ulmix::register_application_command(
    "fixture_wait", [](const json& arguments, const ulmix::CommandOrigin&) -> ulmix::CommandResult {
      std::this_thread::sleep_for(std::chrono::milliseconds(arguments.value("ms", 1000)));
      return json("waited");
    });

}  // namespace
