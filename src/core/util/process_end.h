#pragma once
// The one way the running host ends: the last steps registered here run
// first (the hand-off socket stops taking starts, say), then the process
// ends at once with the code. No destructor or exit handler runs: nothing is
// to be undone, and other threads are left where they are.

namespace ulmix {

// Must be safe to run on any thread at any moment, more than once too.
using LastStep = void (*)();

// Steps run in the order added; a few at most, each added once.
void add_last_step(LastStep step);

[[noreturn]] void end_process(int code);

}  // namespace ulmix
