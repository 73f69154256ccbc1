#pragma once
// Owners of libcurl's handles and its one global set-up, for every request
// the host makes through it.

#include <curl/curl.h>

#include <memory>

namespace ulmix {

struct CurlEasyRelease {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlListRelease {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyRelease>;
using CurlList = std::unique_ptr<curl_slist, CurlListRelease>;

// libcurl's global set-up, done by the first call; later calls do nothing.
void initialise_curl();

}  // namespace ulmix
