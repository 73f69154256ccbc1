/*
 * Runs libcurl's global set-up once per process, even across threads.
 */
#include "core/requests/curl_handle.h"

#include <mutex>

namespace ulmix {

void initialise_curl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace ulmix
