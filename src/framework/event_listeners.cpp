/*
 * Stores listeners by event name under one mutex; tell copies an event's listeners out, then calls
 * them unlocked.
 */
#include "framework/event_listeners.h"

#include <vector>

namespace ulmix::framework {

void EventListeners::add(std::string event, EventListener listener) {
  std::lock_guard lock(mutex_);
  listeners_.emplace(std::move(event), std::move(listener));
}

void EventListeners::tell(std::string_view event, const nlohmann::ordered_json& payload) const {
  std::vector<EventListener> heard;
  {
    std::lock_guard lock(mutex_);
    auto [first, last] = listeners_.equal_range(event);
    // A listener added while these run hears only later events.
    for (auto it = first; it != last; ++it) heard.push_back(it->second);
  }
  for (const auto& listener : heard) listener(payload);
}

}  // namespace ulmix::framework
