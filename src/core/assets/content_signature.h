#pragma once
// Content types from the leading bytes of a body: the published magic numbers
// of program, book, image, video, audio, font, document, archive, other binary
// and text formats, tried in that order.

#include <optional>
#include <string_view>

namespace ulmix {

// The media type of the first signature whose test holds for `body`; nothing
// when none does (an empty body matches none).
std::optional<std::string_view> detect_content_signature(std::string_view body);

}  // namespace ulmix
