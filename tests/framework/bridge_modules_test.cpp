// The host's module table is the bridge's allow-list: it must register
// exactly the commands a page may call. A misspelt, missing or left-over
// registration shows here as a difference, not at run time as a refusal.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>

#include "core/assets/asset_table.h"
#include "core/config/context.h"
#include "framework/fake_platform.h"
#include "framework/runtime.h"
#include "host/bridge_modules.h"

namespace ulmix::test {
namespace {

using Names = std::set<std::string, std::less<>>;

// The one list of what a page may call.
const std::map<std::string, Names> page_commands{
    {"App", {"getAppVersion", "getAppName", "getVelmoVersion", "show", "hide"}},
    {"Process", {"exit", "relaunch"}},
    {"Fs",
     {"readFile", "readTextFile", "writeFile", "readDir", "copyFile", "createDir", "removeDir", "removeFile",
      "renameFile", "exists"}},
    {"Os", {"platform", "version", "osType", "arch", "tempdir", "locale"}},
    {"Path", {"resolvePath", "resolve", "normalize", "join", "dirname", "extname", "basename", "isAbsolute"}},
    {"Window", {"createWebview", "manage"}},
    {"Shell", {"execute", "stdinWrite", "killChild", "open"}},
    {"Event", {"listen", "unlisten", "emit"}},
    {"Dialog", {"openDialog", "saveDialog", "messageDialog", "askDialog", "confirmDialog"}},
    {"Notification", {"notification", "requestNotificationPermission", "isNotificationPermissionGranted"}},
    {"Http", {"createClient", "dropClient", "httpRequest"}},
    {"GlobalShortcut", {"register", "registerAll", "unregister", "unregisterAll", "isRegistered"}},
    {"Clipboard", {"writeText", "readText"}},
};

// The operation types of Window `manage`; the developer-tools switch
// "__toggleDevtools" is not among them.
const Names window_manage_operations{
    "scaleFactor", "innerPosition", "outerPosition", "innerSize", "outerSize", "isFullscreen",
    "isMinimized", "isMaximized", "isFocused", "isDecorated", "isResizable", "isMaximizable",
    "isMinimizable", "isClosable", "isVisible", "title", "currentMonitor", "primaryMonitor",
    "availableMonitors", "theme", "center", "requestUserAttention", "setResizable", "setMaximizable",
    "setMinimizable", "setClosable", "setTitle", "maximize", "unmaximize", "toggleMaximize",
    "minimize", "unminimize", "show", "hide", "close", "setDecorations",
    "setAlwaysOnTop", "setContentProtected", "setSize", "setMinSize", "setMaxSize", "setPosition",
    "setFullscreen", "setFocus", "setIcon", "setSkipTaskbar", "setCursorGrab", "setCursorVisible",
    "setCursorIcon", "setCursorPosition", "setIgnoreCursorEvents", "startDragging", "print", "__toggleMaximize",
};

// The module table comes from host::bridge_modules over a real runtime on FakePlatform, so the
// comparison checks what the host actually registers.
TEST(BridgeModules, RegisterExactlyWhatAPageMayCall) {
  // An empty asset table: only the registrations are under test, not any page content.
  static const AssetTable no_assets{std::span<const AssetTable::Entry>{}};
  auto context = std::make_shared<const Context>(build_context(no_assets).value());
  auto runtime = std::make_shared<framework::Runtime>(std::make_unique<FakePlatform>(std::make_shared<CallLog>()),
                                                      context, "Ulmix");
  const ModuleTable table = host::bridge_modules(runtime->handle());

  // registered maps a module to its command names; operations maps "module command" (e.g. "Window
  // manage") to that command's operation set.
  std::map<std::string, Names> registered;
  std::map<std::string, Names> operations;
  for (const auto& [module, commands] : table.modules()) {
    for (const auto& [command, entry] : commands) {
      registered[module].insert(command);
      // Only commands with a non-empty operations set are recorded, so the second comparison also
      // fails if any command other than Window manage gains operations.
      if (!entry.operations.empty()) operations[module + " " + command] = entry.operations;
    }
  }
  // Map equality compares module names and each command set, so an extra module, a missing command
  // or a misspelt name each fails here.
  EXPECT_EQ(registered, page_commands);
  // The expected map has one entry, so operations must exist on Window manage alone and match
  // window_manage_operations exactly.
  EXPECT_EQ(operations, (std::map<std::string, Names>{{"Window manage", window_manage_operations}}));
}

}  // namespace
}  // namespace ulmix::test
