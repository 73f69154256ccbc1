/*
 * Turns command results into reply scripts for the page. ValueText lays a JSON value out as
 * finished text plus pointers to byte arrays, counting the exact output size and the quotes and
 * backslashes it holds. ReplyValue uses those counts to choose between writing the value as it is
 * and writing it inside JSON.parse('...'). script_around reserves the whole script once and has
 * the value written straight into it. run_command and Responder turn a command's outcome, a thrown
 * exception included, into one such script for the sink.
 */
#include "core/bridge/bridge_reply.h"

#include <algorithm>
#include <array>
#include <exception>
#include <utility>
#include <variant>
#include <vector>

namespace ulmix {
namespace {

using nlohmann::json;

// Compact text with non-ASCII characters kept as UTF-8; invalid UTF-8 is replaced instead of
// making dump throw.
std::string dumped(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Walks arrays and objects recursively; iterating an object visits its values, so a binary value
// at any depth counts.
bool holds_bytes(const json& value) {
  if (value.is_binary()) return true;
  if (!value.is_structured()) return false;
  for (const json& item : value) {
    if (holds_bytes(item)) return true;
  }
  return false;
}

// The decimal text of each byte value.
struct ByteText {
  std::array<char, 3> digits{};
  std::size_t length = 0;
};

// Built at compile time: 7 becomes "7" (length 1), 42 becomes "42" and 255 becomes "255" (length
// 3).
constexpr std::array<ByteText, 256> byte_texts = [] {
  std::array<ByteText, 256> texts{};
  for (std::size_t byte = 0; byte < texts.size(); ++byte) {
    ByteText& text = texts[byte];
    if (byte >= 100) text.digits[text.length++] = static_cast<char>('0' + byte / 100);
    if (byte >= 10) text.digits[text.length++] = static_cast<char>('0' + byte / 10 % 10);
    text.digits[text.length++] = static_cast<char>('0' + byte % 10);
  }
  return texts;
}();

using Bytes = json::binary_t;

// The text with a backslash before every single quote and backslash.
void append_quoted(std::string& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    // When the text holds no quote or backslash, find_first_of gives npos, and min clamps it to
    // the end. For "a'b" this appends a, then \', then b.
    const std::size_t special = std::min(text.find_first_of("'\\", at), text.size());
    out.append(text.substr(at, special - at));
    if (special == text.size()) break;
    out += '\\';
    out += text[special];
    at = special + 1;
  }
}

// A value's JSON text laid out before it is written: each part without
// bytes as its finished text, each byte array as the bytes themselves, so
// that the whole text can be written once into room made for it first.
class ValueText {
 public:
  explicit ValueText(const json& value) { add(value); }

  std::size_t size() const { return size_; }
  // The size with a backslash before every single quote and backslash.
  std::size_t quoted_size() const { return size_ + escapes_; }

  void write(std::string& out, bool quoted) const {
    for (const auto& piece : pieces_) {
      if (const auto* text = std::get_if<std::string>(&piece)) {
        if (quoted) {
          append_quoted(out, *text);
        } else {
          out += *text;
        }
      } else {
        write_bytes(out, *std::get<const Bytes*>(piece));
      }
    }
  }

 private:
  void add(const json& value) {
    // A subtree without bytes is dumped whole in one call; only containers that hold bytes are
    // walked piece by piece.
    if (!holds_bytes(value)) {
      add_text(dumped(value));
    } else if (value.is_binary()) {
      add_bytes(value.get_binary());
    } else if (value.is_array()) {
      add_text("[");
      bool first = true;
      for (const json& item : value) {
        if (!std::exchange(first, false)) add_text(",");
        add(item);
      }
      add_text("]");
    } else {
      add_text("{");
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        if (!std::exchange(first, false)) add_text(",");
        // Keys are dumped as JSON strings, so they get their quotes and escapes exactly as dump
        // would write them.
        add_text(dumped(json(key)) + ":");
        add(item);
      }
      add_text("}");
    }
  }

  void add_text(std::string text) {
    size_ += text.size();
    for (char c : text) escapes_ += c == '\'' || c == '\\';
    // Consecutive texts are merged, so each byte array lies between at most two text pieces.
    if (pieces_.empty() || !std::holds_alternative<std::string>(pieces_.back())) {
      pieces_.emplace_back(std::move(text));
    } else {
      std::get<std::string>(pieces_.back()) += text;
    }
  }

  void add_bytes(const Bytes& bytes) {
    pieces_.emplace_back(&bytes);
    // Two brackets, one comma between each pair of bytes, plus the digits. For {7, 42, 255} that
    // is 2 + 2 + 1 + 2 + 3 = 10, the length of "[7,42,255]". Digits never need escaping, so
    // escapes_ is unchanged.
    size_ += 2 + (bytes.empty() ? 0 : bytes.size() - 1);
    for (std::uint8_t byte : bytes) size_ += byte_texts[byte].length;
  }

  static void write_bytes(std::string& out, const Bytes& bytes) {
    out += '[';
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i > 0) out += ',';
      const ByteText& text = byte_texts[bytes[i]];
      out.append(text.digits.data(), text.length);
    }
    out += ']';
  }

  // The byte pointers point into the value given to the constructor, which must outlive this
  // object.
  std::vector<std::variant<std::string, const Bytes*>> pieces_;
  std::size_t size_ = 0;
  std::size_t escapes_ = 0;
};

constexpr std::string_view parse_prefix = "JSON.parse('";
constexpr std::string_view parse_suffix = "')";

// How a value is written into a reply: as its JSON text, or for a long
// object or array as `JSON.parse('...')` of it.
class ReplyValue {
 public:
  ReplyValue(const json& value, std::size_t parse_form_limit) : text_(value) {
    const bool container = value.is_structured() || value.is_binary();
    // For example, a 20000-byte array holding 10 quotes becomes 12 + 20010 + 2 = 20024 bytes in
    // parse form. Scalars, texts up to the literal limit, and anything whose quoted form would
    // reach the limit are written as they are.
    parse_form_ = container && text_.size() > reply_literal_limit &&
                  parse_prefix.size() + text_.quoted_size() + parse_suffix.size() < parse_form_limit;
  }

  std::size_t size() const {
    return parse_form_ ? parse_prefix.size() + text_.quoted_size() + parse_suffix.size() : text_.size();
  }

  void write(std::string& out) const {
    if (parse_form_) out += parse_prefix;
    text_.write(out, parse_form_);
    if (parse_form_) out += parse_suffix;
  }

 private:
  ValueText text_;
  bool parse_form_ = false;
};

// The reply script around a value of `value_size` bytes that `write_value`
// appends, made in one piece.
template <typename WriteValue>
std::string script_around(std::uint64_t id, std::size_t value_size, const WriteValue& write_value) {
  const std::string n = std::to_string(id);
  constexpr std::string_view call = "\n    if (window[\"_";
  constexpr std::string_view found = "\"]) {\n      window[\"_";
  constexpr std::string_view open = "\"](";
  constexpr std::string_view warn = ")\n    } else {\n      console.warn(\"[VELMO] Couldn't find callback id ";
  constexpr std::string_view reason =
      " in window. This happens when the page was reloaded while the host was still "
      "running an asynchronous operation.\")\n    }";
  std::string script;
  // The id appears three times. value_size is the exact size the writer appends, so building the
  // script never reallocates.
  script.reserve(call.size() + found.size() + open.size() + warn.size() + reason.size() + 3 * n.size() +
                 value_size);
  script += call;
  script += n;
  script += found;
  script += n;
  script += open;
  write_value(script);
  script += warn;
  script += n;
  script += reason;
  return script;
}

}  // namespace

std::string json_text(const json& value) {
  // Without bytes, a plain dump gives the same text without the piece layout.
  if (!holds_bytes(value)) return dumped(value);
  ValueText text(value);
  std::string out;
  out.reserve(text.size());
  text.write(out, false);
  return out;
}

std::string reply_value_text(const json& value, std::size_t parse_form_limit) {
  ReplyValue reply(value, parse_form_limit);
  std::string out;
  out.reserve(reply.size());
  reply.write(out);
  return out;
}

std::string reply_script(std::uint64_t id, std::string_view value_text) {
  return script_around(id, value_text.size(), [value_text](std::string& out) { out += value_text; });
}

std::string reply_script_for(std::uint64_t id, const json& value, std::size_t parse_form_limit) {
  // Most answers are a text, a number or nothing: their JSON text as it is.
  if (!value.is_structured() && !value.is_binary()) return reply_script(id, dumped(value));
  // The ValueText inside reply points into value, which lives until the script is built.
  ReplyValue reply(value, parse_form_limit);
  return script_around(id, reply.size(), [&reply](std::string& out) { reply.write(out); });
}

std::string console_error_script(std::string_view message) {
  return "console.error(" + json_text(std::string(message)) + ")";
}

namespace {

CommandResult result_of(const std::function<CommandResult()>& command) {
  try {
    // Any exception becomes the command's failure: its what() text, or a fixed text when it is not
    // a std::exception.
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
  // answer is called once, with either the result or the failure; an exception it throws is
  // swallowed here.
  try {
    answer(result_of(command));
  } catch (...) {
    // Nothing is left to answer with.
  }
}

void Responder::operator()(const CommandResult& result) const {
  if (result) {
    sink_(reply_script_for(callback_, *result));
  } else {
    // The failure's message is sent as a JSON string to the error id, never to the success id.
    sink_(reply_script_for(error_, json(result.error().message)));
  }
}

}  // namespace ulmix
