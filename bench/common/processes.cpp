#include "processes.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string_view>

namespace bench {
namespace {

// Fields of /proc/PID/stat after the command's closing bracket, the first
// of them field 3.
std::istringstream StatFields(const std::string& pid) {
  const std::string stat = ReadProcFile(pid, "stat");
  return std::istringstream(stat.substr(std::min(stat.rfind(')') + 2, stat.size())));
}

}  // namespace

std::string ReadProcFile(const std::string& pid, const char* file) {
  std::ifstream in("/proc/" + pid + "/" + file, std::ios::binary);
  // NOTE: a process that ends while its file is read fails the read (ESRCH),
  // which libstdc++ throws from the stream buffer: it is then a process gone.
  try {
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  } catch (const std::exception&) {
    return {};
  }
}

bool ListHolds(const std::string& list, const std::string& item) {
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = std::min(list.find('\0', at), list.size());
    if (list.compare(at, end - at, item) == 0) return true;
    at = end + 1;
  }
  return false;
}

bool AnyProcess(
    const std::function<bool(const std::string& pid, const std::string& command)>& visit) {
  const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  if (!proc) return false;
  while (const dirent* entry = readdir(proc.get())) {
    const std::string pid = entry->d_name;
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (visit(pid, ReadProcFile(pid, "cmdline"))) return true;
  }
  return false;
}

bool IsDisplayServer(const std::string& command) {
  const char* display = std::getenv("DISPLAY");
  return command.rfind("Xvfb", 0) == 0 && display != nullptr && ListHolds(command, display);
}

bool InWinePrefix(const std::string& pid) {
  const char* prefix = std::getenv("WINEPREFIX");
  if (prefix == nullptr) return false;
  // NOTE: whatever runs beside the prefix (the X server, the window manager,
  // the benchmark itself) may carry WINEPREFIX in its environment too; Wine's
  // own processes run Wine's binaries (wine64, wineserver64).
  char exe[4096];
  const ssize_t length = readlink(("/proc/" + pid + "/exe").c_str(), exe, sizeof exe - 1);
  if (length <= 0 || std::string_view(exe, static_cast<std::size_t>(length)).find("/wine") ==
                         std::string_view::npos) {
    return false;
  }
  return ListHolds(ReadProcFile(pid, "environ"), std::string("WINEPREFIX=") + prefix);
}

std::string ParentOf(const std::string& pid) {
  std::istringstream fields = StatFields(pid);
  std::string state;
  std::string parent;
  return fields >> state >> parent ? parent : std::string();
}

long long CpuTicks(const std::string& pid) {
  // Fields 14 and 15.
  std::istringstream fields = StatFields(pid);
  std::string field;
  for (int i = 3; i < 14 && fields >> field; ++i) {
  }
  long long user = 0;
  long long system = 0;
  return fields >> user >> system ? user + system : 0;
}

ProcessMemory ReadMemory(const std::string& pid) {
  std::istringstream rollup(ReadProcFile(pid, "smaps_rollup"));
  ProcessMemory memory;
  std::string name;
  long value = 0;
  std::string line;
  while (rollup >> name) {
    if (name == "Rss:" && rollup >> value) memory.rss_kb = value;
    if (name == "Pss:" && rollup >> value) memory.pss_kb = value;
    std::getline(rollup, line);
  }
  return memory;
}

}  // namespace bench
