#include "host/host_main.h"

#include <unistd.h>

#include "core/asset_server.h"
#include "core/fatal.h"
#include "core/host_config.h"
#include "core/ports.h"
#include "core/single_instance.h"

namespace ulmix::host {

// For now the host only serves the web application on the loopback port, to
// be opened in a browser, until the desktop module shows window `main`.
void host_main() {
  check_running_instance("ulmix");
  std::uint16_t port = pick_port();
  Context context = create_context();
  if (auto started = start_asset_server(port, *context.assets); !started) fatal(started.error().message);
  for (;;) ::pause();
}

}  // namespace ulmix::host
