#include "core/util/system_error.h"

#include <cstring>

namespace ulmix {

std::string system_error_text(int error_number) {
  char buffer[256];
  // The GNU strerror_r returns the text, which need not be in the buffer.
  return ::strerror_r(error_number, buffer, sizeof buffer);
}

}  // namespace ulmix
