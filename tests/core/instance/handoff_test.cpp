// The hand-off between two starts over the real socket: the second start is
// the real start-up check in a process of its own, the running instance's
// listener runs in this process (or in a process of its own where the test
// is about processes). Every folder is a temporary one.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/instance/link_listener.h"
#include "core/instance/local_socket.h"
#include "core/instance/single_instance.h"
#include "core/util/system_error.h"
#include "deeplinks/hex.h"

// This process's environment, which ToolProcess copies so that the spawned tool inherits it with a
// few keys replaced.
extern char** environ;

namespace ulmix {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing_hex::to_hex;

// Creates a uniquely named folder under the system temp path on construction and removes it with
// everything inside on destruction. Removal errors are ignored so that the destructor never
// throws.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "ulmix-handoff-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so the pattern has to be a writable std::string
    // passed through data().
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Reads the whole file as bytes. A missing file gives an empty string, and lock_holder and
// has_ended rely on that.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A run of the test program with its output in files of its own folder.
class ToolProcess {
 public:
  // argv is the prefix, then DEEPLINK_TOOL, then the arguments. A prefix such as setpriv therefore
  // runs the tool under another identity.
  ToolProcess(std::string mode, const fs::path& runtime_dir, std::vector<std::string> arguments,
              std::vector<std::string> prefix = {}, std::map<std::string, std::string> extra_env = {})
      : out_(folder_.path() / "out"), err_(folder_.path() / "err") {
    std::vector<std::string> argv = std::move(prefix);
    argv.push_back(DEEPLINK_TOOL);
    for (auto& argument : arguments) argv.push_back(std::move(argument));
    // The environment is rebuilt as a map, so the mode, the runtime folder and the extra keys
    // replace inherited values of the same name instead of appearing twice.
    std::map<std::string, std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      std::string text(*entry);
      auto equals = text.find('=');
      if (equals != std::string::npos) env[text.substr(0, equals)] = text.substr(equals + 1);
    }
    env["DEEPLINK_TOOL_MODE"] = std::move(mode);
    env["XDG_RUNTIME_DIR"] = runtime_dir.string();
    for (auto& [key, value] : extra_env) env[key] = value;
    std::vector<std::string> env_text;
    for (auto& [key, value] : env) env_text.push_back(key + "=" + value);
    std::vector<char*> argv_pointers, env_pointers;
    // These raw pointers point into argv and env_text, which must stay alive until posix_spawnp
    // returns. Both stay in scope past the call.
    for (auto& a : argv) argv_pointers.push_back(a.data());
    argv_pointers.push_back(nullptr);
    for (auto& e : env_text) env_pointers.push_back(e.data());
    env_pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Stdout and stderr go to files in the process's own folder. out() and err() can then read
    // them while the process runs or after it ends.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // posix_spawnp searches PATH, which matters when the prefix names a program such as setpriv
    // instead of a full path.
    int spawned = ::posix_spawnp(&pid_, argv_pointers[0], &actions, nullptr, argv_pointers.data(),
                                 env_pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
  }
  // A child that has not yet been reaped is killed and reaped here, so an early test failure
  // leaves neither a running child nor a zombie.
  ~ToolProcess() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  // The exit code, or nothing when the process did not end in time (it is
  // then killed) or ended by a signal.
  std::optional<int> wait(std::chrono::milliseconds limit = 10s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // Polls with WNOHANG every 5 ms instead of blocking in waitpid, so that the deadline can be
    // enforced.
    while (!status_) {
      int status = 0;
      pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        status_ = status;
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // -1 records that this object killed the process. The check below turns it into no exit
        // code.
        status_ = -1;
        return std::nullopt;
      }
      std::this_thread::sleep_for(5ms);
    }
    // An ending by signal, such as the SIGKILL above or a crash, also gives nullopt, so a test
    // that expects 0 fails.
    if (*status_ == -1 || !WIFEXITED(*status_)) return std::nullopt;
    return WEXITSTATUS(*status_);
  }

  // Whether the process has ended, without waiting.
  bool has_ended() {
    // Once the process has been reaped, its status is cached, because a second waitpid on the same
    // pid would fail.
    if (status_) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    status_ = status;
    return true;
  }

  // Ends the process the way a crash would: SIGKILL skips all cleanup, so the socket file and the
  // lock stay behind.
  void kill_hard() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    status_ = -1;
  }

  std::string out() const { return read_file(out_); }
  std::string err() const { return read_file(err_); }

  // Waits until the output holds the text.
  bool wait_for_output(std::string_view text, std::chrono::milliseconds limit = 10s) const {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (out().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

 private:
  TemporaryFolder folder_;
  fs::path out_;
  fs::path err_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Whether a process listens on the socket file, as the kernel lists it.
bool is_listening(const fs::path& socket) {
  // Each line of /proc/net/unix ends with the socket's path. Matching on a space followed by the
  // full path keeps a longer path that ends with the same name from matching.
  std::ifstream table("/proc/net/unix");
  std::string line;
  std::string suffix = " " + socket.string();
  while (std::getline(table, line)) {
    if (line.size() < suffix.size() || line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    std::istringstream fields(line);
    std::string slot, ref_count, protocol, flags;
    // The first four fields are the slot, the reference count, the protocol and the flags. The
    // flag value tested below is the one the kernel shows for a listening socket.
    fields >> slot >> ref_count >> protocol >> flags;
    if (flags == "00010000") return true;
  }
  return false;
}

// Polls every 5 ms, because nothing signals when another process starts listening.
bool wait_until_listening(const fs::path& socket, std::chrono::milliseconds limit = 10s) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (is_listening(socket)) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

// A client that is not the host: it writes whatever the case says.
class RawClient {
 public:
  // Connects in the constructor and throws when nothing accepts, so a case can never send into
  // nothing. strncpy with size - 1 keeps sun_path terminated and cuts a path that is too long.
  explicit RawClient(const fs::path& socket) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("cannot connect: " + system_error_text(errno));
    }
  }
  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      // MSG_NOSIGNAL makes writing to a closed peer return an error instead of raising SIGPIPE,
      // which would end the whole test process.
      ssize_t sent = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) throw std::runtime_error("cannot send: " + system_error_text(errno));
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
  }
  // Makes a single send call. It returns false when the peer has closed or when fewer bytes were
  // accepted, and tests use that to detect a dropped connection.
  bool try_send(std::string_view bytes) {
    return ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  void close() { fd_.reset(); }

 private:
  UniqueFd fd_;
};

// The client is destroyed at the end of this function, which closes the connection and so ends the
// text on the listener's side.
void raw_send(const fs::path& socket, std::string_view bytes) {
  RawClient client(socket);
  client.send(bytes);
}

// For a client that the listener may drop before all of it is sent.
void raw_send_until_dropped(const fs::path& socket, std::string_view bytes) {
  // A failed send is expected here: the listener may close the connection once the line passes the
  // limit.
  RawClient client(socket);
  (void)client.try_send(bytes);
}

// The running instance of this test process: its listener on a folder of
// its own, every line it hands over kept in order.
class InProcessInstance {
 public:
  // A function-local static is built on first use and lives until the process exits. Every test in
  // this process shares one listener, because a second check in one process throws in the
  // constructor below.
  static InProcessInstance& get() {
    static InProcessInstance instance;
    return instance;
  }

  const fs::path& runtime_dir() const { return folder_.path(); }
  fs::path socket() const { return folder_.path() / "ulmix"; }

  // Until at least `count` lines are waiting to be taken.
  bool wait_for_lines(std::size_t count, std::chrono::milliseconds limit = 10s) {
    // Only waits; nothing is taken off the queue, so next_line still returns these lines in order.
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] { return lines_.size() >= count; });
  }

  std::optional<std::string> next_line(std::chrono::milliseconds limit = 10s) {
    std::unique_lock lock(mutex_);
    // Returns nullopt if no line arrives within the limit. Otherwise it removes and returns the
    // oldest line.
    if (!arrived_.wait_for(lock, limit, [&] { return !lines_.empty(); })) return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
  }

 private:
  // XDG_RUNTIME_DIR is set before the check, so the check and the listener both place their socket
  // in this temporary folder.
  InProcessInstance() {
    ::setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1);
    // Any result from the check other than true ends the setup with an exception.
    if (!check_running_instance("ulmix", std::nullopt)) throw std::runtime_error("a second check in one process");
    // The callback can run on the listener's side while a test waits, so lines are appended under
    // the mutex and every waiter is woken.
    auto started = LinkListener::start([this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
      arrived_.notify_all();
    });
    if (!started) throw std::runtime_error(started.error().message);
    listener_.emplace(std::move(*started));
    // Tests begin only once the kernel lists the socket as listening.
    if (!wait_until_listening(socket())) throw std::runtime_error("the listener did not start");
  }

  TemporaryFolder folder_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::string> lines_;
  std::optional<LinkListener> listener_;  // stopped first, while the rest is there
};

// A second start of the program, as the system would run it for a link.
void second_start(std::vector<std::string> arguments) {
  // Runs the tool in start mode against the in-process instance's folder. Exit code 0 with empty
  // output means the link was handed over; output would mean the start went on as an instance.
  ToolProcess start("start", InProcessInstance::get().runtime_dir(), std::move(arguments));
  ASSERT_EQ(start.wait(), 0);
  EXPECT_EQ(start.out(), "") << "the second start went on as a running instance";
}

// clients drives the socket in any way it likes, and lines is every line expected, in order,
// before the sentinel.
struct HandOffCase {
  const char* name;
  std::function<void(const fs::path& socket)> clients;
  std::vector<std::string> lines;
};

class HandOff : public testing::TestWithParam<HandOffCase> {};

TEST_P(HandOff, HandsTheLinesOverInOrder) {
  auto& instance = InProcessInstance::get();
  GetParam().clients(instance.socket());
  // The sentinel shows that nothing else arrived before it.
  raw_send(instance.socket(), "sentinel\n");
  std::vector<std::string> expected = GetParam().lines;
  expected.push_back("sentinel");
  // Lines are compared as hex, so a stray control byte or an invalid byte shows up readably in a
  // failure message.
  for (const auto& line : expected) {
    auto got = instance.next_line();
    ASSERT_TRUE(got.has_value()) << "no line where " << to_hex(line) << " was due";
    EXPECT_EQ(to_hex(*got), to_hex(line));
  }
}

// Returns at least 20000 bytes that mix one-, two-, three- and four-byte UTF-8 characters, so a
// read can end in the middle of a character. Each repeat ends in '/'.
std::string long_text() {
  std::string text;
  while (text.size() < 20000) text += "ulmix://meeting?room=123&n=\u00e9\u20ac\U0001F600/";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandOff,
    testing::Values(
        HandOffCase{"NoArgumentSendsALoneLineFeed", [](auto&) { second_start({}); }, {""}},
        HandOffCase{"EmptyArgument", [](auto&) { second_start({""}); }, {""}},
        HandOffCase{"Link", [](auto&) { second_start({"ulmix://meeting?room=123"}); },
                    {"ulmix://meeting?room=123"}},
        HandOffCase{"LineBreakInsideTheArgument", [](auto&) { second_start({"first\nsecond"}); }, {"first"}},
        HandOffCase{"LongArgumentArrivesWhole", [](auto&) { second_start({long_text()}); }, {long_text()}},
        HandOffCase{"OnlyTheFirstOfSeveralArguments", [](auto&) { second_start({"one", "two", "three"}); },
                    {"one"}},
        HandOffCase{"IllFormedArgumentIsRepaired", [](auto&) { second_start({"a\xff" "b"}); },
                    {"a\uFFFD" "b"}},
        HandOffCase{"TwoInQuickSuccession",
                    [](auto&) {
                      // Each start exits before the next begins, so the two links reach the
                      // listener in a fixed order.
                      second_start({"ulmix://first"});
                      second_start({"ulmix://second"});
                    },
                    {"ulmix://first", "ulmix://second"}},
        HandOffCase{"TextWithoutLineFeedLosesItsLastCharacter", [](auto& s) { raw_send(s, "abc"); }, {"ab"}},
        HandOffCase{"LastCharacterIsAWholeCodePoint", [](auto& s) { raw_send(s, "a\u20ac"); }, {"a"}},
        HandOffCase{"LongTextWithoutLineFeed", [](auto& s) { raw_send(s, long_text() + "x"); }, {long_text()}},
        HandOffCase{"CarriageReturnStays", [](auto& s) { raw_send(s, "abc\r\n"); }, {"abc\r"}},
        HandOffCase{"ConnectAndClose", [](auto& s) { raw_send(s, ""); }, {""}},
        HandOffCase{"IllFormedBytesGiveTheEmptyLine", [](auto& s) { raw_send(s, "ulmix://a\xff\n"); }, {""}},
        HandOffCase{"WhatFollowsTheFirstLineFeedIsDiscarded", [](auto& s) { raw_send(s, "one\ntwo\nthree"); },
                    {"one"}},
        HandOffCase{"BytesSplitAnyhow",
                    [](auto& s) {
                      // Sends one byte at a time with a pause in between, so the three-byte euro
                      // sign arrives split across separate reads.
                      RawClient client(s);
                      for (char c : std::string("ulmix://\u20ac\n")) {
                        client.send(std::string_view(&c, 1));
                        std::this_thread::sleep_for(2ms);
                      }
                    },
                    {"ulmix://\u20ac"}},
        HandOffCase{"LineAtTheLimitArrivesWhole",
                    [](auto& s) { raw_send(s, std::string(hand_off_line_limit, 'a') + "\n"); },
                    {std::string(hand_off_line_limit, 'a')}},
        HandOffCase{"LongerLineIsDropped",
                    [](auto& s) { raw_send_until_dropped(s, std::string(hand_off_line_limit + 1, 'a') + "\n"); },
                    {}},
        HandOffCase{"LongerTextWithoutLineFeedIsDropped",
                    [](auto& s) { raw_send_until_dropped(s, std::string(hand_off_line_limit + 2, 'a')); }, {}},
        // Clients are read side by side: the line that ends first goes first,
        // whoever connected first.
        HandOffCase{"LinesGoInTheOrderTheyComplete",
                    [](auto& s) {
                      // early stays open without a line feed while late completes. Waiting for one
                      // line makes sure late was handed over before early sends its line feed.
                      RawClient early(s);
                      early.send("ulmix://early");
                      // The connection is closed on return, after the whole line has been sent.
                      raw_send(s, "ulmix://late\n");
                      InProcessInstance::get().wait_for_lines(1);
                      early.send("\n");
                    },
                    {"ulmix://late", "ulmix://early"}},
        HandOffCase{"TextAfterALineFeedDoesNotReachTheNextConnection",
                    [](auto& s) {
                      // What follows the first line feed is dropped together with this connection,
                      // so "two" never joins "three" from the next client.
                      raw_send(s, "one\ntwo");
                      raw_send(s, "three\n");
                    },
                    {"one", "three"}}),
    [](const auto& row) { return std::string(row.param.name); });

// A client that never ends its line must not block later starts, and it must be cut off once the
// read limit has passed.
TEST(HandOffLimit, SilentClientDoesNotHoldLaterHandOffs) {
  auto& instance = InProcessInstance::get();
  // The time is taken before connecting, so the sleep below ends after the listener's deadline for
  // this client, whenever that deadline began.
  const auto connected = std::chrono::steady_clock::now();
  RawClient silent(instance.socket());
  silent.send("ulmix://never-ended");
  second_start({"ulmix://after"});
  // Gives the wait the full read limit plus a margin, so the check fails only if the start is held
  // back past the silent client's deadline.
  auto got = instance.next_line(std::chrono::milliseconds(hand_off_read_limit_ms) + 5s);
  ASSERT_TRUE(got.has_value()) << "the silent client holds the listener";
  EXPECT_EQ(*got, "ulmix://after");
  // At its deadline the listener gives up on the silent client: its
  // connection is closed and what it sent was dropped.
  std::this_thread::sleep_until(connected + std::chrono::milliseconds(hand_off_read_limit_ms) + 500ms);
  // After the deadline the listener has closed this connection, so the send fails.
  EXPECT_FALSE(silent.try_send("\n"));
  silent.close();
  raw_send(instance.socket(), "sentinel\n");
  EXPECT_EQ(instance.next_line(), "sentinel");
}

// Resident memory of this process, in bytes.
std::size_t resident_bytes() {
  // Reads the VmRSS line and returns 0 if it is not found.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // For "VmRSS:   12345 kB", stoul skips the spaces and stops at " kB", which gives 12345 kB, or
    // 12641280 bytes.
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  }
  return 0;
}

// 100 idle connections plus a client that streams endlessly must neither delay a start nor make
// this process's memory grow with what they send.
TEST(HandOffLimit, SilentAndStreamingClientsDoNotDelayAHandOffNorGrowTheHost) {
  auto& instance = InProcessInstance::get();
  std::vector<std::unique_ptr<RawClient>> silent;
  // Each client connects and sends nothing, and all of them stay open until silent.clear().
  for (int i = 0; i < 100; ++i) silent.push_back(std::make_unique<RawClient>(instance.socket()));
  // Streams without a line feed, again and again as it is dropped.
  std::atomic<bool> streaming{true};
  std::atomic<std::size_t> streams{0};
  std::atomic<std::size_t> longest{0};
  // Reconnects each time the listener drops the stream and records the most bytes that any one
  // connection got out.
  std::thread streamer([&] {
    const std::string block(64 * 1024, 'x');
    while (streaming) {
      RawClient client(instance.socket());
      std::size_t sent = 0;
      while (streaming && client.try_send(block)) sent += block.size();
      longest = std::max<std::size_t>(longest, sent);
      // Counts only while streaming is on, so the stream cut off by the end of the test is not
      // counted as a drop.
      if (streaming) ++streams;
    }
  });
  while (streams < 3) std::this_thread::sleep_for(10ms);
  const std::size_t before = resident_bytes();

  // Served one at a time, the silent clients alone would hold this for
  // 100 times the read limit.
  second_start({"ulmix://meeting?room=after"});
  auto got = instance.next_line(10s);
  ASSERT_TRUE(got.has_value()) << "the silent clients hold the listener";
  EXPECT_EQ(*got, "ulmix://meeting?room=after");
  // Every silent client must still be connected: the listener must not close them before their own
  // deadline.
  for (auto& client : silent) EXPECT_TRUE(client->try_send("x")) << "a silent client was dropped early";

  // The stream keeps running a little longer, so that any growth would show up in the second
  // measurement.
  std::this_thread::sleep_for(500ms);
  streaming = false;
  streamer.join();
  const std::size_t after = resident_bytes();
  EXPECT_GE(streams.load(), 3u);
  // What the stream got out before it was dropped: the line limit and the
  // socket's buffers, nothing that grows with the stream.
  EXPECT_LT(longest.load(), 16u * 1024 * 1024);
  // Allows 32 MiB of noise in the resident size; growth in step with the streamed bytes would go
  // far past it.
  EXPECT_LT(after, before + 32u * 1024 * 1024) << "the host grew by " << (after - before) << " bytes";

  // Closed, the silent clients and the last stream hand over what they
  // sent; the sentinel shows where that ends.
  silent.clear();
  raw_send(instance.socket(), "sentinel\n");
  std::optional<std::string> line;
  // Skips whatever lines the closed clients produce, up to the sentinel. A timeout gives nullopt,
  // which ends the loop and fails the check.
  do line = instance.next_line(); while (line && *line != "sentinel");
  EXPECT_EQ(line, "sentinel");
}

// The check-twice mode runs the check twice in one tool process. The test expects the process to
// exit with code 101 and the message on stderr.
TEST(SingleInstance, SecondCheckInOneProcessIsFatal) {
  TemporaryFolder runtime;
  ToolProcess tool("check-twice", runtime.path(), {});
  EXPECT_EQ(tool.wait(), 101);
  EXPECT_EQ(tool.err(), "prepare() called more than once with different identifiers.\n");
}

// In listen-unprepared mode the listener starts before any check. The test expects an error
// message and the listener's thread to end while the process keeps running.
TEST(SingleInstance, ListenerBeforeTheCheckEndsOnlyItsThread) {
  TemporaryFolder runtime;
  ToolProcess tool("listen-unprepared", runtime.path(), {});
  EXPECT_TRUE(tool.wait_for_output("listener ended\n"));
  EXPECT_EQ(tool.err(), "listen() called before prepare()\n");
}

// A socket file left by a killed instance must not make later starts hand their links to nothing.
TEST(SingleInstance, StaleSocketOfACrashedInstanceIsReplaced) {
  TemporaryFolder runtime;
  fs::path socket = runtime.path() / "ulmix";
  {
    ToolProcess crashed("listen", runtime.path(), {});
    ASSERT_TRUE(wait_until_listening(socket));
    crashed.kill_hard();
  }
  // symlink_status looks at the file itself without following it, so the socket file is detected
  // as present.
  ASSERT_TRUE(fs::exists(fs::symlink_status(socket))) << "the crash should leave the socket file behind";

  // With no listener behind the stale file, the start runs as the instance itself and says so.
  ToolProcess start("start", runtime.path(), {"ulmix://lost"});
  EXPECT_EQ(start.wait(), 0);
  EXPECT_EQ(start.out(), "running instance\n");

  // A new instance replaces the stale socket, and a later start hands its link over to it.
  ToolProcess instance("listen", runtime.path(), {});
  ASSERT_TRUE(wait_until_listening(socket));
  ToolProcess later("start", runtime.path(), {"ulmix://x"});
  EXPECT_EQ(later.wait(), 0);
  EXPECT_EQ(later.out(), "");
  // The tool prints each line it receives in hex after "line ".
  EXPECT_TRUE(instance.wait_for_output("line " + to_hex("ulmix://x") + "\n"));
  EXPECT_EQ(instance.err(), "");
}

TEST(SingleInstance, TwoStartsRacingOverAStaleSocketLeaveOneListener) {
  TemporaryFolder runtime;
  fs::path socket = runtime.path() / "ulmix";
  {
    ToolProcess crashed("listen", runtime.path(), {});
    ASSERT_TRUE(wait_until_listening(socket));
    crashed.kill_hard();
  }
  // Both starts pass the check before either starts its listener.
  std::map<std::string, std::string> barrier{{"DEEPLINK_TOOL_BARRIER", (runtime.path() / "go").string()}};
  ToolProcess first("listen", runtime.path(), {}, {}, barrier);
  ToolProcess second("listen", runtime.path(), {}, {}, barrier);
  ASSERT_TRUE(first.wait_for_output("checked\n"));
  ASSERT_TRUE(second.wait_for_output("checked\n"));
  // Creating the go file releases both processes at the same moment.
  std::ofstream(runtime.path() / "go").put('\n');
  ASSERT_TRUE(wait_until_listening(socket));
  // A process that lost the race has stderr beginning with the refusal text.
  auto refused = [](const ToolProcess& p) { return p.err().rfind("Can't create listener: ", 0) == 0; };
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!refused(first) && !refused(second) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  // Exactly one of the two must be refused; if both or neither are, the test fails and prints both
  // error outputs.
  ASSERT_NE(refused(first), refused(second)) << first.err() << second.err();
  ToolProcess& listening = refused(first) ? second : first;
  ToolProcess start("start", runtime.path(), {"ulmix://x"});
  EXPECT_EQ(start.wait(), 0);
  EXPECT_TRUE(listening.wait_for_output("line " + to_hex("ulmix://x") + "\n"));
}

// The process id the running instance wrote into the lock beside the socket.
std::optional<pid_t> lock_holder(const fs::path& runtime) {
  // A missing or empty lock gives nullopt. stol throws if the text does not begin with a number.
  std::string text = read_file(runtime / "ulmix.lock");
  if (text.empty()) return std::nullopt;
  return static_cast<pid_t>(std::stol(text));
}

// Gone or a zombie: a replaced instance's parent may be gone, and nobody
// here reaps it.
bool has_ended(pid_t pid) {
  // /proc/<pid>/stat reads "pid (name) state ...". The state letter comes two characters after the
  // last ") ", because the name may itself contain parentheses, and Z means a zombie.
  std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  auto state = stat.rfind(") ");
  return stat.empty() || (state != std::string::npos && stat[state + 2] == 'Z');
}

// The "end" link makes the instance print "ending". A start made while it ends must not hand over
// and must run as the instance only after the old one is gone.
TEST(SingleInstance, AStartWhileTheInstanceEndsRunsAsTheInstanceOnceItIsGone) {
  TemporaryFolder runtime;
  fs::path socket = runtime.path() / "ulmix";
  ToolProcess instance("listen", runtime.path(), {});
  ASSERT_TRUE(wait_until_listening(socket));
  ToolProcess ending("start", runtime.path(), {"end"});
  EXPECT_EQ(ending.wait(), 0);
  ASSERT_TRUE(instance.wait_for_output("ending\n"));

  ToolProcess late("start", runtime.path(), {"ulmix://late"});
  EXPECT_EQ(late.wait(), 0);
  EXPECT_EQ(late.out(), "running instance\n") << "the link went to an instance that was ending";
  // By the time the late start has exited, the ending instance must already have ended.
  EXPECT_TRUE(instance.has_ended()) << "the start went on before the ending instance was gone";
  EXPECT_EQ(instance.out().find(to_hex("ulmix://late")), std::string::npos);
}

// With an instance listening, each start hands over at once; a start that waited on the instance
// would take longer than 2 s.
TEST(SingleInstance, ARunningInstanceStillTakesEveryStartAtOnce) {
  TemporaryFolder runtime;
  ToolProcess instance("listen", runtime.path(), {});
  ASSERT_TRUE(wait_until_listening(runtime.path() / "ulmix"));
  for (const char* link : {"ulmix://one", "ulmix://two"}) {
    auto started = std::chrono::steady_clock::now();
    ToolProcess start("start", runtime.path(), {link});
    EXPECT_EQ(start.wait(), 0);
    EXPECT_EQ(start.out(), "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << "the start waited for a running instance";
    EXPECT_TRUE(instance.wait_for_output("line " + to_hex(link) + "\n"));
  }
}

// A start passed "relaunch" makes the instance hand over to a replacement, ten times in a row.
// Each replacement must take the lock only after the one it replaces is gone, and must then
// receive the next start's link.
TEST(SingleInstance, RelaunchedInstancesNeverHandTheirStartToTheOneTheyReplace) {
  TemporaryFolder runtime;
  fs::path socket = runtime.path() / "ulmix";
  // The replacements write into the first instance's output: they inherit it.
  ToolProcess first("listen", runtime.path(), {});
  ASSERT_TRUE(wait_until_listening(socket));
  std::optional<pid_t> holder = lock_holder(runtime.path());
  ASSERT_TRUE(holder);
  for (int round = 1; round <= 10; ++round) {
    ToolProcess relaunch("start", runtime.path(), {"relaunch"});
    ASSERT_EQ(relaunch.wait(), 0) << "round " << round;
    // The replacement holds the lock and listens once the old one is gone.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    std::optional<pid_t> next;
    while (std::chrono::steady_clock::now() < deadline) {
      next = lock_holder(runtime.path());
      // A round is done when the lock names a new process id and the socket is listening again.
      if (next && *next != *holder && is_listening(socket)) break;
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(next && *next != *holder) << "round " << round << ": no replacement took over";
    // The replaced process must be gone or a zombie by the time its replacement has taken over.
    EXPECT_TRUE(has_ended(*holder)) << "round " << round << ": the replaced instance still runs";
    holder = next;
    const std::string link = "ulmix://after-" + std::to_string(round);
    ToolProcess start("start", runtime.path(), {link});
    ASSERT_EQ(start.wait(), 0);
    EXPECT_EQ(start.out(), "") << "round " << round;
    // The replacements inherit first's output file, so every link shows up there, whichever
    // process received it.
    ASSERT_TRUE(first.wait_for_output("line " + to_hex(link) + "\n")) << "round " << round;
  }
  // No replacement ever printed "running instance", so none of them went on as a fresh instance.
  EXPECT_EQ(first.out().find("running instance"), std::string::npos);
  ::kill(*holder, SIGKILL);
}

TEST(SingleInstance, NoHandOffBetweenUsers) {
  // Running a peer under another user id requires root, so the test is skipped otherwise.
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  TemporaryFolder runtime;
  fs::path socket = runtime.path() / "ulmix";
  ToolProcess instance("listen", runtime.path(), {});
  ASSERT_TRUE(wait_until_listening(socket));
  // Open the way for the other user, so that only the peer checks stand.
  fs::permissions(runtime.path(), fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(socket, fs::perms::all);

  // setpriv runs the start under another user and group id, with no supplementary groups.
  ToolProcess foreign("start", runtime.path(), {"ulmix://from-nobody"},
                      {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  EXPECT_EQ(foreign.wait(), 0);
  // The foreign start must not hand over; it runs as an instance of its own instead.
  EXPECT_EQ(foreign.out(), "running instance\n") << "the start handed its link to another user's process";

  // The listener refuses the foreign peer whatever it writes.
  ToolProcess raw_foreign("raw-send", runtime.path(), {"ulmix://raw"},
                          {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  // The raw send itself succeeds; refusal happens at the listener, which never hands the line
  // over.
  EXPECT_EQ(raw_foreign.wait(), 0) << raw_foreign.err();
  ToolProcess own("start", runtime.path(), {"ulmix://own"});
  EXPECT_EQ(own.wait(), 0);
  // The user's own start still gets through, which shows that the listener is still serving after
  // the foreign attempts.
  ASSERT_TRUE(instance.wait_for_output("line " + to_hex("ulmix://own") + "\n"));
  EXPECT_EQ(instance.out().find(to_hex("ulmix://raw")), std::string::npos);
  EXPECT_EQ(instance.out().find(to_hex("ulmix://from-nobody")), std::string::npos);
}

}  // namespace
}  // namespace ulmix
