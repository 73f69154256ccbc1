/*
 * Four atomic slots hold the last steps. end_process runs each filled slot in slot order, flushes
 * stdio, then calls _exit.
 */
#include "core/util/process_end.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>

namespace ulmix {
namespace {

std::array<std::atomic<LastStep>, 4> last_steps{};

}  // namespace

void add_last_step(LastStep step) {
  for (auto& slot : last_steps) {
    LastStep empty = nullptr;
    // When the exchange fails, `empty` holds the slot's current step, so a step already stored is
    // not stored again.
    if (slot.compare_exchange_strong(empty, step) || empty == step) return;
  }
}

void end_process(int code) {
  for (auto& slot : last_steps) {
    if (LastStep step = slot.load()) step();
  }
  std::fflush(nullptr);
  ::_exit(code);
}

}  // namespace ulmix
