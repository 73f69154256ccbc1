#include "platform/linux/gtk.render_workaround.h"

#include <glob.h>
#include <unistd.h>

#include <cstdlib>

namespace ulmix::platform {
namespace {

bool has_usable_render_node() {
  glob_t found{};
  bool usable = false;
  if (::glob("/dev/dri/renderD*", 0, nullptr, &found) == 0) {
    for (size_t i = 0; i < found.gl_pathc && !usable; ++i) {
      usable = ::access(found.gl_pathv[i], R_OK | W_OK) == 0;
    }
  }
  ::globfree(&found);
  return usable;
}

}  // namespace

// Workaround: WebKitGTK's DMA-BUF renderer shares its frames through a DRM
// render node; without one it can leave the window blank on some graphics
// stacks (virtual machines, remote and headless X servers). The documented
// fallback is WEBKIT_DISABLE_DMABUF_RENDERER=1, which draws through shared
// memory instead. A value the user set is kept. It can go once every
// supported WebKitGTK picks the fallback by itself.
void apply_render_workaround() {
  if (!has_usable_render_node()) {
    ::setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", /*overwrite=*/0);
  }
}

}  // namespace ulmix::platform
