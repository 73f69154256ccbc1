#pragma once
// The running instance's side of the hand-off: one line per connection from
// a later start, handed to the host's handler.

#include <functional>
#include <string>

namespace ulmix {

using LinkHandler = std::function<void(const std::string& line)>;

inline constexpr std::size_t hand_off_reader_buffer_size = 8192;

// A client gets this long in all to send its line or close; one that does
// neither would otherwise hold every later hand-off behind it. What it sent
// until then is dropped, since a line that never ended is no hand-off.
inline constexpr int hand_off_read_limit_ms = 3000;

// The body of the listener thread. Serves one connection at a time for the
// life of the process; returns only after a failure it cannot go on from,
// which it prints to standard error, leaving the rest of the process running.
void run_link_listener(const LinkHandler& handler);

}  // namespace ulmix
