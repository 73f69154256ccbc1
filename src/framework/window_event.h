#pragma once
// Events of a window as the window-event handlers receive them, and what a
// handler answers to a close request.

#include <string>
#include <variant>
#include <vector>

#include "framework/app.h"
#include "core/util/window_geometry.h"
#include "framework/window.h"

namespace ulmix::framework {

// A window-event handler's answer, read for a close request alone. The
// first handler that keeps the window or lets it close decides; when none
// does, the window closes.
enum class CloseVerdict { undecided, keep_open, let_close };

struct CloseRequested {};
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
