#pragma once

namespace ulmix::platform {

// Sets the WebKitGTK rendering fallbacks this machine needs, unless the user
// chose them; must run before WebKit starts.
void apply_render_workaround();

}  // namespace ulmix::platform
