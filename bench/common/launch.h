// The programs the X benchmarks start and compare on one X display, each
// named by one word on their command lines: a name ending in ".exe" is a
// program of the mingw build run under Wine (tintova.exe, a baseline of
// another revision); any other word is a command run as it is, its words
// split at spaces (the native tintova, a minimal window, gpick).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/program.h"
#include "e2e/x_desktop.h"

namespace bench {

struct Launch {
  std::string label;  // its first word, of a path the last folder and the file
  bool wine = false;
  std::vector<std::string> argv;  // the exe's name for Wine, else the command's words

  // The whole command: `wine` and the exe's path for Wine, preceded by
  // `wrapper` (a proxy that runs the program, for instance).
  std::vector<std::string> Command(const std::vector<std::string>& wrapper = {}) const;
  // Runs Command(wrapper): Wine's with their output in the desktop's Wine
  // log, others with their standard output discarded.
  e2e::ChildProcess Start(const std::vector<std::string>& wrapper = {}) const;
};

Launch ParseLaunch(std::string_view word);

// The programs a benchmark's command line names after its count (argv[2]
// on); tintova.exe when it names none.
std::vector<std::string> ProgramsNamed(int argc, char** argv);

// A started program, asked to close as a user would (WM_DELETE_WINDOW to
// each of its windows) when this object goes, and killed when it stays.
class StartedProgram {
 public:
  StartedProgram(e2e::XDesktop& desktop, const Launch& launch);
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;
  ~StartedProgram();

  pid_t pid() const;
  bool Running();
  // Kills a native program at once, without asking, and reaps it (its
  // resource use then counts among this process's children's).
  void KillNow();
  // Its windows among those the window manager lists (by _NET_WM_PID).
  std::vector<e2e::ClientWindow> Windows();
  // Polls until one of its windows with this title is listed.
  std::optional<e2e::ClientWindow> WaitForWindow(
      std::string_view title, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Polls until any window of its own is listed (the first listed), or it ends.
  std::optional<e2e::ClientWindow> WaitForAnyWindow(
      std::chrono::milliseconds timeout = std::chrono::seconds(20));

 private:
  e2e::XDesktop& desktop_;
  // NOTE: e2e::Program ends a Wine program that stays together with its
  // prefix's processes; an ordinary process is simply killed.
  std::optional<e2e::Program> wine_;
  std::optional<e2e::ChildProcess> native_;
};

}  // namespace bench
