/*
 * Drives BridgeReceiver with texts a page posts, and checks the scripts it sends back and the
 * diagnostic lines it writes. The receiver checks the invoke key and the origin, then decodes the
 * command record. It routes the record to a plug-in, to a module command through ModuleDispatcher,
 * or to the application. Replies are reply_script calls on the record's callback or error id; text
 * that cannot be parsed becomes a console.error script. ReceiverFixture queues the dispatcher's
 * tasks so that each test decides when module commands run. Other tests build a receiver from
 * bare_parts to make the reply sink throw or to drive the clock behind the key-mismatch line
 * limit.
 */
#include "core/bridge/bridge_receiver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/util/random_bytes.h"

namespace ulmix {
namespace {

using nlohmann::json;

// A failed fill only records a test failure; the key is built either way.
InvokeKey random_key() {
  std::array<std::uint8_t, InvokeKey::byte_count> bytes{};
  EXPECT_TRUE(fill_random(bytes));
  return InvokeKey(bytes);
}

constexpr std::string_view own_page = "http://localhost:41234/index.html";
// Same port, different host: the fixture accepts only the localhost prefix as the application's
// origin, so this page counts as foreign.
constexpr std::string_view foreign_page = "http://127.0.0.1:41234/index.html";

// Receives texts as window "main" and keeps what the host answered, what it
// wrote to standard error and the tasks it handed to the worker pool.
class ReceiverFixture {
 public:
  // The dispatcher hands each runnable command to the lambda, which queues it in tasks_ instead of
  // running it; make_table's lambdas capture this to fill answers_.
  ReceiverFixture() : key_(random_key()), dispatcher_(make_table(), [this](auto task) {
                        tasks_.push_back(std::move(task));
                      }) {}

  const std::string& key() const { return key_.script_text(); }

  // A new receiver is built for every text, so any state it keeps lasts one call. The plug-in hook
  // claims only "localhost", and the empty application hook makes application commands answer "not
  // implemented".
  void receive(const std::string& text, std::string_view url = own_page) {
    BridgeReceiver receiver({
        .key = &key_,
        .is_application_origin = [](std::string_view u) { return u.starts_with("http://localhost:41234/"); },
        .modules = &dispatcher_,
        .plugins = [](std::string_view name, std::string_view, const CommandRecord&,
                      const Responder&) { return name == "localhost"; },
        .application = {},
        .diagnostics = [this](std::string_view line) { stderr_ += line; },
    });
    // Every text arrives from window "main", and each reply script is kept in order.
    receiver.receive({text, url, "main"}, [this](std::string script) {
      scripts_.push_back(std::move(script));
    });
  }

  void run_tasks() {
    // Moves the queue out first, so that tasks queued while these run wait for the next call; the
    // clear gives the moved-from vector a known empty state.
    auto tasks = std::move(tasks_);
    tasks_.clear();
    for (auto& task : tasks) task();
  }

  // Every reply script, in the order it was sent.
  std::vector<std::string> scripts_;
  std::string stderr_;
  // Tasks handed over by the dispatcher and not yet run.
  std::vector<std::function<void()>> tasks_;
  // What the started commands were given to answer with.
  std::vector<CommandAnswer> answers_;

 private:
  // Started commands get a CommandAnswer to call later; plain ones return a CommandResult, run as
  // a task unless marked always_inline.
  ModuleTable make_table() {
    ModuleTable table;
    // A box: started at once, answered later, and by a careless desktop twice.
    table.add_started("Dialog", "confirmDialog", [this](const ModuleCommand&, CommandAnswer answer) {
      answers_.push_back(std::move(answer));
    });
    // Answers and then throws; only the success reply is expected, so the later exception is not
    // reported.
    table.add_started("Dialog", "messageDialog", [](const ModuleCommand&, CommandAnswer answer) {
      answer(json(true));
      throw std::runtime_error("after the answer");
    });
    // Throws before answering; the exception text comes back as the failure.
    table.add_started("Dialog", "askDialog", [](const ModuleCommand&, CommandAnswer) -> void {
      throw std::runtime_error("no desktop");
    });
    table.add("Notification", "isNotificationPermissionGranted",
              [](const ModuleCommand&) -> CommandResult { return json(true); });
    table.add("Notification", "requestNotificationPermission",
              [](const ModuleCommand&) -> CommandResult { return json("granted"); });
    // Known to the page, not carried out.
    table.add("Shell", "open", not_implemented);
    table.add("Fs", "readFile", not_implemented);
    // Echoes label and payload for innerSize so that tests see how the receiver filled them in; an
    // empty label arrives as the sender's window.
    table.add("Window", "manage", [](const ModuleCommand& command) -> CommandResult {
      if (command.operation == "innerSize") {
        return json{{"label", command.label}, {"payload", command.payload}};
      }
      return json(nullptr);
    });
    // Only these operation types are accepted; any other, such as "fly", is refused as not in the
    // allowlist.
    table.add_operations("Window", "manage", {"innerSize", "show", "setTitle"});
    table.add("Clipboard", "readText", [](const ModuleCommand&) -> CommandResult {
      throw std::runtime_error("clipboard gone");
    });
    // Throws a value that is not an exception, which comes back as the generic "the command
    // failed".
    table.add("Clipboard", "writeText", [](const ModuleCommand&) -> CommandResult { throw 7; });
    table.add("App", "getAppName", [](const ModuleCommand&) -> CommandResult { return json("Ulmix"); },
              always_inline);
    return table;
  }

  InvokeKey key_;
  ModuleDispatcher dispatcher_;
};

// Reply scripts for the fixed ids: success targets callback 11, and failure targets error 22 with
// the text as a JSON string.
std::string success(const json& value) { return reply_script(11, value.dump()); }
std::string failure(const std::string& text) { return reply_script(22, json(text).dump()); }

// A record with the callback ids 11 and 22 and the given key (null: none).
std::string record(json fields, const json& key) {
  fields["callback"] = 11;
  fields["error"] = 22;
  if (!key.is_null()) fields["__VELMO_INVOKE_KEY__"] = key;
  return fields.dump();
}

// Wraps a module message in the record shape the receiver routes to modules.
json module_command(const char* module, json message) {
  return {{"cmd", "velmo"}, {"__velmoModule", module}, {"message", std::move(message)}};
}

// Window manage message; data holds the label and, under cmd, the operation.
json manage(json data) { return {{"cmd", "manage"}, {"data", std::move(data)}}; }

TEST(BridgeReceiver, AnswersEachKindOfRecord) {
  struct Case {
    const char* name;
    json fields;
    std::string_view url;
    std::vector<std::string> replies;
  };
  const std::string not_enabled =
      "The `Nope` module is not enabled. You must enable one of its APIs in the allowlist.";
  // Cases worth noting: the page-load notice is never answered, even from a foreign page. Module
  // names match case-sensitively. Decoding errors name both the field and the object that holds
  // it.
  const std::vector<Case> cases = {
      {"page-load notice", {{"cmd", "__initialized"}, {"url", own_page}}, own_page, {}},
      {"page-load notice from elsewhere", {{"cmd", "__initialized"}}, foreign_page, {}},
      {"foreign origin", {{"cmd", "anything"}}, foreign_page,
       {failure("Scope not defined for window `main` and URL `http://127.0.0.1:41234/index.html`.")}},
      {"foreign origin module command", module_command("Notification", {{"cmd", "isNotificationPermissionGranted"}}),
       "https://example.com/",
       {failure("Scope not defined for window `main` and URL `https://example.com/`.")}},
      {"unknown plug-in", {{"cmd", "plugin:nope|run"}}, own_page, {failure("plugin nope not found")}},
      {"plug-in name without a command", {{"cmd", "plugin:nope"}}, own_page, {failure("plugin nope not found")}},
      {"asset-server plug-in never answers", {{"cmd", "plugin:localhost|x"}}, own_page, {}},
      {"application command", {{"cmd", "get_rooms"}, {"a", 1}}, own_page, {failure("not implemented")}},
      {"unknown module", module_command("Nope", {{"cmd", "x"}}), own_page, {failure(not_enabled)}},
      {"module name differing in case", module_command("window", {{"cmd", "manage"}}), own_page,
       {failure("The `window` module is not enabled. You must enable one of its APIs in the allowlist.")}},
      {"unknown Window command", module_command("Window", {{"cmd", "setTitle"}}), own_page,
       {failure("'window' not in the allowlist")}},
      {"unknown Window operation", module_command("Window", manage({{"cmd", {{"type", "fly"}}}})), own_page,
       {failure("'window' not in the allowlist")}},
      {"developer tools", module_command("Window", manage({{"cmd", {{"type", "__toggleDevtools"}}}})), own_page,
       {failure("'devtools' not in the allowlist")}},
      {"mistyped label", module_command("Window", manage({{"label", 5}, {"cmd", {{"type", "show"}}}})), own_page,
       {failure("invalid type for `label` in `data`: expected a string")}},
      {"missing operation", module_command("Window", manage({{"label", "main"}})), own_page,
       {failure("missing field `cmd` in `data`")}},
      {"mistyped operation type", module_command("Window", manage({{"cmd", {{"type", 1}}}})), own_page,
       {failure("invalid type for `type` in `cmd`: expected a string")}},
      {"missing data", module_command("Window", {{"cmd", "manage"}}), own_page,
       {failure("missing field `data` in `message`")}},
      {"missing message", {{"cmd", "velmo"}, {"__velmoModule", "Shell"}}, own_page,
       {failure("missing field `message` in `arguments`")}},
      {"message not an object", {{"cmd", "velmo"}, {"__velmoModule", "Shell"}, {"message", "open"}}, own_page,
       {failure("invalid type for `message` in `arguments`: expected an object")}},
      {"message without a command", module_command("Shell", {{"path", "x"}}), own_page,
       {failure("missing field `cmd` in `message`")}},
      {"unknown command of another module", module_command("Fs", {{"cmd", "format"}}), own_page,
       {failure("unknown command `format` of the `Fs` module")}},
      {"known command not yet carried out", module_command("Shell", {{"cmd", "open"}, {"path", "https://a.b/"}}),
       own_page, {failure("not implemented")}},
      {"permission question", module_command("Notification", {{"cmd", "isNotificationPermissionGranted"}}),
       own_page, {success(true)}},
      {"permission request", module_command("Notification", {{"cmd", "requestNotificationPermission"}}),
       own_page, {success("granted")}},
      {"operation on the sender", module_command("Window", manage({{"label", ""}, {"cmd", {{"type", "innerSize"}}}})),
       own_page, {success({{"label", "main"}, {"payload", nullptr}})}},
      {"operation on a named window with payload",
       module_command("Window", manage({{"label", "other"}, {"cmd", {{"type", "innerSize"}, {"payload", {1, 2}}}}})),
       own_page, {success({{"label", "other"}, {"payload", {1, 2}}})}},
      {"command without a result", module_command("Window", manage({{"cmd", {{"type", "show"}}}})), own_page,
       {success(nullptr)}},
  };
  // Each case gets a fresh fixture and runs its tasks before comparing, so immediate and queued
  // replies both count, and none may write a line.
  for (const auto& c : cases) {
    ReceiverFixture fixture;
    fixture.receive(record(c.fields, fixture.key()), c.url);
    fixture.run_tasks();
    EXPECT_EQ(fixture.scripts_, c.replies) << c.name;
    EXPECT_EQ(fixture.stderr_, "") << c.name;
  }
}

TEST(BridgeReceiver, ModuleCommandsRunAsTasks) {
  ReceiverFixture fixture;
  fixture.receive(record(module_command("Notification", {{"cmd", "isNotificationPermissionGranted"}}), fixture.key()));
  // The unknown module is refused while decoding, so its failure is the one reply sent at once.
  fixture.receive(record(module_command("Nope", {{"cmd", "x"}}), fixture.key()));
  // The decoding failure is answered at once, the command only by its task.
  ASSERT_EQ(fixture.scripts_.size(), 1u);
  ASSERT_EQ(fixture.tasks_.size(), 1u);
  fixture.run_tasks();
  EXPECT_EQ(fixture.scripts_.size(), 2u);
  EXPECT_EQ(fixture.scripts_.back(), success(true));
}

TEST(BridgeReceiver, InlineCommandsAreAnsweredWithoutATask) {
  ReceiverFixture fixture;
  fixture.receive(record(module_command("App", {{"cmd", "getAppName"}}), fixture.key()));
  EXPECT_TRUE(fixture.tasks_.empty());
  ASSERT_EQ(fixture.scripts_.size(), 1u);
  EXPECT_EQ(fixture.scripts_.back(), success("Ulmix"));
}

TEST(BridgeReceiver, StartedCommandsAnswerOnceWhenTheirWorkEnds) {
  ReceiverFixture fixture;
  fixture.receive(record(module_command("Dialog", {{"cmd", "confirmDialog"}}), fixture.key()));
  fixture.receive(record(module_command("Dialog", {{"cmd", "confirmDialog"}}), fixture.key()));
  // Started on the receiving thread, holding no task while they wait.
  EXPECT_TRUE(fixture.tasks_.empty());
  EXPECT_TRUE(fixture.scripts_.empty());
  ASSERT_EQ(fixture.answers_.size(), 2u);
  // Answered in reverse order: replies follow answer order, not receive order, and calling the
  // first answer a second time is ignored.
  fixture.answers_[1](json(false));
  fixture.answers_[0](json(true));
  fixture.answers_[0](json(false));
  EXPECT_EQ(fixture.scripts_, (std::vector{success(false), success(true)}));

  fixture.scripts_.clear();
  fixture.receive(record(module_command("Dialog", {{"cmd", "messageDialog"}}), fixture.key()));
  fixture.receive(record(module_command("Dialog", {{"cmd", "askDialog"}}), fixture.key()));
  // messageDialog's success is kept despite its later throw; askDialog's throw becomes its
  // failure.
  EXPECT_EQ(fixture.scripts_, (std::vector{success(true), failure("no desktop")}));
}

TEST(BridgeReceiver, KeyProblemsDropTheRecordWithOneLine) {
  struct Case {
    const char* name;
    json key;  // null: no key at all
    std::string line;
  };
  const std::vector<Case> cases = {
      {"no key", nullptr, "received ipc message without a __VELMO_INVOKE_KEY__\n"},
      {"wrong key", "0123456789abcdefghij",
       "received ipc message with a __VELMO_INVOKE_KEY__ that does not match: \"0123456789abcdefghij\"\n"},
      {"empty key", "", "received ipc message with a __VELMO_INVOKE_KEY__ that does not match: \"\"\n"},
      {"key with a line break", "a\nb",
       "received ipc message with a __VELMO_INVOKE_KEY__ that does not match: \"a\\nb\"\n"},
      {"key of another type", 42, "received ipc message with a __VELMO_INVOKE_KEY__ that does not match: 42\n"},
  };
  // A fresh fixture per case keeps the line limit from hiding any case's line.
  for (const auto& c : cases) {
    ReceiverFixture fixture;
    // Even from the application's origin and for a command that is always answered.
    fixture.receive(record({{"cmd", "get_rooms"}}, c.key));
    fixture.run_tasks();
    // One line per record; the posted key is shown as JSON, so a line break appears escaped and a
    // number unquoted.
    EXPECT_EQ(fixture.stderr_, c.line) << c.name;
    // The real key never appears in the line.
    EXPECT_EQ(fixture.stderr_.find(fixture.key()), std::string::npos) << c.name;
    EXPECT_TRUE(fixture.scripts_.empty()) << c.name;
  }
}

TEST(BridgeReceiver, MouseTextsAreConsumed) {
  for (const char* text : {"__WEBVIEW_LEFT_MOUSE_DOWN__", "__WEBVIEW_MOUSE_MOVE__"}) {
    ReceiverFixture fixture;
    // Mouse notices are plain texts, not JSON, and are dropped with neither reply nor line.
    fixture.receive(text);
    EXPECT_TRUE(fixture.scripts_.empty()) << text;
    EXPECT_EQ(fixture.stderr_, "") << text;
  }
}

TEST(BridgeReceiver, UnparsableTextIsAConsoleError) {
  ReceiverFixture fixture;
  fixture.receive("{\"cmd\":");
  // No callback id can be read from broken JSON, so the error goes to console.error instead of a
  // callback.
  ASSERT_EQ(fixture.scripts_.size(), 1u);
  EXPECT_TRUE(fixture.scripts_[0].starts_with("console.error(\"JSON error: ")) << fixture.scripts_[0];
  EXPECT_TRUE(fixture.scripts_[0].ends_with("\")")) << fixture.scripts_[0];
  EXPECT_EQ(fixture.stderr_, "");
}

// Nests depth empty arrays, 2 * depth bytes in all; deep(2) is "[[]]".
std::string deep(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Texts a hostile page posts through window.ipc.postMessage, each of which
// once ended the host.
TEST(BridgeReceiver, HostileTextsAreJsonErrorsAndTheNextRecordIsAnswered) {
  // One fixture serves every case, so each case also shows that the receiver still answers after
  // the one before.
  ReceiverFixture fixture;
  const std::string key = json(fixture.key()).dump();
  const std::string ids = R"("callback":11,"error":22,)";
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"number overflow", "1e999"},
      {"number overflow in a field", R"({"cmd":"x",)" + ids + R"("__VELMO_INVOKE_KEY__":)" + key + R"(,"a":-1e999})"},
      {"100,000 arrays", deep(100000)},
      {"100,000 arrays never closed", std::string(100000, '[')},
      {"key nested 100,000 arrays deep", R"({"cmd":"x",)" + ids + R"("__VELMO_INVOKE_KEY__":)" + deep(100000) + "}"},
      {"window payload nested 100,000 deep",
       R"({"cmd":"velmo","__velmoModule":"Window",)" + ids + R"("__VELMO_INVOKE_KEY__":)" + key +
           R"(,"message":{"cmd":"manage","data":{"cmd":{"type":"innerSize","payload":)" + deep(100000) + "}}}}"},
  };
  for (const auto& c : cases) {
    fixture.scripts_.clear();
    // Each text must fail decoding with one console.error reply and no line; even the record whose
    // key is nested too deep gives a JSON error, not a key-mismatch line.
    fixture.receive(c.text);
    fixture.run_tasks();
    ASSERT_EQ(fixture.scripts_.size(), 1u) << c.name;
    EXPECT_TRUE(fixture.scripts_[0].starts_with("console.error(\"JSON error: ")) << c.name << fixture.scripts_[0];
    EXPECT_EQ(fixture.stderr_, "") << c.name;
  }
  // A payload at the bound is a value like any other.
  fixture.scripts_.clear();
  // 120 levels of arrays come back unchanged through innerSize, and an ordinary command after it
  // is still answered.
  fixture.receive(record(module_command("Window", manage({{"cmd", {{"type", "innerSize"}, {"payload", json::parse(deep(120))}}}})),
                         fixture.key()));
  fixture.run_tasks();
  EXPECT_EQ(fixture.scripts_, std::vector{success({{"label", "main"}, {"payload", json::parse(deep(120))}})});
  fixture.scripts_.clear();
  fixture.receive(record(module_command("Notification", {{"cmd", "isNotificationPermissionGranted"}}), fixture.key()));
  fixture.run_tasks();
  EXPECT_EQ(fixture.scripts_, std::vector{success(true)});
}

TEST(BridgeReceiver, ACommandThatThrowsFailsAlone) {
  ReceiverFixture fixture;
  fixture.receive(record(module_command("Clipboard", {{"cmd", "readText"}}), fixture.key()));
  fixture.receive(record(module_command("Clipboard", {{"cmd", "writeText"}}), fixture.key()));
  fixture.run_tasks();
  // Replies follow task order; a std::runtime_error gives its own text, and the thrown int gives
  // the generic one.
  EXPECT_EQ(fixture.scripts_, (std::vector{failure("clipboard gone"), failure("the command failed")}));
}

// The parts of a receiver that takes every origin and has no commands.
BridgeReceiver::Parts bare_parts(const InvokeKey& key, const ModuleDispatcher& dispatcher,
                                 BridgeReceiver::Diagnostics diagnostics) {
  // Designated initializers must follow the member order of Parts; clock is left at its default
  // here.
  return {
      .key = &key,
      .is_application_origin = [](std::string_view) { return true; },
      .modules = &dispatcher,
      .plugins = {},
      .application = {},
      .diagnostics = std::move(diagnostics),
  };
}

TEST(BridgeReceiver, AFailingReplyDropsTheRecordWithOneLine) {
  InvokeKey key = random_key();
  // Tasks run inline, so every reply happens inside receive.
  ModuleDispatcher dispatcher(ModuleTable{}, [](auto task) { task(); });
  std::string lines;
  BridgeReceiver receiver(bare_parts(key, dispatcher, [&](std::string_view line) { lines += line; }));
  // The sink throws for the console.error of "{" and the not-implemented failure of "x" alike;
  // receive must catch the exception and write one line per record.
  auto throwing = [](std::string) { throw std::runtime_error("window gone"); };
  EXPECT_NO_THROW(receiver.receive({"{", own_page, "main"}, throwing));
  EXPECT_NO_THROW(receiver.receive({record({{"cmd", "x"}}, key.script_text()), own_page, "main"}, throwing));
  EXPECT_EQ(lines, "dropped a bridge record: window gone\ndropped a bridge record: window gone\n");
}

// A string a page cut between the halves of a surrogate pair, as the page's
// JSON.stringify writes it.
std::string with_lone_surrogate(json fields, const json& key) {
  // The escape is spliced into the serialised text in place of a placeholder, so the receiver sees
  // it exactly as the page wrote it.
  fields["lone"] = "LONE";
  std::string text = record(std::move(fields), key);
  text.replace(text.find("LONE"), 4, "\\ud800");
  return text;
}

TEST(BridgeReceiver, ARecordWithALoneSurrogateIsAnsweredWithTheDecodingError) {
  ReceiverFixture fixture;
  std::string title =
      record(module_command("Window", manage({{"cmd", {{"type", "setTitle"}, {"payload", "TITLE"}}}})), fixture.key());
  // A lone low surrogate inside the window title payload.
  title.replace(title.find("TITLE"), 5, "a\\uDC00b");
  const std::vector<std::string> texts = {
      title,
      with_lone_surrogate(module_command("Event", {{"cmd", "emit"}, {"event", "ping"}}), fixture.key()),
      with_lone_surrogate({{"cmd", "get_rooms"}}, fixture.key()),
  };
  for (const auto& text : texts) {
    fixture.scripts_.clear();
    fixture.receive(text);
    fixture.run_tasks();
    ASSERT_EQ(fixture.scripts_.size(), 1u) << text;
    const std::string& reply = fixture.scripts_[0];
    // Unlike unparsable text, these records still give their error id, so the decoding error goes
    // to the _22 callback.
    EXPECT_TRUE(reply.starts_with("\n    if (window[\"_22\"]) {\n      window[\"_22\"](\"JSON error: ")) << reply;
    EXPECT_NE(reply.find("surrogate"), std::string::npos) << reply;
    EXPECT_EQ(fixture.stderr_, "");
  }
  // The key, the origin and the page-load notice are checked as for any record.
  fixture.scripts_.clear();
  // Although the record cannot be decoded, the page-load notice stays silent and a wrong key still
  // gives only the line.
  fixture.receive(with_lone_surrogate({{"cmd", "__initialized"}}, fixture.key()));
  fixture.receive(with_lone_surrogate({{"cmd", "get_rooms"}}, "0123456789abcdefghij"));
  EXPECT_TRUE(fixture.scripts_.empty());
  EXPECT_TRUE(fixture.stderr_.starts_with("received ipc message with a __VELMO_INVOKE_KEY__ that does not match"));
  // With the correct key from a foreign page, the scope failure is the reply, not the surrogate
  // error.
  fixture.receive(with_lone_surrogate({{"cmd", "get_rooms"}}, fixture.key()), foreign_page);
  EXPECT_EQ(fixture.scripts_,
            std::vector{failure("Scope not defined for window `main` and URL `http://127.0.0.1:41234/index.html`.")});
}

TEST(BridgeReceiver, WrongKeyLinesAreAFewASecondAndCountWhatTheyLeftOut) {
  InvokeKey key = random_key();
  ModuleDispatcher dispatcher(ModuleTable{}, [](auto task) { task(); });
  std::vector<std::string> lines;
  // The clock is frozen at its epoch, so only the explicit steps below move time.
  auto now = LineRateLimit::Clock::time_point{};
  auto parts = bare_parts(key, dispatcher, [&](std::string_view line) { lines.emplace_back(line); });
  parts.clock = [&] { return now; };
  BridgeReceiver receiver(std::move(parts));
  auto post = [&](int times) {
    for (int i = 0; i < times; ++i) {
      receiver.receive({record({{"cmd", "x"}}, "wrong"), own_page, "main"}, [](std::string) {});
    }
  };
  const std::string line = "received ipc message with a __VELMO_INVOKE_KEY__ that does not match: \"wrong\"";
  // 100,000 records in the same instant give only 3 lines.
  post(100000);
  EXPECT_EQ(lines, std::vector<std::string>(3, line + "\n"));
  now += std::chrono::seconds(1);
  post(5);
  EXPECT_EQ(lines.size(), 6u);
  // One second later, the first line reports the 100000 - 3 = 99997 left out; the five posts give
  // three lines and leave out two.
  EXPECT_EQ(lines[3], line + " (and 99997 more since the last such line, not written)\n");
  EXPECT_EQ(lines[4], line + "\n");
  now += std::chrono::milliseconds(400);
  post(1);
  ASSERT_EQ(lines.size(), 7u);
  // 400 ms later one more line is let through, and it counts the 2 left out at the one-second
  // mark.
  EXPECT_EQ(lines[6], line + " (and 2 more since the last such line, not written)\n");
}

}  // namespace
}  // namespace ulmix
