#include "platform/linux/gtk.main_loop.h"

#include <gtk/gtk.h>

#include <atomic>
#include <cassert>
#include <thread>
#include <utility>

#include "platform/linux/gtk.render_workaround.h"

namespace ulmix::platform {
namespace {

std::atomic<bool> loop_ended{false};
std::thread::id loop_thread;

gboolean run_once(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void destroy_work(gpointer data) { delete static_cast<std::function<void()>*>(data); }

// Attaches `source` to the default context with `work` as its one run; the
// work goes with the source.
GSource* attach(GSource* source, int priority, std::function<void()> work) {
  g_source_set_priority(source, priority);
  g_source_set_callback(source, run_once, new std::function<void()>(std::move(work)), destroy_work);
  g_source_attach(source, nullptr);
  return source;
}

// An idle source, never g_main_context_invoke: invoke runs the work at once
// when called on the loop thread, and callers rely on the queue's order.
// The context keeps the source until it has run.
void queue(std::function<void()> work, int priority) {
  Handle<GSource, g_source_unref> queued(attach(g_idle_source_new(), priority, std::move(work)));
}

}  // namespace

Result<void> init_main_loop() {
  loop_thread = std::this_thread::get_id();
  g_set_prgname("ulmix");
  apply_render_workaround();
  if (!gtk_init_check(nullptr, nullptr)) {
    return Error{"cannot open a display (is WAYLAND_DISPLAY or DISPLAY set?)"};
  }
  return {};
}

void run_main_loop(std::function<void()> on_started) {
  // Ahead of every other source queued before the loop starts.
  queue(std::move(on_started), G_PRIORITY_HIGH);
  gtk_main();
  loop_ended = true;
}

bool post_to_main_loop(std::function<void()> work) {
  if (loop_ended) return false;
  queue(std::move(work), G_PRIORITY_DEFAULT);
  return true;
}

void expect_main_loop_thread() { assert(std::this_thread::get_id() == loop_thread); }

LoopCallback LoopCallback::when_idle(std::function<void()> work) {
  expect_main_loop_thread();
  return LoopCallback(attach(g_idle_source_new(), G_PRIORITY_DEFAULT_IDLE, std::move(work)));
}

LoopCallback LoopCallback::after(std::chrono::milliseconds delay, std::function<void()> work) {
  expect_main_loop_thread();
  auto* source = g_timeout_source_new(static_cast<guint>(delay.count()));
  return LoopCallback(attach(source, G_PRIORITY_DEFAULT, std::move(work)));
}

LoopCallback& LoopCallback::operator=(LoopCallback&& other) noexcept {
  if (this != &other) {
    cancel();
    source_ = std::move(other.source_);
  }
  return *this;
}

bool LoopCallback::pending() const { return source_ && !g_source_is_destroyed(source_.get()); }

// Destroying a source that has run already does nothing; the reference held
// here keeps it valid to ask.
void LoopCallback::cancel() {
  if (source_) g_source_destroy(source_.get());
  source_.reset();
}

void run_when_idle(std::function<void()> work) {
  expect_main_loop_thread();
  queue(std::move(work), G_PRIORITY_DEFAULT_IDLE);
}

}  // namespace ulmix::platform
