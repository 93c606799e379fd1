#include "wine_desktop.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace bench {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A NUL-separated list (a command line, an environment) holds `item`.
bool Holds(const std::string& list, const std::string& item) {
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = std::min(list.find('\0', at), list.size());
    if (list.compare(at, end - at, item) == 0) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

bool WineDesktopRunning() {
  const char* prefix = std::getenv("WINEPREFIX");
  if (prefix == nullptr) return false;
  const std::string wanted = std::string("WINEPREFIX=") + prefix;
  const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  if (!proc) return false;
  while (const dirent* entry = readdir(proc.get())) {
    const std::string name = entry->d_name;
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string command = ReadAll("/proc/" + name + "/cmdline");
    if (command.find("explorer.exe") == std::string::npos || !Holds(command, "/desktop")) continue;
    // Other prefixes on this machine have desktop processes of their own.
    if (Holds(ReadAll("/proc/" + name + "/environ"), wanted)) return true;
  }
  return false;
}

bool WaitForWineDesktopEnd(std::chrono::milliseconds timeout) {
  return e2e::WaitFor([] { return !WineDesktopRunning(); }, timeout);
}

WineDesktopKeeper::WineDesktopKeeper(std::chrono::seconds lifetime) {
  // NOTE: a program that connects while the desktop process is ending keeps
  // nothing alive: the process ends all the same and no new one comes for
  // it. Start on a desktop without one.
  if (!WaitForWineDesktopEnd()) throw std::runtime_error("the desktop process does not end");
  // NOTE: the desktop process that the keeper starts inherits its output and
  // outlives it: it gets none of ours.
  const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
  process_ = std::make_unique<e2e::ChildProcess>(
      std::vector<std::string>{"wine", e2e::WinBuildFile("desktop_keeper.exe"),
                               std::to_string(lifetime.count())},
      quiet, quiet);
  if (quiet >= 0) close(quiet);
  if (!e2e::WaitFor(WineDesktopRunning)) {
    throw std::runtime_error("desktop_keeper.exe started no desktop process");
  }
}

WineDesktopKeeper::~WineDesktopKeeper() {
  // It has nothing to save; a kill is as good as its own end.
  process_->Kill();
  process_->WaitForExit(std::chrono::seconds(5));
}

}  // namespace bench
