// The native program's command line: --help and --version answered without
// a display, anything else refused with the usage. The Windows program reads
// no command line.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

namespace tintova {

// The exit status after a command line that the program does not take.
inline constexpr int kUsageError = 2;

enum class Request { kRun, kHelp, kVersion, kUnknown };

// What the arguments (those after the program's name) ask for. The first
// argument decides, as with programs that end at --help or --version before
// they look further.
Request ParseCommandLine(std::span<const std::string_view> arguments);

// Answers a command line that asks for something other than running: the
// usage or the version on `out`, or the usage on `err` after an argument
// that it does not take. Returns the exit status then, nothing to run.
std::optional<int> AnswerCommandLine(std::span<const std::string_view> arguments, std::FILE* out,
                                     std::FILE* err);

}  // namespace tintova
