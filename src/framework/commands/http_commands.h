#pragma once
// The bridge's Http commands: clients are numbered handles, and a request
// is made only to an address that the HTTP scope allows as a whole.
//
// httpRequest takes `client` and `options`: `url`, and optionally `method`
// (default "GET"), `headers` and `query` (objects of strings), `body`
// ({"type": "Text" | "Json" | "Bytes", "payload": ...}), `timeout` (in
// milliseconds) and `responseType` ("text", the default, "json" or
// "binary"). It answers {url, status, headers, rawHeaders, data}.

#include "core/bridge/module_dispatcher.h"
#include "framework/app.h"

namespace ulmix::framework {

void add_http_commands(ModuleTable& table, const AppHandle& app);

}  // namespace ulmix::framework
