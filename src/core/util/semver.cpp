/*
 * Parses a semantic version in stages. It splits off the build part at the first '+', then the
 * pre-release part at the first '-' of what remains, then reads three dot-separated numbers.
 * Comparison walks major, minor, patch, pre-release and build in turn. Identifier lists are
 * compared element by element through compare_identifier, which ranks numeric identifiers by value
 * and below alphanumeric ones.
 */
#include "core/util/semver.h"

#include <algorithm>

namespace ulmix {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_numeric(std::string_view identifier) {
  return !identifier.empty() && std::all_of(identifier.begin(), identifier.end(), is_digit);
}

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Refuses anything but digits, then a leading zero unless the text is just "0". Before each step
// it checks that value * 10 + digit still fits, so 18446744073709551615 is accepted and
// 18446744073709551616 is refused.
Result<std::uint64_t> parse_number(std::string_view text, std::string_view what) {
  if (!is_numeric(text)) return Error{"invalid " + std::string(what) + " version number \"" + std::string(text) + "\""};
  if (text.size() > 1 && text.front() == '0') {
    return Error{"leading zero in " + std::string(what) + " version number \"" + std::string(text) + "\""};
  }
  std::uint64_t value = 0;
  for (char c : text) {
    auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) {
      return Error{std::string(what) + " version number \"" + std::string(text) + "\" is too large"};
    }
    value = value * 10 + digit;
  }
  return value;
}

// Splits at each dot. An empty piece anywhere (a leading, trailing or doubled dot, or nothing
// after the separator) is an error, so "1.0.0-" and "1.0.0-rc..1" are refused. Build identifiers
// may keep leading zeros; numeric pre-release ones may not.
Result<std::vector<std::string>> parse_identifiers(std::string_view text, bool pre_release) {
  std::string_view what = pre_release ? "pre-release" : "build";
  std::vector<std::string> identifiers;
  while (true) {
    std::size_t dot = text.find('.');
    std::string_view identifier = text.substr(0, dot);
    if (identifier.empty()) return Error{"empty " + std::string(what) + " identifier"};
    if (!std::all_of(identifier.begin(), identifier.end(), is_identifier_char)) {
      return Error{"invalid character in " + std::string(what) + " identifier \"" + std::string(identifier) + "\""};
    }
    if (pre_release && is_numeric(identifier) && identifier.size() > 1 && identifier.front() == '0') {
      return Error{"leading zero in pre-release identifier \"" + std::string(identifier) + "\""};
    }
    identifiers.emplace_back(identifier);
    if (dot == std::string_view::npos) return identifiers;
    text.remove_prefix(dot + 1);
  }
}

// Numeric identifiers of any length, by value: fewer significant digits is
// smaller, then digit by digit. Build parts may be written "07" and "7",
// which are the same value.
std::weak_ordering compare_numeric(std::string_view a, std::string_view b) {
  // Leading zeros are stripped, and all-zero text leaves an empty view, so "000" and "0" compare
  // equal. "07" against "10" becomes "7" against "10", which length decides.
  std::string_view sa = a.substr(std::min(a.find_first_not_of('0'), a.size()));
  std::string_view sb = b.substr(std::min(b.find_first_not_of('0'), b.size()));
  if (auto c = sa.size() <=> sb.size(); c != 0) return c;
  return sa.compare(sb) <=> 0;
}

std::weak_ordering compare_identifier(std::string_view a, std::string_view b) {
  bool numeric_a = is_numeric(a), numeric_b = is_numeric(b);
  if (numeric_a && numeric_b) return compare_numeric(a, b);
  // A numeric identifier ranks below any alphanumeric one: "1" < "alpha".
  if (numeric_a != numeric_b) return numeric_a ? std::weak_ordering::less : std::weak_ordering::greater;
  return a.compare(b) <=> 0;
}

std::weak_ordering compare_identifiers(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (auto c = compare_identifier(a[i], b[i]); c != 0) return c;
  }
  // When one list is a prefix of the other, the longer is greater: [alpha] < [alpha, 1]. Two empty
  // lists are equal.
  return a.size() <=> b.size();
}

std::string joined(const std::vector<std::string>& identifiers) {
  std::string text;
  for (const std::string& identifier : identifiers) {
    if (!text.empty()) text += '.';
    text += identifier;
  }
  return text;
}

}  // namespace

// The build part comes off first because build identifiers may contain '-', which would otherwise
// start the pre-release: in "1.0.0+a-b" the '-' stays in the build part.
Result<SemVer> SemVer::parse(std::string_view text) {
  SemVer version;
  std::string_view core = text;
  std::size_t plus = core.find('+');
  if (plus != std::string_view::npos) {
    Result<std::vector<std::string>> build = parse_identifiers(core.substr(plus + 1), false);
    if (!build) return build.error();
    version.build = std::move(build.value());
    core = core.substr(0, plus);
  }
  // The hyphen is searched for only before any '+', and the first one starts the pre-release:
  // "1.0.0-rc-1" gives the single identifier "rc-1".
  std::size_t hyphen = core.find('-');
  if (hyphen != std::string_view::npos) {
    Result<std::vector<std::string>> pre = parse_identifiers(core.substr(hyphen + 1), true);
    if (!pre) return pre.error();
    version.pre_release = std::move(pre.value());
    core = core.substr(0, hyphen);
  }
  std::size_t first_dot = core.find('.');
  std::size_t second_dot = first_dot == std::string_view::npos ? first_dot : core.find('.', first_dot + 1);
  if (second_dot == std::string_view::npos) {
    return Error{"\"" + std::string(text) + "\" is not of the form major.minor.patch"};
  }
  Result<std::uint64_t> major = parse_number(core.substr(0, first_dot), "major");
  if (!major) return major.error();
  Result<std::uint64_t> minor = parse_number(core.substr(first_dot + 1, second_dot - first_dot - 1), "minor");
  if (!minor) return minor.error();
  Result<std::uint64_t> patch = parse_number(core.substr(second_dot + 1), "patch");
  if (!patch) return patch.error();
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

// Numbers are written without leading zeros and identifiers as parsed, so parsing a valid version
// and writing it back gives the same text.
std::string SemVer::to_string() const {
  std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) text += "-" + joined(pre_release);
  if (!build.empty()) text += "+" + joined(build);
  return text;
}

std::weak_ordering operator<=>(const SemVer& a, const SemVer& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // If only one side has a pre-release, that side is lower whatever its identifiers hold.
  if (a.pre_release.empty() != b.pre_release.empty()) {
    return a.pre_release.empty() ? std::weak_ordering::greater : std::weak_ordering::less;
  }
  if (auto c = compare_identifiers(a.pre_release, b.pre_release); c != 0) return c;
  // An empty build list is the shortest run and so the lowest.
  return compare_identifiers(a.build, b.build);
}

}  // namespace ulmix
