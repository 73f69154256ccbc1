#pragma once
// The local stream socket that carries the single-instance hand-off: where
// it lives, who may be on the other end, and the lock that decides which
// process listens on it.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/util/result.h"
#include "core/util/unique_fd.h"

namespace ulmix {

struct InstanceSocketPaths {
  std::string socket;  // the socket, named after the identifier
  std::string lock;    // beside it; held by the listening process
};

// $XDG_RUNTIME_DIR when it is set to an absolute path, else a folder
// "ulmix-<uid>" under $TMPDIR (or /tmp) that is created with mode 0700 and
// accepted only as a real folder of this user with that mode.
Result<std::string> instance_socket_directory();

Result<InstanceSocketPaths> instance_socket_paths(std::string_view identifier);

// The user id of the process on the other end of a connected socket.
Result<uid_t> peer_user(int socket_fd);

// A connection to the process listening on the socket, only when it belongs
// to this user; the connect waits at most connect_timeout_ms for room in the
// listener's queue. An error means that no instance of ours answered.
Result<UniqueFd> connect_to_instance(const std::string& socket_path, int connect_timeout_ms);

// Whether a process holds the instance lock now and, when it wrote it, which
// one: a holder writes its process id into the lock file.
struct LockHolder {
  bool held = false;
  std::optional<pid_t> pid;
};
Result<LockHolder> instance_lock_holder(const InstanceSocketPaths& paths);

// Takes the lock without waiting, writes this process's id into it and binds
// a fresh listening socket. A socket file found under the lock is stale (its
// listener is gone, since every listener holds the lock for as long as its
// process lives) and is replaced. Fails when another process holds the lock.
struct InstanceListener {
  UniqueFd lock;
  UniqueFd socket;
};
Result<InstanceListener> listen_as_instance(const InstanceSocketPaths& paths);

}  // namespace ulmix
