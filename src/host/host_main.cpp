/*
 * Starts the host. The process ends early when the instance check fails. A port is then picked,
 * and the context's distribution location is set to a localhost URL on that port, the same port
 * given to the asset server plug-in. The tray, the tray and close handlers, the deep-link setup
 * and the bridge are then assembled on the builder, and run takes over the thread.
 */
#include "host/host_main.h"

#include <string>

#include "core/util/fatal.h"
#include "core/config/context.h"
#include "core/config/host_config.h"
#include "core/http/ports.h"
#include "core/instance/single_instance.h"
#include "core/util/unwrap.h"
#include "core/util/url.h"
#include "framework/asset_server_plugin.h"
#include "framework/bridge_host.h"
#include "framework/builder.h"
#include "host/bridge_modules.h"
#include "host/close_handler.h"
#include "host/deep_links.h"
#include "host/tray_handler.h"

namespace ulmix::host {

void host_main() {
  if (auto checked = check_running_instance("ulmix"); !checked) fatal(checked.error().message);
  Result<std::uint16_t> port = pick_port();
  if (!port) fatal(port.error().message);
  Context context = unwrap_or_fatal(create_context());
  Url base_url = unwrap_or_fatal(Url::parse("http://localhost:" + std::to_string(*port)));
  context.set_distribution_location(base_url);

  framework::TrayMenu menu;
  // The ids show, hide and quit are the ones on_tray_event matches.
  menu.add_item("show", "Показать").add_item("hide", "Скрыть").add_separator().add_item("quit", "Выход");
  framework::TrayDescription tray(std::move(menu));

  // The setup lambda captures deep_links by reference, so it must outlive run.
  DeepLinks deep_links;  // outlives the run: host_main never returns
  auto builder = framework::Builder::create_default();
  if (!builder) fatal("failed to generate invoke key", builder.error().message);
  builder->plugin(framework::asset_server_plugin(*port))
      .tray(std::move(tray))
      .on_tray_event(on_tray_event)
      .on_window_event(on_close_requested)
      .setup([&deep_links](const framework::AppHandle& app) { return deep_links.setup(app); })
      .bridge(framework::script_bridge(bridge_modules));

  // run hands back an Error rather than a Result, so reaching the next line always means failure.
  Error failure = std::move(*builder).run(std::move(context));
  fatal("error while running velmo application", failure.message);
}

}  // namespace ulmix::host
