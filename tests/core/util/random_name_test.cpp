/*
 * Tests random_name: the result has exactly the length asked for, zero included, and uses only the
 * 62 ASCII letters and digits. Over up to 100 names of 1,000 characters each, every one of those
 * characters appears.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "core/util/random_bytes.h"

namespace ulmix {
namespace {

constexpr std::string_view letters_and_digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

TEST(RandomName, HasTheLengthAskedForAndOnlyLettersAndDigits) {
  for (std::size_t length : {0u, 1u, 6u, 16u, 100u}) {
    auto name = random_name(length);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->size(), length);
    EXPECT_EQ(name->find_first_not_of(letters_and_digits), std::string::npos) << *name;
  }
}

TEST(RandomName, DrawsEveryCharacterOfTheAlphabet) {
  std::set<char> seen;
  // Stops drawing once all 62 characters have been seen.
  for (int i = 0; i < 100 && seen.size() < letters_and_digits.size(); ++i) {
    auto name = random_name(1000);
    ASSERT_TRUE(name.has_value());
    seen.insert(name->begin(), name->end());
  }
  EXPECT_EQ(seen.size(), letters_and_digits.size());
}

}  // namespace
}  // namespace ulmix
