#include "core/bridge/bridge_reply.h"

#include <exception>

namespace ulmix {

std::string json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string reply_value_text(const nlohmann::json& value, std::size_t parse_form_limit) {
  std::string text = json_text(value);
  if (text.size() <= reply_literal_limit || !(text.front() == '{' || text.front() == '[')) {
    return text;
  }
  constexpr std::string_view prefix = "JSON.parse('";
  constexpr std::string_view suffix = "')";
  std::string expression;
  expression.reserve(text.size() + text.size() / 8 + prefix.size() + suffix.size());
  expression += prefix;
  for (char c : text) {
    if (c == '\'' || c == '\\') expression += '\\';
    expression += c;
  }
  expression += suffix;
  if (expression.size() >= parse_form_limit) return text;
  return expression;
}

std::string reply_script(std::uint64_t id, std::string_view value_text) {
  const std::string n = std::to_string(id);
  std::string script;
  script.reserve(value_text.size() + 256);
  script += "\n    if (window[\"_";
  script += n;
  script += "\"]) {\n      window[\"_";
  script += n;
  script += "\"](";
  script += value_text;
  script += ")\n    } else {\n      console.warn(\"[VELMO] Couldn't find callback id ";
  script += n;
  script +=
      " in window. This happens when the page was reloaded while the host was still "
      "running an asynchronous operation.\")\n    }";
  return script;
}

std::string console_error_script(std::string_view message) {
  return "console.error(" + json_text(std::string(message)) + ")";
}

namespace {

CommandResult result_of(const std::function<CommandResult()>& command) {
  try {
    return command();
  } catch (const std::exception& failure) {
    return Error{failure.what()};
  } catch (...) {
    return Error{"the command failed"};
  }
}

}  // namespace

void run_command(const std::function<CommandResult()>& command,
                 const std::function<void(const CommandResult&)>& answer) noexcept {
  try {
    answer(result_of(command));
  } catch (...) {
    // Nothing is left to answer with.
  }
}

void Responder::operator()(const CommandResult& result) const {
  if (result) {
    sink_(reply_script(callback_, reply_value_text(*result)));
  } else {
    sink_(reply_script(error_, reply_value_text(result.error().message)));
  }
}

}  // namespace ulmix
