#pragma once
// Message boxes and file choosers, modal to a window.
// One area of the platform interface (framework/platform.h, whose rules
// hold here too).

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ulmix::framework {

class NativeWindow;

enum class MessageDialogKind { info, warning, error };
enum class MessageDialogButtons { ok, ok_cancel, yes_no };

struct MessageDialog {
  std::string title;
  std::string message;
  MessageDialogKind kind = MessageDialogKind::info;
  MessageDialogButtons buttons = MessageDialogButtons::ok;
};

// A file chooser of the bridge's open and save commands.
struct FileDialogFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot, "*" for any
};
enum class FileDialogKind { open, save };
struct FileDialog {
  FileDialogKind kind = FileDialogKind::open;
  std::string title;        // empty: the desktop's own
  bool multiple = false;    // open: several may be chosen
  bool directory = false;   // open: folders, not files
  std::optional<std::string> default_path;  // a folder, or a file to start at
  std::vector<FileDialogFilter> filters;
};

class DialogPlatform {
 public:
  // Show a box modal to `owner` (or to nothing); `on_answer` gets true for OK
  // or Yes and false for Cancel, No or a box closed otherwise.
  virtual void show_message_dialog(NativeWindow* owner, MessageDialog dialog,
                                   std::function<void(bool)> on_answer) = 0;
  // Shows a file chooser modal to `owner` (or to nothing); `on_chosen` gets
  // the chosen paths, none when the chooser was cancelled or closed.
  virtual void show_file_dialog(NativeWindow* owner, FileDialog dialog,
                                std::function<void(std::optional<std::vector<std::string>>)> on_chosen) = 0;

 protected:
  ~DialogPlatform() = default;
};

}  // namespace ulmix::framework
