// Test program. Its mode comes from the environment, so that its command
// line is exactly what a start of the host would see.
//   DEEPLINK_TOOL_MODE=start        check_running_instance as the host does;
//                                   when it returns, prints "running instance"
//   DEEPLINK_TOOL_MODE=check-twice  the check twice in one process
//   DEEPLINK_TOOL_MODE=listen       the check, then the link listener; every
//                                   line it hands over is printed in hex;
//                                   with DEEPLINK_TOOL_BARRIER set, the
//                                   listener starts only once that file exists.
//                                   The line "end" ends it as the host ends,
//                                   slowly ("ending" printed, 300 ms, exit 0);
//                                   "relaunch" starts its replacement and ends
//   DEEPLINK_TOOL_MODE=listen-unprepared  the listener without the check
//   DEEPLINK_TOOL_MODE=raw-send     connects without any check and writes the
//                                   first argument and LF
//   DEEPLINK_TOOL_MODE=script       prints the navigation script of the hex
//                                   link text given as first argument

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/util/command_line.h"
#include "core/util/fatal.h"
#include "core/util/process_end.h"
#include "core/instance/deep_link.h"
#include "core/instance/link_listener.h"
#include "core/instance/local_socket.h"
#include "core/instance/relaunch.h"
#include "core/instance/single_instance.h"
#include "hex.h"

namespace {

using ulmix::testing_hex::from_hex;
using ulmix::testing_hex::to_hex;

void print_line(const std::string& line) {
  std::printf("line %s\n", to_hex(line).c_str());
  std::fflush(stdout);
  if (line == "end") {
    // What ending does first; the pause stands for a long teardown.
    ulmix::stop_taking_hand_offs();
    std::printf("ending\n");
    std::fflush(stdout);
    ::usleep(300'000);
    ulmix::end_process(0);
  }
  if (line == "relaunch") {
    if (auto started = ulmix::start_replacement_instance(); !started) ulmix::fatal(started.error().message);
    ulmix::end_process(0);
  }
}

[[noreturn]] void listen_for_ever() {
  ulmix::run_link_listener(print_line);
  std::printf("listener ended\n");
  std::fflush(stdout);
  for (;;) ::pause();
}

}  // namespace

// As the host does: a check that fails ends the process.
void end_on_failure(const ulmix::Result<void>& checked) {
  if (!checked) ulmix::fatal(checked.error().message);
}

int main() {
  const char* mode_text = std::getenv("DEEPLINK_TOOL_MODE");
  std::string_view mode = mode_text != nullptr ? mode_text : "";
  if (mode == "start") {
    end_on_failure(ulmix::check_running_instance("ulmix"));
    std::printf("running instance\n");
    return 0;
  }
  if (mode == "check-twice") {
    end_on_failure(ulmix::check_running_instance("ulmix", std::nullopt));
    end_on_failure(ulmix::check_running_instance("ulmix", std::nullopt));
    return 0;
  }
  if (mode == "listen") {
    end_on_failure(ulmix::check_running_instance("ulmix"));
    std::printf("checked\n");
    std::fflush(stdout);
    if (const char* barrier = std::getenv("DEEPLINK_TOOL_BARRIER")) {
      while (::access(barrier, F_OK) != 0) ::usleep(1000);
    }
    listen_for_ever();
  }
  if (mode == "listen-unprepared") listen_for_ever();
  if (mode == "raw-send") {
    auto paths = ulmix::instance_socket_paths("ulmix");
    if (!paths) return 3;
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    paths->socket.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 4;
    std::string line = ulmix::first_command_line_argument().value_or("") + "\n";
    (void)::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
    return 0;
  }
  if (mode == "script") {
    std::string link = from_hex(ulmix::first_command_line_argument().value_or(""));
    std::printf("%s", ulmix::navigation_script(ulmix::deep_link_target(link)).c_str());
    return 0;
  }
  std::fprintf(stderr, "unknown DEEPLINK_TOOL_MODE\n");
  return 2;
}
