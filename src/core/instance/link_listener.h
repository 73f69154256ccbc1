#pragma once
// The running instance's side of the hand-off: one line per connection from
// a later start, handed to the host's handler.

#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>

#include "core/instance/hand_off_line.h"
#include "core/util/result.h"

namespace ulmix {

using LinkHandler = std::function<void(const std::string& line)>;

inline constexpr std::size_t hand_off_reader_buffer_size = 8192;

// Each client gets this long, from its connection, to send its line or
// close. What it sent until then is dropped, since a line that never ended
// is no hand-off.
inline constexpr int hand_off_read_limit_ms = 3000;

// Connections read side by side; later clients wait in the socket's backlog
// until one of these ends (at the latest at its deadline).
inline constexpr std::size_t hand_off_max_clients = 256;

// The body of the listener thread. Reads every connected client at once,
// each against its own deadline, and calls the handler on this thread with
// each complete line in the order the lines complete. Returns once `stop`
// is requested, or after a failure it cannot go on from, which it prints to
// standard error, leaving the rest of the process running.
void run_link_listener(const LinkHandler& handler, std::stop_token stop = {});

// From now on the listening socket refuses every start, so that a start
// made while this process ends waits for it to be gone and runs as the
// instance itself. Safe on any thread at any moment; every listener adds it
// to the process's last steps.
void stop_taking_hand_offs();

// Owns a thread running the listener with its handler; destroying it stops
// the thread and waits for it.
class LinkListener {
 public:
  // Fails with the system's text when no thread can be made.
  static Result<LinkListener> start(LinkHandler handler);

 private:
  explicit LinkListener(std::jthread thread) : thread_(std::move(thread)) {}

  std::jthread thread_;
};

}  // namespace ulmix
