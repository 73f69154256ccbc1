#pragma once
// The generic end of a step that cannot fail with compiled-in input: its
// value, or the fatal exit with the error's description.

#include <utility>

#include "core/util/fatal.h"
#include "core/util/result.h"

namespace ulmix {

inline constexpr std::string_view unwrap_failure_message = "called `Result::unwrap()` on an `Err` value";

template <typename T>
T unwrap_or_fatal(Result<T> result) {
  if (!result) fatal(unwrap_failure_message, result.error().message);
  return std::move(result.value());
}

}  // namespace ulmix
