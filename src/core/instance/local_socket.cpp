/*
 * Lets one process per user act as the instance, through a Unix socket and an flock-held lock file
 * kept side by side. `listen_as_instance` takes the lock, records its pid, replaces a stale socket
 * file, then binds and listens. A later start reaches it with `connect_to_instance`, or asks
 * `instance_lock_holder` whether someone holds the lock. Both sides check the peer's user with
 * SO_PEERCRED, and the lock is taken before the old socket file is unlinked.
 */
#include "core/instance/local_socket.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "core/util/system_error.h"

namespace ulmix {
namespace {

// Joins the context and the system's text as "what: text".
Error system_error(std::string_view what, int error_number) {
  std::string message(what);
  message += ": ";
  message += system_error_text(error_number);
  return Error{message};
}

Result<std::string> private_temporary_directory() {
  const char* tmp = std::getenv("TMPDIR");
  // TMPDIR counts only when it is an absolute path.
  std::string base = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
  uid_t uid = ::getuid();
  std::string directory = base + "/ulmix-" + std::to_string(uid);
  // An existing entry is accepted here and checked below.
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
    return system_error("cannot create " + directory, errno);
  }
  struct stat info {};
  // `lstat` does not follow links, so a symlink in place of the folder fails the directory test.
  if (::lstat(directory.c_str(), &info) != 0) return system_error("cannot inspect " + directory, errno);
  // The folder must belong to this user with mode exactly 0700.
  if (!S_ISDIR(info.st_mode) || info.st_uid != uid || (info.st_mode & 0777) != 0700) {
    return Error{directory + " is not a private folder of this user"};
  }
  return directory;
}

Result<sockaddr_un> socket_address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path needs room for its NUL: with Linux's 108-byte `sun_path`, 107 characters at most.
  if (path.size() >= sizeof address.sun_path) return Error{"socket path too long: " + path};
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

UniqueFd open_lock_file(const std::string& path) {
  // O_NOFOLLOW refuses a symlink at the lock path; a new file is readable only by its owner.
  return UniqueFd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
}

// A start that waits for an instance looks at the lock by taking it for a
// moment; a listener that meets such a look tries again shortly after.
bool take_lock(int lock_fd) {
  // Up to 20 attempts 5 ms apart, about 95 ms of waiting. A `false` return leaves errno at
  // EWOULDBLOCK when the lock stayed held, which `listen_as_instance` checks.
  constexpr int tries = 20;
  for (int attempt = 1;; ++attempt) {
    if (::flock(lock_fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK || attempt == tries) return false;
    ::usleep(5000);
  }
}

void write_holder_pid(int lock_fd) {
  const std::string pid = std::to_string(::getpid());
  // Truncating first keeps a shorter pid from leaving digits of the old one: "987" over "12345"
  // would read "98745".
  if (::ftruncate(lock_fd, 0) == 0) (void)!::pwrite(lock_fd, pid.data(), pid.size(), 0);
}

std::optional<pid_t> read_holder_pid(int lock_fd) {
  char text[16];
  ssize_t got = ::pread(lock_fd, text, sizeof text, 0);
  if (got <= 0) return std::nullopt;
  pid_t pid = 0;
  auto [end, failure] = std::from_chars(text, text + got, pid);
  // All the bytes read must form one positive number; anything else means no known holder.
  if (failure != std::errc{} || end != text + got || pid <= 0) return std::nullopt;
  return pid;
}

}  // namespace

Result<std::string> instance_socket_directory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An absolute XDG_RUNTIME_DIR is used as it stands, without the ownership checks the fallback
  // gets.
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime);
  return private_temporary_directory();
}

Result<InstanceSocketPaths> instance_socket_paths(std::string_view identifier) {
  auto directory = instance_socket_directory();
  if (!directory) return directory.error();
  std::string socket = *directory + "/" + std::string(identifier);
  // The socket is named after the identifier, and its lock sits beside it with ".lock" appended.
  return InstanceSocketPaths{socket, socket + ".lock"};
}

Result<uid_t> peer_user(int socket_fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(socket_fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
    return system_error("cannot read the peer's credentials", errno);
  }
  return credentials.uid;
}

Result<UniqueFd> connect_to_instance(const std::string& socket_path, int connect_timeout_ms) {
  auto address = socket_address(socket_path);
  if (!address) return address.error();
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) return system_error("cannot create a socket", errno);
  // A local connect blocks only while the listener's queue is full; the
  // send time-out bounds that wait. It is lifted again for the writes.
  timeval timeout{connect_timeout_ms / 1000, (connect_timeout_ms % 1000) * 1000};
  ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  // A connect interrupted by a signal is retried.
  int result;
  do {
    result = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return system_error("cannot connect to " + socket_path, errno);
  timeval none{0, 0};
  ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
  auto peer = peer_user(fd.get());
  if (!peer) return peer.error();
  // Refuses an instance run by another user.
  if (*peer != ::getuid()) {
    return Error{socket_path + " is served by user " + std::to_string(*peer)};
  }
  return fd;
}

Result<LockHolder> instance_lock_holder(const InstanceSocketPaths& paths) {
  UniqueFd lock = open_lock_file(paths.lock);
  if (!lock) return system_error("cannot open " + paths.lock, errno);
  // Taking the lock means no instance holds it.
  if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) return LockHolder{};  // released as `lock` closes
  if (errno != EWOULDBLOCK) return system_error("cannot lock " + paths.lock, errno);
  return LockHolder{true, read_holder_pid(lock.get())};
}

Result<InstanceListener> listen_as_instance(const InstanceSocketPaths& paths) {
  auto address = socket_address(paths.socket);
  if (!address) return address.error();
  InstanceListener listener;
  listener.lock = open_lock_file(paths.lock);
  if (!listener.lock) return system_error("cannot open " + paths.lock, errno);
  if (!take_lock(listener.lock.get())) {
    if (errno == EWOULDBLOCK) return Error{"another instance listens on " + paths.socket};
    return system_error("cannot lock " + paths.lock, errno);
  }
  write_holder_pid(listener.lock.get());
  // Only the lock holder removes the old socket file, so a live instance's socket is never
  // unlinked by a rival start.
  if (::unlink(paths.socket.c_str()) != 0 && errno != ENOENT) {
    return system_error("cannot remove the stale " + paths.socket, errno);
  }
  listener.socket = UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener.socket) return system_error("cannot create a socket", errno);
  if (::bind(listener.socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
    return system_error("cannot bind " + paths.socket, errno);
  }
  if (::listen(listener.socket.get(), SOMAXCONN) != 0) {
    return system_error("cannot listen on " + paths.socket, errno);
  }
  return listener;
}

}  // namespace ulmix
