#include "core/util/z85.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ulmix {
namespace {

struct Z85Case {
  std::vector<std::uint8_t> bytes;
  std::string text;
};

TEST(Z85, EncodesFourByteGroups) {
  const std::vector<Z85Case> cases = {
      {{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}, "HelloWorld"},
      {{}, ""},
      {{0, 0, 0, 0}, "00000"},
      {{0xff, 0xff, 0xff, 0xff}, "%nSc0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(z85_encode(c.bytes), c.text) << c.text;
  }
}

TEST(Z85, RefusesLengthsNotDivisibleByFour) {
  for (std::size_t length : {1u, 2u, 3u, 5u, 15u}) {
    std::vector<std::uint8_t> bytes(length, 0x41);
    EXPECT_EQ(z85_encode(bytes), std::nullopt) << length;
  }
}

}  // namespace
}  // namespace ulmix
