#pragma once
// The one writer of the host's standard-error lines (the fatal messages and
// the reports of a thread or a record that fails alone). Each line goes out
// in one write call, so that lines from several threads never interleave.
// A write that the stream refuses is given up: there is nowhere left to say
// so.

#include <string_view>

namespace ulmix {

// A line that already ends with "\n".
void write_stderr(std::string_view complete_line) noexcept;

// "message\n".
void write_stderr_line(std::string_view message) noexcept;

// "message: description\n".
void write_stderr_line(std::string_view message, std::string_view description) noexcept;

}  // namespace ulmix
