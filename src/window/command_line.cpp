/*
 * Turns the program's arguments into a request and answers the ones that need no display.
 * ParseCommandLine looks only at the first argument; AnswerCommandLine switches on its result,
 * returns no status for a plain run, and otherwise prints the version or usage to the given stream
 * and returns the exit status. Written turns any failed write into status 1.
 */
#include "window/command_line.h"

#include "tintova_version.h"

namespace tintova {
namespace {

// Differs from both success (0) and kUsageError (2), so a failed write is told apart from a
// refused option.
constexpr int kWriteFailed = 1;

constexpr char kUsage[] =
    "Usage: tintova [--help | --version]\n"
    "\n"
    "A tiny screen colour picker. Press any mouse button on the swatch and\n"
    "drag: the magnifier, the swatch and the values follow the pointer anywhere\n"
    "on the screen, and the pointer jumps back on release. A press in the\n"
    "magnifier picks the pixel under the pointer. A click on the hex value\n"
    "copies #RRGGBB to the clipboard.\n"
    "\n"
    "Environment:\n"
    "  WAYLAND_DISPLAY   the Wayland compositor to show the window on and read;\n"
    "                    used where it offers a layer shell, screen copies and a\n"
    "                    virtual pointer (sway, wlroots), else X11\n"
    "  DISPLAY           the X display to show the window on and read\n"
    "  TINTOVA_BACKEND   x11 or wayland: that backend, whatever the others say\n"
    "\n"
    "On X11 the display scale comes from the X resource Xft.dpi (96 is 100 %,\n"
    "192 is 200 %), as the desktop sets it; on Wayland from the output's scale.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this usage and exit\n"
    "      --version  print the version and exit\n";

// The status after an answer: a failure where it could not be written (a
// full disk, a closed pipe), as other programs report it.
int Written(std::FILE* stream, int status) {
  // The flush comes first so that buffered text reaches the stream and any failure shows in
  // ferror; help written to a closed pipe gives 1, not 0.
  return std::fflush(stream) == 0 && !std::ferror(stream) ? status : kWriteFailed;
}

}  // namespace

Request ParseCommandLine(std::span<const std::string_view> arguments) {
  // An empty span is a plain run, so the kUnknown path below always has a first argument.
  if (arguments.empty()) return Request::kRun;
  const std::string_view first = arguments.front();
  // Matches are exact and case-sensitive: "--HELP" or "-v" are unknown, while "--help extra" still
  // asks for help.
  if (first == "--help" || first == "-h") return Request::kHelp;
  if (first == "--version") return Request::kVersion;
  return Request::kUnknown;
}

std::optional<int> AnswerCommandLine(std::span<const std::string_view> arguments, std::FILE* out,
                                     std::FILE* err) {
  switch (ParseCommandLine(arguments)) {
    case Request::kRun:
      return std::nullopt;
    case Request::kHelp:
      std::fputs(kUsage, out);
      return Written(out, 0);
    case Request::kVersion:
      std::fputs("tintova " TINTOVA_VERSION "\n", out);
      return Written(out, 0);
    case Request::kUnknown:
      break;
  }
  const std::string_view unknown = arguments.front();
  // %.*s with the size, because a string_view need not end in a null character.
  std::fprintf(err, "tintova: unknown option '%.*s'\n\n%s", static_cast<int>(unknown.size()),
               unknown.data(), kUsage);
  return Written(err, kUsageError);
}

}  // namespace tintova
