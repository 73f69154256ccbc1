#pragma once
// A system error as the update check reports it: "No such file or directory
// (os error 2)".

#include "core/util/result.h"

namespace ulmix::update {

Error os_error(int error_number);

}  // namespace ulmix::update
