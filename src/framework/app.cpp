/*
 * Implements AppHandle by forwarding each call to the shared Runtime it holds. emit and emit_to
 * copy the event name and payload into a task queued on the loop and return without waiting, so
 * delivery happens later on the loop thread; the other calls run the runtime's method on the
 * caller's thread.
 */
#include "framework/app.h"

#include "core/util/process_end.h"
#include "framework/runtime.h"

namespace ulmix::framework {

std::optional<Window> AppHandle::get_window(std::string_view label) const {
  return runtime_->find_window(label);
}

std::vector<std::string> AppHandle::window_labels() const { return runtime_->window_labels(); }

std::vector<Window> AppHandle::windows() const { return runtime_->windows(); }

EventLoop& AppHandle::loop() const { return runtime_->loop(); }

void AppHandle::emit(std::string_view event, const nlohmann::ordered_json& payload) const {
  // The lambda owns a copy of the event name, because the view may not outlive this call, and
  // holds the runtime's shared_ptr, which keeps the runtime alive until the task runs.
  auto deliver = [runtime = runtime_, event = std::string(event), payload] {
    runtime->emit_event(event, payload);
  };
  (void)runtime_->loop().invoke(std::move(deliver));
}

void AppHandle::listen(std::string event,
                       std::function<void(const nlohmann::ordered_json& payload)> listener) const {
  runtime_->listen(std::move(event), std::move(listener));
}

void AppHandle::emit_to(const Window& window, std::string_view event,
                        const nlohmann::ordered_json& payload) const {
  // The window is captured by value, so the task keeps its own handle until delivery.
  auto deliver = [runtime = runtime_, window, event = std::string(event), payload] {
    runtime->deliver_event(window, event, payload);
  };
  (void)runtime_->loop().invoke(std::move(deliver));
}

bool AppHandle::tray_icon_shown() const { return runtime_->tray_icon_shown(); }

void AppHandle::spawn(std::function<void()> task) const { runtime_->spawn(std::move(task)); }

const Context& AppHandle::context() const { return runtime_->context(); }

Bridge* AppHandle::bridge() const { return runtime_->bridge(); }

Result<Network*> AppHandle::network() const { return runtime_->network(); }

void AppHandle::exit(int code) const { end_process(code); }

}  // namespace ulmix::framework
