#pragma once
// The process's logging facade. The host installs no sink and never raises
// the maximum level from off, so a report is neither formatted nor written:
// components still say what they would log, at the level they would log it.

#include <string_view>

namespace ulmix {

enum class ReportLevel { error, warn, info, debug, trace };

inline void report(ReportLevel /*level*/, std::string_view /*text*/) {}

}  // namespace ulmix
