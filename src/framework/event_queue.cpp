/*
 * Delivers window and tray events one at a time: dispatch appends and drains unless a drain
 * already runs; ask_to_close polls the handlers, then drains what they raised.
 */
#include "framework/event_queue.h"

namespace ulmix::framework {

void EventQueue::dispatch(const AppHandle& app, QueuedEvent event) {
  pending_.push_back(std::move(event));
  // A running drain's loop will reach it.
  if (!dispatching_) drain(app);
}

CloseVerdict EventQueue::ask_to_close(const AppHandle& app, const WindowEvent& request) {
  CloseVerdict verdict = CloseVerdict::undecided;
  dispatching_ = true;
  for (auto& handler : window_handlers_) {
    CloseVerdict answer = handler(request);
    // Every handler hears the request, but only the first answer that is not undecided is kept.
    if (verdict == CloseVerdict::undecided) verdict = answer;
  }
  dispatching_ = false;
  drain(app);
  return verdict;
}

void EventQueue::drain(const AppHandle& app) {
  dispatching_ = true;
  while (!pending_.empty()) {
    QueuedEvent next = std::move(pending_.front());
    pending_.pop_front();
    if (const auto* window_event = std::get_if<WindowEvent>(&next)) {
      for (auto& handler : window_handlers_) (void)handler(*window_event);
    } else {
      for (auto& handler : tray_handlers_) handler(app, std::get<TrayEvent>(next));
    }
  }
  dispatching_ = false;
}

}  // namespace ulmix::framework
