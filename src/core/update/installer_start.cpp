/*
 * Finds programs on PATH, works out msiexec's location, and starts child processes with
 * posix_spawn, passing this process's environment to them. An installer is started without waiting
 * for it. schtasks runs with stdin from /dev/null and its output drained through a pipe, then it
 * is waited for and its exit status is read.
 */
#include "core/update/installer_start.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/util/unique_fd.h"
#include "core/update/os_error.h"

extern char** environ;

namespace ulmix::update {
namespace {

std::string default_path() {
  // A null buffer asks confstr for the size, including the final NUL; 0 means the system has no
  // value, so a fixed path is used.
  std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
  if (size == 0) return "/usr/bin:/bin";
  std::string path(size, '\0');
  ::confstr(_CS_PATH, path.data(), size);
  // Drops the NUL that confstr wrote at the end.
  path.resize(size - 1);
  return path;
}

// The pointers point into `arguments`, which must outlive the vector and not grow while it is in
// use; the final null ends argv.
std::vector<char*> argument_vector(std::vector<std::string>& arguments) {
  std::vector<char*> vector;
  for (std::string& argument : arguments) vector.push_back(argument.data());
  vector.push_back(nullptr);
  return vector;
}

class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

std::optional<std::string> find_on_path(std::string_view name) {
  const char* variable = std::getenv("PATH");
  std::string path = variable ? variable : default_path();
  std::size_t start = 0;
  // The <= lets a trailing ":" give one last, empty folder; "/usr/bin::/bin" yields "/usr/bin", ""
  // (skipped) and "/bin".
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string folder = path.substr(start, end - start);
    start = end + 1;
    if (folder.empty()) continue;
    std::string candidate = folder + "/" + std::string(name);
    struct stat status;
    // The file must exist, be a regular file rather than a folder, and be executable by this
    // process.
    if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

Result<std::string> msiexec_path() {
  if (const char* system_root = std::getenv("SYSTEMROOT")) {
    // The value is trusted as given; the file's existence is not checked.
    return std::string(system_root) + "/System32/msiexec.exe";
  }
  std::optional<std::string> found = find_on_path("msiexec.exe");
  if (!found) return os_error(ENOENT);
  return *found;
}

Result<pid_t> start_installer(const std::string& file, const std::vector<std::string>& arguments) {
  // argv[0] is the file itself; posix_spawn does no PATH search, so `file` must already be a path.
  std::vector<std::string> words{file};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = argument_vector(words);
  pid_t child = 0;
  int failure = ::posix_spawn(&child, file.c_str(), nullptr, nullptr, argv.data(), environ);
  if (failure != 0) return os_error(failure);
  // The child is neither waited for nor reaped here.
  return child;
}

bool run_schtasks(const std::vector<std::string>& arguments) {
  std::optional<std::string> program = find_on_path("schtasks");
  if (!program) return false;
  std::vector<std::string> words{*program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = argument_vector(words);

  int pipe_ends[2];
  // O_CLOEXEC keeps the pipe's own descriptors out of the child; the dup2 copies to stdout and
  // stderr are made without that flag, so they stay open there.
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
  UniqueFd read_end(pipe_ends[0]);
  UniqueFd write_end(pipe_ends[1]);
  SpawnActions actions;
  ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), STDERR_FILENO);
  pid_t child = 0;
  if (::posix_spawn(&child, program->c_str(), actions.get(), nullptr, argv.data(), environ) != 0) return false;
  // The parent's write end must be closed; otherwise read would never see end-of-file.
  write_end.reset();

  char buffer[4096];
  while (true) {
    ssize_t got = ::read(read_end.get(), buffer, sizeof buffer);
    // The output is read and dropped so that a full pipe never blocks the child; the loop ends at
    // end-of-file or on a real error.
    if (got > 0) continue;
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  int status = 0;
  // EINTR is retried; any other wait failure counts as not run.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // A child ended by a signal, or one that exits with a nonzero code, counts as failed.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace ulmix::update
