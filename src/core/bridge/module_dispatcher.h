#pragma once
// The bridge's module commands: the record's arguments are decoded against the
// modules and commands registered in the ModuleTable, refused with the
// allow-list texts where they must be, and run as tasks of the worker pool.
// A page may call a command because its module registered it, and nothing
// else: the table is the allow-list.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/bridge/bridge_reply.h"
#include "core/util/result.h"

namespace ulmix {

// The window and document a command came from.
struct CommandOrigin {
  std::string window_label;
  std::string document_url;
};

// A decoded module command. For Window `manage`, `label` is the window the
// operation acts on (the sender's when the page gave none), `operation` the
// operation type and `payload` its payload (null when absent).
struct ModuleCommand {
  std::string module;
  std::string name;
  nlohmann::json message;  // the whole `message` object, `cmd` included
  CommandOrigin origin;
  std::string label;
  std::string operation;
  nlohmann::json payload;
};

// Runs on a worker thread; null is the answer of a command without a result.
using CommandHandler = std::function<CommandResult(const ModuleCommand&)>;

// Answers one command, from any thread; only the first answer counts.
using CommandAnswer = std::function<void(const CommandResult&)>;

// A command that waits for someone else (a person answering a box, the
// desktop handing over the clipboard): started on the thread that received
// it, the event-loop thread, where it must not block. It answers through
// `answer` whenever its work ends, on that turn or a later one, and holds no
// thread meanwhile.
using StartedHandler = std::function<void(const ModuleCommand&, CommandAnswer answer)>;

// Whether a decoded command is answered on the thread that received it
// instead of as a task: only for work that neither waits nor blocks (a
// constant, a window operation that is queued anyway), which as a task would
// cost two thread hand-overs for nothing.
using RunsInline = std::function<bool(const ModuleCommand&)>;

class ModuleTable {
 public:
  struct Entry {
    CommandHandler handler;  // unset: answers "not implemented"
    RunsInline runs_inline;  // unset: always a task
    StartedHandler started;  // set: neither of the above
    // The operation types the command takes (Window `manage`); a record
    // naming any other is refused.
    std::set<std::string, std::less<>> operations;
  };
  using Commands = std::map<std::string, Entry, std::less<>>;
  using Modules = std::map<std::string, Commands, std::less<>>;

  void add(std::string module, std::string command, CommandHandler handler, RunsInline runs_inline = {});
  void add_started(std::string module, std::string command, StartedHandler started);
  void add_operations(std::string module, std::string command, const std::vector<std::string>& operations);

  const Commands* find_module(std::string_view module) const;
  const Entry* find(std::string_view module, std::string_view command) const;
  const Modules& modules() const { return modules_; }

 private:
  Modules modules_;
};

// For add: the command is always answered inline.
bool always_inline(const ModuleCommand&);

// For add: a command the page may call that this build does not carry out.
CommandResult not_implemented(const ModuleCommand&);

// "'" + feature + "' not in the allowlist".
std::string allowlist_refusal(std::string_view feature);

// Decodes the arguments of a record whose `__velmoModule` is `module`
// against the commands of `table`; the command takes their `message` over.
Result<ModuleCommand> decode_module_command(const ModuleTable& table, std::string_view module,
                                            nlohmann::json arguments, const CommandOrigin& origin);

class ModuleDispatcher {
 public:
  using Spawn = std::function<void(std::function<void()>)>;
  using Reply = std::function<void(const CommandResult&)>;

  ModuleDispatcher(ModuleTable table, Spawn spawn)
      : table_(std::move(table)), spawn_(std::move(spawn)) {}

  // Decoding failures are answered at once; a decoded command is answered
  // when its task ends.
  void dispatch(std::string_view module, nlohmann::json arguments, const CommandOrigin& origin,
                Reply reply) const;

 private:
  static void start(const StartedHandler& started, const ModuleCommand& command, Reply reply);

  ModuleTable table_;
  Spawn spawn_;
};

}  // namespace ulmix
