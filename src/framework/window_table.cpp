/*
 * Keeps the windows in a map ordered by label. Each call locks the table for its own step only, so
 * check_room_for and a later add are two separate steps. labels and all copy out under the lock,
 * in label order.
 */
#include "framework/window_table.h"

namespace ulmix::framework {
namespace {

// Each window holds a web view and its web process; a page asking for window
// after window would otherwise take the machine's memory.
constexpr std::size_t max_open_windows = 16;

}  // namespace

std::optional<Window> WindowTable::find(std::string_view label) const {
  std::lock_guard lock(mutex_);
  auto found = windows_.find(label);
  if (found == windows_.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> WindowTable::labels() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const auto& [label, window] : windows_) names.push_back(label);
  return names;
}

std::vector<Window> WindowTable::all() const {
  std::lock_guard lock(mutex_);
  std::vector<Window> every;
  for (const auto& [label, window] : windows_) every.push_back(window);
  return every;
}

Result<void> WindowTable::check_room_for(const std::string& label) const {
  std::lock_guard lock(mutex_);
  // A taken label is reported before the count limit. With 16 windows open, a new 17th label gets
  // the too-many error.
  if (windows_.contains(label)) return Error{"a window with label `" + label + "` already exists"};
  if (windows_.size() >= max_open_windows) {
    return Error{"too many windows: at most " + std::to_string(max_open_windows) + " may be open at once"};
  }
  return {};
}

void WindowTable::add(const Window& window) {
  std::lock_guard lock(mutex_);
  // emplace leaves an existing entry in place when the label is already present.
  windows_.emplace(window.label(), window);
}

void WindowTable::remove(const Window& window) {
  std::lock_guard lock(mutex_);
  auto found = windows_.find(window.label());
  // Matching is by the shared core, not by label alone.
  if (found != windows_.end() && found->second == window) windows_.erase(found);
}

}  // namespace ulmix::framework
