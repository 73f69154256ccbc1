/*
 * Turns a system error number into its description followed by the number itself.
 */
#include "core/update/os_error.h"

#include <string>

#include "core/util/system_error.h"

namespace ulmix::update {

Error os_error(int error_number) {
  return Error{system_error_text(error_number) + " (os error " + std::to_string(error_number) + ")"};
}

}  // namespace ulmix::update
