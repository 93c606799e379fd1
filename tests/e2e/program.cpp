#include "e2e/program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "e2e/wine_reference.h"

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

Pipe MakePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

ExitStatus Decode(int status) {
  if (WIFEXITED(status)) return {true, WEXITSTATUS(status), 0};
  return {false, 0, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

std::string ToLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string BaseName(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Where the output of Wine processes goes: the desktop's log, or nowhere.
// NOTE: Wine's background processes (wineserver, services.exe, explorer.exe) inherit the output
// of the Wine process that starts them and outlive the test; ctest waits until no process holds
// its pipes any more, so no Wine process may have them.
std::string WineLogPath() {
  const char* dir = std::getenv("TINTOVA_DESKTOP_DIR");
  return dir != nullptr && *dir != '\0' ? std::string(dir) + "/wine.log" : std::string("/dev/null");
}

UniqueFd OpenWineLog() {
  const std::string path = WineLogPath();
  UniqueFd log(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
  if (log.get() < 0) log = UniqueFd(open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (log.get() < 0) throw std::runtime_error("cannot open " + path);
  return log;
}

void EndAllWineProcesses() {
  // NOTE: `wineserver -k` ends every process of the prefix in $WINEPREFIX, so a killed program
  // leaves none of its Wine services behind for the next test.
  ChildProcess server = StartWine({"wineserver", "-k"});
  server.WaitForExit(std::chrono::seconds(10));
}

std::uintmax_t WineLogSize() {
  std::error_code failed;
  const auto size = std::filesystem::file_size(WineLogPath(), failed);
  return failed ? 0 : size;
}

// What Wine wrote to its log from `offset` on: its last lines, at most about 1,000 characters.
std::string WineLogSince(std::uintmax_t offset) {
  std::ifstream log(WineLogPath(), std::ios::binary);
  if (!log || !log.seekg(static_cast<std::streamoff>(offset))) return {};
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  constexpr std::size_t kShown = 1000;
  if (text.size() > kShown) text = "..." + text.substr(text.size() - kShown);
  return text;
}

// The native Linux program under test: $TINTOVA_LINUX_PROGRAM.
std::string LinuxProgramPath() {
  const char* path = std::getenv("TINTOVA_LINUX_PROGRAM");
  if (path == nullptr || *path == '\0') {
    throw std::runtime_error("TINTOVA_LINUX_PROGRAM is not set: run the tests through ctest");
  }
  if (access(path, X_OK) != 0) throw std::runtime_error(std::string(path) + " cannot be run");
  return path;
}

// Tintova's command line on the test's route.
std::vector<std::string> TintovaCommand(std::vector<std::string> args) {
  std::vector<std::string> argv =
      UnderWine() ? std::vector<std::string>{"wine", WinBuildFile("tintova.exe")}
                  : std::vector<std::string>{LinuxProgramPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

}  // namespace

Route TestRoute() {
  const char* value = std::getenv("TINTOVA_PROGRAM");
  const std::string_view route = value != nullptr ? value : "";
  if (route.empty() || route == "wine") return Route::kWine;
  if (route == "native") return Route::kNative;
  throw std::runtime_error("TINTOVA_PROGRAM is " + std::string(route) + ", not wine or native");
}

void UniqueFd::Reset() {
  if (fd_ >= 0) close(std::exchange(fd_, -1));
}

ChildProcess StartWine(const std::vector<std::string>& argv, int stdout_fd) {
  const UniqueFd log = OpenWineLog();
  return ChildProcess(argv, stdout_fd >= 0 ? stdout_fd : log.get(), log.get());
}

int TestDpi() {
  static const int dpi = [] {
    const char* value = std::getenv("TINTOVA_TEST_DPI");
    const int parsed = value != nullptr ? std::atoi(value) : 0;
    return parsed > 0 ? parsed : 96;
  }();
  return dpi;
}

int Scaled(int value) { return (value * TestDpi() + 48) / 96; }
Point Scaled(Point p) { return {Scaled(p.x), Scaled(p.y)}; }
Rect Scaled(const Rect& r) {
  const int left = Scaled(r.x);
  const int top = Scaled(r.y);
  return {left, top, Scaled(r.x + r.width) - left, Scaled(r.y + r.height) - top};
}

namespace layout {

// The window's place and its size scale apart: its client area's edges scale from its corner.
Rect Window() { return {Scaled(193), Scaled(105), Scaled(138), Scaled(73)}; }
int LineWidth() { return Scaled(1); }
int Capture() { return Scaled(12); }
int CaptureBefore() { return (Capture() - 1) / 2; }
Rect MagnifierFrame() {
  const Point corner = Scaled(Point{2, 21});
  const int side = kZoom * Capture() + 2 * LineWidth();
  return {corner.x, corner.y, side, side};
}
Rect MagnifierView() {
  const Rect frame = MagnifierFrame();
  const int line = LineWidth();
  return {frame.x + line, frame.y + line, frame.width - 2 * line, frame.height - 2 * line};
}
Rect Swatch() { return Scaled(Rect{53, 21, 23, 23}); }
Rect SwatchInterior() {
  const Rect swatch = Swatch();
  const int line = LineWidth();
  return {swatch.x + line, swatch.y + line, swatch.width - 2 * line, swatch.height - 2 * line};
}
Rect HexButton() { return Scaled(Rect{76, 21, 61, 22}); }
Rect BetweenReadouts() {
  const Rect frame = MagnifierFrame();
  const Rect area = Scaled(Rect{52, 44, 85, 8});
  const int left = std::max(area.x, frame.x + frame.width);
  return {left, area.y, BodyInnerRight() - left, area.height};
}
int BodyInnerRight() { return Scaled(138) - LineWidth(); }
Point PromptCell() { return Scaled(Point{4, 10}); }
Rect OnScreen(const Rect& part) { return part.Offset(Window().Origin()); }
Point OnScreen(Point p) { return p + Window().Origin(); }

}  // namespace layout

ChildProcess::ChildProcess(const std::vector<std::string>& argv, int stdout_fd, int stderr_fd) {
  if (argv.empty()) throw std::invalid_argument("no program to run");
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
  if (pid_ == 0) {
    // Only async-signal-safe calls between fork and exec.
    if (stdout_fd >= 0) dup2(stdout_fd, STDOUT_FILENO);
    if (stderr_fd >= 0) dup2(stderr_fd, STDERR_FILENO);
    execvpe(args[0], args.data(), environ);
    _exit(127);
  }
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), status_(std::move(other.status_)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    ChildProcess ended(std::move(*this));
    pid_ = std::exchange(other.pid_, -1);
    status_ = std::move(other.status_);
  }
  return *this;
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && Running()) {
    Kill();
    WaitForExit(std::chrono::seconds(10));
  }
}

bool ChildProcess::Running() {
  if (pid_ <= 0 || status_) return false;
  int status = 0;
  pid_t result = 0;
  do {
    result = waitpid(pid_, &status, WNOHANG);
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    // Not a status of the program's: the test cannot tell whether it runs.
    throw std::runtime_error(std::string("waitpid failed: ") + std::strerror(errno));
  }
  if (result == pid_) {
    status_ = Decode(status);
    return false;
  }
  return true;
}

std::optional<ExitStatus> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  WaitFor([this] { return !Running(); }, timeout);
  return status_;
}

void ChildProcess::Kill() {
  if (Running()) kill(pid_, SIGKILL);
}

std::string WinBuildFile(std::string_view name) {
  std::string path(name);
  if (!name.starts_with('/')) {
    const char* dir = std::getenv("TINTOVA_WIN_BUILD_DIR");
    if (dir == nullptr || *dir == '\0') {
      throw std::runtime_error("TINTOVA_WIN_BUILD_DIR is not set: run the tests through ctest");
    }
    path = std::string(dir) + "/" + path;
  }
  if (access(path.c_str(), R_OK) != 0) throw std::runtime_error(path + " does not exist");
  return path;
}

// The native program writes into the test's own output, where its faults (a sanitizer's report,
// an X error) show beside the failing check.
Program::Program(XDesktop& desktop, std::vector<std::string> args)
    : desktop_(desktop),
      wine_(UnderWine()),
      instance_(wine_ ? "tintova.exe" : "tintova"),
      argv_(TintovaCommand(std::move(args))),
      process_(Start()) {}

Program::Program(XDesktop& desktop, std::string_view exe_name, std::vector<std::string> args)
    : desktop_(desktop),
      wine_(true),
      instance_(ToLower(BaseName(exe_name))),
      argv_([&] {
        std::vector<std::string> argv{"wine", WinBuildFile(exe_name)};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
      }()),
      process_(Start()) {}

ChildProcess Program::Start() {
  if (!wine_) return ChildProcess(argv_);
  wine_log_start_ = WineLogSize();
  return StartWine(argv_);
}

Program::~Program() {
  if (!process_.Running()) return;
  try {
    for (const auto& window : Windows()) desktop_.RequestClose(window.id);
  } catch (...) {
    // The display is gone; the kill below still ends the program.
  }
  if (process_.WaitForExit(std::chrono::seconds(3))) return;
  process_.Kill();
  process_.WaitForExit(std::chrono::seconds(10));
  if (wine_) EndAllWineProcesses();
}

std::string Program::NoWindowTitled(std::string_view title) {
  std::ostringstream out;
  out << "no window titled " << title << " appeared; the program ";
  if (Running()) {
    out << "runs";
  } else {
    out << "ended (" << WaitForExit(std::chrono::milliseconds(0)).value_or(ExitStatus{}) << ")";
  }
  if (wine_) {
    const std::string said = WineLogSince(wine_log_start_);
    out << (said.empty() ? "; Wine wrote nothing to its log" : "; Wine wrote:\n" + said);
  }
  return out.str();
}

bool Program::Owns(const ClientWindow& window) const {
  // NOTE: Wine and the native program set _NET_WM_PID to the pid of the program's process on
  // their main windows; without it, WM_CLASS names the program.
  if (window.pid) return *window.pid == pid();
  return ToLower(window.instance) == instance_;
}

std::vector<ClientWindow> Program::Windows() {
  std::vector<ClientWindow> own;
  for (auto& window : desktop_.ClientWindows()) {
    if (Owns(window)) own.push_back(std::move(window));
  }
  return own;
}

std::optional<ClientWindow> Program::WaitForWindow(std::string_view title,
                                                   std::chrono::milliseconds timeout) {
  const auto wait = [&] {
    return WaitForTitledWindow([this] { return Windows(); }, [this] { return process_.Running(); },
                               title, timeout);
  };
  const auto started = Clock::now();
  auto window = wait();
  if (window || !EndedByWineAtStart(started)) return window;
  // Said in the test's output, so that a start lost this way stays visible.
  std::cout << "note: " << NoWindowTitled(title) << "\nnote: started again\n";
  started_again_ = true;
  process_ = Start();
  return wait();
}

// NOTE: rarely (three times in some ten thousand starts, each while other Wine prefixes ran on
// the machine), `wine tintova.exe` ended 30 to 80 ms after its start, before the
// program showed any window, with exit status 1 and not a word in Wine's log. 1 is the status
// with which the wineserver ends the processes that it kills. The program itself does not end so:
// a start that fails shows its error box, a window, and waits for it. So a start that ends with
// status 1 within its first second and shows no window is taken for Wine's, and made again once.
bool Program::EndedByWineAtStart(Clock::time_point started) {
  if (!wine_ || started_again_ || process_.Running()) return false;
  const auto status = process_.WaitForExit(std::chrono::milliseconds(0));
  return status && *status == ExitStatus{true, 1, 0} &&
         Clock::now() - started < std::chrono::seconds(1) && Windows().empty();
}

std::optional<ClientWindow> WaitForTitledWindow(
    const std::function<std::vector<ClientWindow>()>& windows, const std::function<bool()>& running,
    std::string_view title, std::chrono::milliseconds timeout) {
  std::optional<ClientWindow> found;
  WaitFor(
      [&] {
        if (!running()) return true;  // no window will come
        for (auto& window : windows()) {
          if (window.name == title) {
            found = std::move(window);
            return true;
          }
        }
        return false;
      },
      timeout);
  return found;
}

std::string NativeHelperPath(std::string_view name) {
  std::error_code failed;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) throw std::runtime_error("cannot tell where the test program lies");
  const std::string path = (self.parent_path() / name).string();
  if (access(path.c_str(), X_OK) != 0) {
    throw std::runtime_error(path + " does not exist: the native helpers come with the X11 build");
  }
  return path;
}

BackgroundHelper::BackgroundHelper(std::string_view name, const std::vector<std::string>& args)
    : process_([&] {
        Pipe output = MakePipe();
        std::vector<std::string> argv{NativeHelperPath(name)};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildProcess helper(argv, output.write.get());
        output_ = std::move(output.read);
        return helper;
      }()) {}

std::optional<std::string> BackgroundHelper::NextLine(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (const auto end = unread_.find('\n'); end != std::string::npos) {
      std::string line = unread_.substr(0, end);
      unread_.erase(0, end + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd ready{output_.get(), POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(std::min<long>(left.count(), 20)));
    if (polled <= 0) continue;
    char buffer[1024];
    const ssize_t count = read(output_.get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return std::nullopt;  // it ended
    unread_.append(buffer, static_cast<std::size_t>(count));
  }
}

std::string RunHelper(std::string_view name, const std::vector<std::string>& args,
                      std::chrono::milliseconds timeout) {
  Pipe output = MakePipe();
  const bool wine = UnderWine();
  const std::string exe_name = wine ? std::string(name) + ".exe" : std::string(name);
  std::vector<std::string> argv = wine ? std::vector<std::string>{"wine", WinBuildFile(exe_name)}
                                       : std::vector<std::string>{NativeHelperPath(name)};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProcess helper =
      wine ? StartWine(argv, output.write.get()) : ChildProcess(argv, output.write.get());
  output.write.Reset();

  // NOTE: Wine services that the helper starts inherit its output too, so the pipe may stay
  // open after the helper ends: read until the helper has exited and the pipe holds nothing
  // more, not until the end of the file.
  std::string text;
  const auto deadline = Clock::now() + timeout;
  for (bool ended = false;;) {
    if (Clock::now() > deadline) {
      throw std::runtime_error(std::string(exe_name) + " did not finish in time");
    }
    pollfd ready{output.read.get(), POLLIN, 0};
    const int polled = poll(&ready, 1, ended ? 0 : 20);
    if (polled < 0 && errno == EINTR) continue;
    if (polled > 0) {
      char buffer[4096];
      const ssize_t count = read(output.read.get(), buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      text.append(buffer, static_cast<std::size_t>(count));
      continue;
    }
    if (ended) break;
    ended = !helper.Running();
  }
  const auto status = helper.WaitForExit(
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
  if (!status) throw std::runtime_error(std::string(exe_name) + " did not finish in time");
  if (*status != kExitedWithZero) {
    std::ostringstream message;
    message << exe_name << " failed: " << *status;
    throw std::runtime_error(message.str());
  }
  return text;
}

Pixel SystemColors::Of(int index) const {
  const auto found = colors_.find(index);
  if (found == colors_.end()) {
    throw std::out_of_range("syscolors did not report colour " + std::to_string(index));
  }
  return found->second;
}

const SystemColors& ProgramSystemColors() {
  static const SystemColors colors = [] {
    std::map<int, Pixel> read;
    if (!UnderWine()) {
      for (const auto& colour : wine_reference::kColours) read[colour.index] = colour.rgb;
      return SystemColors(std::move(read));
    }
    std::istringstream lines(RunHelper("syscolors"));
    int index = 0;
    std::string hex;
    while (lines >> index >> hex) read[index] = static_cast<Pixel>(std::stoul(hex, nullptr, 16));
    return SystemColors(std::move(read));
  }();
  return colors;
}

}  // namespace e2e
