/*
 * Turns one word of a benchmark's command line into a Launch, builds and starts its command, and
 * wraps the started program so that its windows can be found and the program ended. The
 * constructor sets exactly one of wine_ and native_: Wine programs go through e2e::Program, others
 * through e2e::ChildProcess. Every member of StartedProgram branches on which of the two is set.
 */
#include "launch.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

namespace bench {

Launch ParseLaunch(std::string_view word) {
  Launch launch;
  // Only a ".exe" suffix selects Wine, and the whole word stays one argument.
  launch.wine = word.ends_with(".exe");
  if (launch.wine) {
    launch.argv.emplace_back(word);
  } else {
    std::istringstream words{std::string(word)};
    for (std::string part; words >> part;) launch.argv.push_back(part);
  }
  // A path is named by its last two parts: the build or revision, the file.
  const std::string first = launch.argv.empty() ? std::string() : launch.argv.front();
  const std::size_t last = first.find_last_of('/');
  // For "/opt/rev1/tintova.exe" the two slashes give "rev1/tintova.exe". A word with no slash,
  // with one slash, or whose only slash leads ("/gpick") is its own label.
  const std::size_t before = last == std::string::npos || last == 0
                                 ? std::string::npos
                                 : first.find_last_of('/', last - 1);
  launch.label = before == std::string::npos ? first : first.substr(before + 1);
  return launch;
}

std::vector<std::string> ProgramsNamed(int argc, char** argv) {
  // argv[0] is the benchmark and argv[1] its count. With argc of 1, std::min keeps the range empty
  // instead of starting it past the end.
  std::vector<std::string> names(argv + std::min(argc, 2), argv + argc);
  if (names.empty()) names.emplace_back("tintova.exe");
  return names;
}

std::vector<std::string> Launch::Command(const std::vector<std::string>& wrapper) const {
  std::vector<std::string> command = wrapper;
  if (wine) {
    command.push_back("wine");
    // The name goes through e2e::WinBuildFile before Wine gets it; argv holds only that name for
    // Wine.
    command.push_back(e2e::WinBuildFile(argv.front()));
  } else {
    command.insert(command.end(), argv.begin(), argv.end());
  }
  return command;
}

e2e::ChildProcess Launch::Start(const std::vector<std::string>& wrapper) const {
  if (wine) return e2e::StartWine(Command(wrapper));
  // The parent's copy is closed once the child has been started. A failed open gives -1, which is
  // passed on as it is and not closed.
  const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
  e2e::ChildProcess process(Command(wrapper), quiet);
  if (quiet >= 0) close(quiet);
  return process;
}

StartedProgram::StartedProgram(e2e::XDesktop& desktop, const Launch& launch) : desktop_(desktop) {
  if (launch.wine) {
    wine_.emplace(desktop, launch.argv.front());
  } else {
    native_.emplace(launch.Start());
  }
}

StartedProgram::~StartedProgram() {
  if (!native_ || !native_->Running()) return;  // e2e::Program closes a Wine program
  try {
    const std::vector<e2e::ClientWindow> windows = Windows();
    // The kill is skipped only when at least one window was asked to close and the process exited
    // within 3 s.
    for (const auto& window : windows) desktop_.RequestClose(window.id);
    // A program without windows of its own to close (a minimal window
    // without _NET_WM_PID) has nothing to save.
    if (!windows.empty() && native_->WaitForExit(std::chrono::seconds(3))) return;
  } catch (...) {
    // The display is gone; the kill below still ends the program.
  }
  // Reached when it had no windows, did not exit in time, or the display failed; the wait reaps
  // it.
  native_->Kill();
  native_->WaitForExit(std::chrono::seconds(10));
}

pid_t StartedProgram::pid() const { return wine_ ? wine_->pid() : native_->pid(); }

// Does nothing for a Wine program. After this kill the destructor finds the program not running
// and skips asking it to close.
void StartedProgram::KillNow() {
  if (!native_) return;
  native_->Kill();
  native_->WaitForExit(std::chrono::seconds(10));
}

bool StartedProgram::Running() { return wine_ ? wine_->Running() : native_->Running(); }

std::vector<e2e::ClientWindow> StartedProgram::Windows() {
  if (wine_) return wine_->Windows();
  std::vector<e2e::ClientWindow> own;
  for (auto& window : desktop_.ClientWindows()) {
    // The property's pid is compared as a long; windows of other processes are skipped.
    if (window.pid == static_cast<long>(native_->pid())) own.push_back(std::move(window));
  }
  return own;
}

std::optional<e2e::ClientWindow> StartedProgram::WaitForWindow(std::string_view title,
                                                               std::chrono::milliseconds timeout) {
  if (wine_) return wine_->WaitForWindow(title, timeout);
  return e2e::WaitForTitledWindow([this] { return Windows(); }, [this] { return Running(); }, title,
                                  timeout);
}

std::optional<e2e::ClientWindow> StartedProgram::WaitForAnyWindow(
    std::chrono::milliseconds timeout) {
  std::optional<e2e::ClientWindow> found;
  // The wait stops once a window is listed or the program has ended. WaitFor's own result is not
  // used, so a timeout and an end without windows both return nothing.
  e2e::WaitFor(
      [&] {
        std::vector<e2e::ClientWindow> windows = Windows();
        if (!windows.empty()) found = std::move(windows.front());
        return found.has_value() || !Running();
      },
      timeout);
  return found;
}

}  // namespace bench
