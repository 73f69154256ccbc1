#include "platform/linux/gtk.main_loop.h"

#include <gtk/gtk.h>

#include <atomic>
#include <memory>
#include <utility>

#include "platform/linux/gtk.render_workaround.h"

namespace ulmix::platform {
namespace {

std::atomic<bool> loop_ended{false};

gboolean run_once(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void destroy_work(gpointer data) { delete static_cast<std::function<void()>*>(data); }

// An idle source, never g_main_context_invoke: invoke runs the work at once
// when called on the loop thread, and callers rely on the queue's order.
void queue(std::function<void()> work, int priority) {
  auto* owned = new std::function<void()>(std::move(work));
  g_idle_add_full(priority, run_once, owned, destroy_work);
}

}  // namespace

Result<void> init_main_loop() {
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

}  // namespace ulmix::platform
