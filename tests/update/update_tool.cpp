// update_tool: the update package steps of the host, for script tests.
//   update_tool verify KEY_B64_FILE SIG_B64_FILE PACKAGE
//     prints "verified" or the failure; exit 0 or 1.
//   update_tool apply KEY_B64_FILE SIG_B64_FILE PACKAGE [options] [-- HOST_ARGS...]
//     verifies, then installs as the update check does: the process ends with
//     0 once the installer has started; a failure is printed, exit 1.
//     --elevated            the manifest asks for the scheduled task
//     --executable PATH     the running executable's path to report
//     --mode passive|quiet|basic
//     --installer-arg TEXT  one entry of the installer arguments (repeatable)
// While it installs, a second thread keeps running, as the host's do.

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/update/install.h"
#include "core/update/signature.h"

namespace {

using namespace ulmix;

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << path << "\n";
    std::exit(2);
  }
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

int usage() {
  std::cerr << "usage: update_tool verify|apply KEY_B64_FILE SIG_B64_FILE PACKAGE [options] [-- ARGS]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return usage();
  std::string command = argv[1];
  std::string key = trimmed(read_file(argv[2]));
  std::string signature = trimmed(read_file(argv[3]));
  std::string package_text = read_file(argv[4]);
  std::span<const std::uint8_t> package(reinterpret_cast<const std::uint8_t*>(package_text.data()),
                                        package_text.size());

  Result<void> verified = update::verify_update_signature(key, signature, package);
  if (!verified) {
    std::cout << verified.error().message << "\n";
    return 1;
  }
  if (command == "verify") {
    std::cout << "verified\n";
    return 0;
  }
  if (command != "apply") return usage();

  update::InstallRequest request;
  for (int i = 5; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--") {
      request.host_arguments.assign(argv + i + 1, argv + argc);
      break;
    }
    if (option == "--elevated") {
      request.with_elevated_task = true;
    } else if (option == "--executable" && i + 1 < argc) {
      request.executable_path = argv[++i];
    } else if (option == "--installer-arg" && i + 1 < argc) {
      request.installer_args.emplace_back(argv[++i]);
    } else if (option == "--mode" && i + 1 < argc) {
      std::string mode = argv[++i];
      request.install_mode = mode == "quiet"   ? InstallMode::quiet
                             : mode == "basic" ? InstallMode::basic_ui
                                               : InstallMode::passive;
    } else {
      return usage();
    }
  }
  std::thread busy([] {
    while (true) std::this_thread::sleep_for(std::chrono::seconds(1));
  });
  busy.detach();
  Error failure = update::install_update(package, request);
  std::cout << failure.message << "\n";
  return 1;
}
