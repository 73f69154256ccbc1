#pragma once
// Events of a window as the window-event handlers receive them, and the veto
// channel of a close request.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "framework/app.h"
#include "framework/platform.h"
#include "framework/window.h"

namespace ulmix::framework {

// One close request's channel of truth values. The framework keeps the
// receiving end and gives every handler its own sender; after the handlers it
// takes at most the first value sent, without waiting.
class VetoChannel : public std::enable_shared_from_this<VetoChannel> {
 public:
  class Sender {
   public:
    // true keeps the window; false lets it be destroyed.
    void send(bool keep) const;

   private:
    friend class VetoChannel;
    explicit Sender(std::shared_ptr<VetoChannel> channel) : channel_(std::move(channel)) {}
    std::shared_ptr<VetoChannel> channel_;
  };

  static std::shared_ptr<VetoChannel> create();
  Sender sender();
  // The first value sent, if any; the later ones are never read.
  std::optional<bool> try_receive();

 private:
  VetoChannel() = default;
  std::mutex mutex_;
  std::vector<bool> values_;
};

struct CloseRequested {
  VetoChannel::Sender veto;
};
struct Focused {};
struct Blurred {};
struct Resized {
  LogicalSize size;
};
struct Moved {
  LogicalPosition position;
};
struct FileDropHovered {
  std::vector<std::string> paths;
};
struct FileDropped {
  std::vector<std::string> paths;
};
struct FileDropCancelled {};
struct Destroyed {};

using WindowEventKind = std::variant<CloseRequested, Focused, Blurred, Resized, Moved,
                                     FileDropHovered, FileDropped, FileDropCancelled, Destroyed>;

struct WindowEvent {
  AppHandle app;
  Window window;
  WindowEventKind kind;
};

}  // namespace ulmix::framework
