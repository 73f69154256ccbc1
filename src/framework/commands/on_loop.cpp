/*
 * Helpers for commands that must act on the event loop: work is queued to the main thread and its
 * result is carried back through a promise. A window label is resolved to a window, with one fixed
 * failure text.
 */
#include "framework/commands/on_loop.h"

#include <future>
#include <memory>

namespace ulmix::framework {

CommandResult answer_on_loop(const AppHandle& app, std::function<CommandResult()> work) {
  auto answer = std::make_shared<std::promise<CommandResult>>();
  auto answered = answer->get_future();
  auto queued = app.run_on_main_thread([answer, work = std::move(work)] { answer->set_value(work()); });
  if (!queued) return queued.error();
  try {
    return answered.get();
  } catch (const std::future_error&) {
    // The loop dropped the work without running it: it has stopped.
    return Error{loop_stopped_error};
  }
}

Result<Window> find_command_window(const AppHandle& app, const std::string& label) {
  auto window = app.get_window(label);
  if (!window) return Error{window_not_found};
  return *window;
}

}  // namespace ulmix::framework
