#pragma once
// The application's windows by label. Any thread: each call holds the
// table's lock for its own look-up or change alone.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/result.h"
#include "framework/window.h"

namespace ulmix::framework {

class WindowTable {
 public:
  std::optional<Window> find(std::string_view label) const;
  std::vector<std::string> labels() const;
  std::vector<Window> all() const;

  // Whether a window of this label may be made now: the label is free and
  // fewer than the most windows are open.
  Result<void> check_room_for(const std::string& label) const;
  void add(const Window& window);
  // Only this window: a later one of the same label stays.
  void remove(const Window& window);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Window, std::less<>> windows_;
};

}  // namespace ulmix::framework
