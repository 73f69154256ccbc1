// libFuzzer target: arbitrary bytes as what one connection receives, read
// once whole and once in pieces of a size taken from the first byte. Neither
// may crash, and both must read the same requests.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/http/http_body.h"
#include "core/http/http_head_parser.h"
#include "core/http/http_response.h"
#include "core/http/http_target.h"

namespace {

using namespace ulmix;

// Every complete head in `stream`, as text, with what the server derives from
// it; bodies are skipped as the connection thread skips them.
std::vector<std::string> read_all(std::string_view stream, std::size_t piece) {
  HeadLimits limits{.max_line = 512, .max_head = 2048, .max_header_lines = 16};
  HeadParser parser(limits);
  std::vector<std::string> seen;
  std::size_t offset = 0;
  while (true) {
    HeadParser::State state = parser.advance();
    while (state == HeadParser::State::incomplete && offset < stream.size()) {
      std::size_t take = std::min(piece, stream.size() - offset);
      parser.buffer().append(stream.substr(offset, take));
      offset += take;
      state = parser.advance();
    }
    if (state != HeadParser::State::complete) {
      seen.push_back(state == HeadParser::State::broken ? "broken" : "incomplete");
      return seen;
    }
    const RequestHead& head = parser.head();
    std::string record = std::to_string(static_cast<int>(parser.verdict()));
    record += '|';
    record += head.method;
    record += '|';
    record += request_path(head.target);
    record += '|';
    record += std::to_string(keeps_connection_open(head.version, head.field_list("Connection")));
    if (auto te = head.field_list("TE")) {
      auto preference = te_preference(*te);
      record += preference ? std::to_string(static_cast<int>(*preference)) : "-";
    }
    auto framing = body_framing(head);
    seen.push_back(record);
    parser.consume();
    if (!framing) return seen;
    BodySkipper skipper(*framing);
    while (true) {
      std::string& buffer = parser.buffer();
      buffer.erase(0, skipper.feed(buffer));
      if (skipper.state() != BodySkipper::State::more || offset >= stream.size()) break;
      std::size_t take = std::min(piece, stream.size() - offset);
      buffer.append(stream.substr(offset, take));
      offset += take;
    }
    if (skipper.state() != BodySkipper::State::done) {
      seen.push_back("body ends");
      return seen;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = data[0] % 17 + 1;
  std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (read_all(stream, stream.size() + 1) != read_all(stream, piece)) __builtin_trap();
  return 0;
}
