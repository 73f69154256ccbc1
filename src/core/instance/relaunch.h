#pragma once
// Relaunching: the running instance starts its replacement and ends; the
// replacement waits until the instance that started it has ended before it
// looks for a running instance, so that it does not hand its start over to
// the one it replaces.

#include "core/util/result.h"

namespace ulmix {

// Starts this executable again with this process's arguments; the new
// process waits for this one to end. The error names what failed.
Result<void> start_replacement_instance();

// In a process started that way, waits (at most ten seconds) until the
// process that started it has ended; otherwise returns at once.
void wait_for_replaced_instance();

}  // namespace ulmix
