/*
 * Chooses the proxy settings for one request address from variables read through the given lookup.
 * Each variable is tried lower-case first.
 */
#include "core/update/proxy_environment.h"

#include "core/http/http_text.h"

namespace ulmix::update {
namespace {

std::string first_set(const EnvironmentLookup& lookup, std::string_view lower) {
  const std::string lower_name(lower);
  const std::string upper_name = [&] {
    std::string upper = lower_name;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper;
  }();
  for (const std::string& name : {lower_name, upper_name}) {
    const char* value = lookup(name.c_str());
    // A null or empty value counts as unset.
    if (value && *value) return value;
  }
  return {};
}

}  // namespace

ProxyChoice proxy_from_environment(std::string_view url, const EnvironmentLookup& lookup) {
  std::string_view scheme = url.substr(0, url.find(':'));
  ProxyChoice choice;
  if (equals_ignoring_case(scheme, "https")) {
    choice.proxy = first_set(lookup, "https_proxy");
  } else if (equals_ignoring_case(scheme, "http")) {
    choice.proxy = first_set(lookup, "http_proxy");
  }
  if (choice.proxy.empty()) choice.proxy = first_set(lookup, "all_proxy");
  choice.no_proxy = first_set(lookup, "no_proxy");
  return choice;
}

}  // namespace ulmix::update
