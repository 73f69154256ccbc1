#pragma once
// How the host answers a page: a short script, evaluated in the window that
// sent the command, which calls the page function named "_" and the callback
// id, or only warns on the console when that function is gone because the
// document was replaced in the meantime.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/util/result.h"

namespace ulmix {

// Evaluates a script in the window a command came from; callable from any
// thread, the evaluation itself happens on the event-loop thread.
using ScriptSink = std::function<void(std::string script)>;

using CommandResult = Result<nlohmann::json>;

// JSON text of a value; text that is not UTF-8 is replaced rather than
// refused, so that every value can be answered. A binary value (bytes, as a
// command gives the bytes of a download) is written as an array of numbers,
// straight from the bytes.
std::string json_text(const nlohmann::json& value);

// Longest JSON text (in bytes) that is written into a reply as it is.
inline constexpr std::size_t reply_literal_limit = 10240;
// JavaScript strings end below 2^30 - 2 characters.
inline constexpr std::size_t reply_parse_form_limit = (std::size_t{1} << 30) - 2;

// The value as the script text V of a reply: the JSON text, or for a long
// object or array `JSON.parse('...')` of it, which engines read faster than a
// literal of the same size.
std::string reply_value_text(const nlohmann::json& value,
                             std::size_t parse_form_limit = reply_parse_form_limit);

// The six-line reply script for callback id `id` and value text `value_text`.
std::string reply_script(std::uint64_t id, std::string_view value_text);

// reply_script(id, reply_value_text(value)), written once into room made for
// it: the value's text is never held apart from the script, which for a
// large reply would be a copy of the same size.
std::string reply_script_for(std::uint64_t id, const nlohmann::json& value,
                             std::size_t parse_form_limit = reply_parse_form_limit);

// "console.error(" + the text as a JSON string + ")".
std::string console_error_script(std::string_view message);

// Runs a command and hands its result to `answer`. An exception that the
// command throws becomes its failure, with the exception's text; one thrown
// while answering loses the answer, and the page's promise stays pending.
// None leaves this call.
void run_command(const std::function<CommandResult()>& command,
                 const std::function<void(const CommandResult&)>& answer) noexcept;

// Answers one command: success calls the `callback` id with the value,
// failure the `error` id with the failure's text as a JSON string.
class Responder {
 public:
  Responder(std::uint64_t callback, std::uint64_t error, ScriptSink sink)
      : callback_(callback), error_(error), sink_(std::move(sink)) {}

  void operator()(const CommandResult& result) const;

 private:
  std::uint64_t callback_;
  std::uint64_t error_;
  ScriptSink sink_;
};

}  // namespace ulmix
