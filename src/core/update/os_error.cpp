#include "core/update/os_error.h"

#include <cstring>
#include <string>

namespace ulmix::update {

Error os_error(int error_number) {
  char buffer[256];
  // The GNU strerror_r returns the text, which need not be in the buffer.
  std::string text = ::strerror_r(error_number, buffer, sizeof buffer);
  return Error{text + " (os error " + std::to_string(error_number) + ")"};
}

}  // namespace ulmix::update
