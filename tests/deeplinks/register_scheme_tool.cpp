// Test program: registers the scheme "ulmix" for the executable path given
// as first argument, with a small picture as icon; a failure is printed and
// ends the program with exit code 101, as it does in the host.

#include <cstdint>
#include <vector>

#include "core/util/fatal.h"
#include "platform/linux/gio.scheme_registration.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < 16 * 16; ++i) {
    pixels.insert(pixels.end(), {0x1b, 0x8a, 0x5a, 0xff});
  }
  ulmix::framework::SchemeRegistration registration{"ulmix", "URL:ulmix", argv[1], {16, 16, pixels}};
  auto registered = ulmix::platform::write_scheme_registration(registration);
  if (!registered) ulmix::fatal("failed to register the URL scheme", registered.error().message);
  return 0;
}
