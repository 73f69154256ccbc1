/*
 * Grabs accelerators for the whole X11 desktop through keybinder and keeps each grab's callback
 * alive while it is bound. grab sets keybinder up once on first use and refuses duplicates,
 * unknown keys and grabs the X server turns down; release unbinds and frees.
 */
#include "platform/linux/gtk.key_grab.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <keybinder.h>

#include <string_view>

namespace ulmix::platform {
namespace {

// keybinder passes back the pointer given to keybinder_bind, which is the std::function stored in
// grabbed_.
void on_key(const char*, void* pressed) { (*static_cast<std::function<void()>*>(pressed))(); }

Error refused(std::string_view why) { return Error{std::string(why)}; }

}  // namespace

Result<void> KeyGrabs::grab(const std::string& accelerator, std::function<void()> on_pressed) {
  GdkDisplay* display = gdk_display_get_default();
  // Checked on every grab because keybinder works only on an X11 display; a Wayland display gets
  // an error instead.
  if (!display || !GDK_IS_X11_DISPLAY(display)) {
    return refused("this session is not X11 and offers no key grab");
  }
  if (!initialised_) {
    keybinder_init();
    // The accelerator names the key and the modifiers as pressed: "cooked"
    // matching would take Shift as consumed by the key and never fire
    // "<Shift><Control>k".
    keybinder_set_use_cooked_accelerators(FALSE);
    initialised_ = true;
  }
  if (grabbed_.contains(accelerator)) return refused("it is grabbed already");
  guint key = 0;
  GdkModifierType modifiers{};
  gtk_accelerator_parse(accelerator.c_str(), &key, &modifiers);
  // gtk_accelerator_parse leaves key at zero for a string it cannot read.
  if (key == 0) return refused("the desktop knows no such key");
  // Kept on the heap so the address keybinder holds stays fixed while the map changes.
  auto pressed = std::make_unique<std::function<void()>>(std::move(on_pressed));
  if (!keybinder_bind(accelerator.c_str(), on_key, pressed.get())) {
    return refused("the X server refused the grab (another program may hold it)");
  }
  // Stored only after keybinder accepted the grab; a refused grab frees its callback on return.
  grabbed_.emplace(accelerator, std::move(pressed));
  return {};
}

void KeyGrabs::release(const std::string& accelerator) {
  auto found = grabbed_.find(accelerator);
  if (found == grabbed_.end()) return;
  // Unbound before erasing, so keybinder never holds a pointer to a freed callback.
  keybinder_unbind(accelerator.c_str(), on_key);
  grabbed_.erase(found);
}

}  // namespace ulmix::platform
