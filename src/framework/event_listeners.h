#pragma once
// The host's own listeners of page events, by event name. Any thread may add
// one; they hear the events on the thread that tells them, the loop thread.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ulmix::framework {

using EventListener = std::function<void(const nlohmann::ordered_json& payload)>;

class EventListeners {
 public:
  void add(std::string event, EventListener listener);
  // Every listener of `event`, in the order added; the lock is not held
  // while they run, so that a listener may add another.
  void tell(std::string_view event, const nlohmann::ordered_json& payload) const;

 private:
  mutable std::mutex mutex_;
  std::multimap<std::string, EventListener, std::less<>> listeners_;
};

}  // namespace ulmix::framework
