/*
 * Decides whether a page-supplied address may be passed to the desktop, then rewrites mailto
 * addresses before they are handed over. check_open_address rejects an address that is too long,
 * has no scheme, has a scheme outside opened_schemes, has nothing after the colon, is a web
 * address without a leading "//", or contains a control character. address_to_open expects an
 * address that has already passed that check. It removes attachment fields from a mailto query and
 * leaves every other field in its original order.
 */
#include "core/bridge/open_address.h"

#include <array>
#include <string>

#include "core/util/ascii.h"

namespace ulmix {
namespace {

using namespace std::string_view_literals;

constexpr std::array opened_schemes{"http"sv, "https"sv, "mailto"sv, "tel"sv};

bool is_attachment_field(std::string_view field) {
  // The field name is the text before the first '=', or the whole field when there is no '='. It
  // is percent-decoded before the comparison, so an encoded spelling of "attach" is dropped just
  // like the plain one.
  const std::string name = percent_decoded(field.substr(0, field.find('=')));
  return equals_ignoring_case(name, "attach") || equals_ignoring_case(name, "attachment");
}

}  // namespace

Result<void> check_open_address(std::string_view address) {
  // The length is checked before any message is built, because the refusal text below copies the
  // whole address.
  if (address.size() > longest_open_address) {
    return Error{"failed to open: the address is longer than " + std::to_string(longest_open_address) + " bytes"};
  }
  const std::string refused = "failed to open: only http, https, mailto and tel addresses are opened, not `" +
                              std::string(address) + "`";
  auto colon = address.find(':');
  // With no colon, or a colon as the first character, there is no scheme: "/etc/passwd" and ":x"
  // are both refused.
  if (colon == std::string_view::npos || colon == 0) return Error{refused};
  std::string_view scheme = address.substr(0, colon);
  for (std::string_view opened : opened_schemes) {
    // The scheme is compared without regard to case, so "HTTPS:" and "MailTo:" are accepted.
    if (!equals_ignoring_case(scheme, opened)) continue;
    std::string_view rest = address.substr(colon + 1);
    // A scheme with nothing after it, such as "mailto:", fails here.
    if (rest.empty()) return Error{"failed to open: the address `" + std::string(address) + "` is empty"};
    // A web address names a host: "http:/etc/passwd" is none.
    if ((opened == "http" || opened == "https") && (rest.size() < 3 || rest.substr(0, 2) != "//")) {
      return Error{"failed to open: the web address `" + std::string(address) + "` names no host"};
    }
    // The whole address is scanned, scheme included, but only after the scheme is accepted, so an
    // unknown scheme is reported as refused rather than as a control character. Bytes below 0x20
    // (tab and newline among them) and DEL (0x7f) fail.
    for (char c : address) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
        return Error{"failed to open: the address contains a control character"};
      }
    }
    return {};
  }
  // Reached only when none of the opened schemes matched.
  return Error{refused};
}

std::string address_to_open(std::string_view checked_address) {
  constexpr std::string_view mailto = "mailto:";
  const std::size_t fields_start = checked_address.find('?');
  // Only a mailto address (prefix compared without regard to case) that contains a '?' is
  // rewritten; every other address is returned unchanged.
  if (!equals_ignoring_case(checked_address.substr(0, mailto.size()), mailto) ||
      fields_start == std::string_view::npos) {
    return std::string(checked_address);
  }
  std::string kept(checked_address.substr(0, fields_start));
  // The first field that is kept gets '?' and each later one gets '&'. Dropping a leading field
  // therefore never leaves "?&": "mailto:a@b?attach=x&subject=hi" becomes "mailto:a@b?subject=hi".
  char separator = '?';
  std::string_view fields = checked_address.substr(fields_start + 1);
  while (true) {
    const std::size_t end = fields.find('&');
    const std::string_view field = fields.substr(0, end);
    // An empty field, as between "&&", is not an attachment field, so it is kept along with its
    // separator.
    if (!is_attachment_field(field)) {
      kept += separator;
      kept += field;
      separator = '&';
    }
    // The last field has no '&' after it, so the loop stops once that field has been handled.
    if (end == std::string_view::npos) break;
    fields.remove_prefix(end + 1);
  }
  return kept;
}

}  // namespace ulmix
