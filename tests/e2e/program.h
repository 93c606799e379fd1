// Running the programs of the end-to-end tests: Tintova itself on the test's route (the Windows
// exe under Wine, or the native Linux program), Win32 programs of the mingw build under Wine, and
// the small helpers that report what only the program's own system can tell.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/x_desktop.h"

namespace e2e {

// Which build of Tintova the tests run, from $TINTOVA_PROGRAM: "wine" (the default) runs
// tintova.exe of the mingw build under Wine, "native" runs the Linux program named by
// $TINTOVA_LINUX_PROGRAM. Checks that only one system has skip on the other, saying why.
enum class Route { kWine, kNative };
Route TestRoute();  // throws for a value it does not know
inline bool UnderWine() { return TestRoute() == Route::kWine; }

// The display scale of the test desktop (the Wine prefix's, or Xft.dpi for the native program):
// $TINTOVA_TEST_DPI, 96 when unset. Tintova lays itself
// out in pixels of a 96-DPI screen and scales each edge to the screen's DPI, rounded half up.
int TestDpi();
// A coordinate of the 96-DPI layout at the test scale, and a rectangle with each edge scaled.
int Scaled(int value);
Point Scaled(Point p);
Rect Scaled(const Rect& r);

// Where Tintova's parts are at the test scale, in pixels of its window's client area (the window
// has no frame).
namespace layout {
Rect Window();  // on the screen: (193, 105) and 138 x 73 at 96 DPI
// The width of bevel and frame lines: one layout pixel.
int LineWidth();
// The magnifier shows a square of N x N screen pixels around the sampled one, each as a 4x4
// block, in a frame one line wide around it; the sampled pixel is the (c + 1)-th from the left
// and from the top. N is 12 scaled and rounded; c = (N - 1) / 2 (5 at 96 DPI, 11 at 192).
inline constexpr int kZoom = 4;
int Capture();        // N
int CaptureBefore();  // c
Rect MagnifierFrame();
Rect MagnifierView();
Rect Swatch();
Rect SwatchInterior();
// The button that shows the hex readout and copies it.
Rect HexButton();
// The part of the readout holder between the hex button and the decimal label, where the body
// panel's own caption would show if it were drawn (left of it, the magnifier frame's edge).
Rect BetweenReadouts();
// Where the body's right bevel line begins; the title row's buttons end there too.
int BodyInnerRight();
// Where the start-up prompt's first character cell begins, in view pixels.
Point PromptCell();

// A part of the window in screen coordinates.
Rect OnScreen(const Rect& part);
Point OnScreen(Point p);
}  // namespace layout

// A file descriptor that this object owns.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }
  int get() const { return fd_; }
  void Reset();

 private:
  int fd_;
};

// How a process ended.
struct ExitStatus {
  bool exited = false;  // by exit(): `code` holds the status; else killed by `signal`
  int code = 0;
  int signal = 0;
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
  friend std::ostream& operator<<(std::ostream& out, const ExitStatus& s) {
    return s.exited ? out << "exit status " << s.code : out << "killed by signal " << s.signal;
  }
};
inline constexpr ExitStatus kExitedWithZero{true, 0, 0};

// A child process that this object owns: it is killed and reaped at the latest when the
// object goes. Move-only.
class ChildProcess {
 public:
  // Runs argv[0] (searched on PATH) with this process's environment and the given standard
  // output and error (-1 keeps this process's).
  explicit ChildProcess(const std::vector<std::string>& argv, int stdout_fd = -1,
                        int stderr_fd = -1);
  ChildProcess(ChildProcess&& other) noexcept;
  // Ends the process owned so far, as the destructor does, and takes `other`'s.
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }
  bool Running();
  // The exit status once the process has ended, or nothing after `timeout`.
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds timeout);
  void Kill();

 private:
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
};

// The path of a file in the mingw build folder ($TINTOVA_WIN_BUILD_DIR), or `name` itself when
// it is an absolute path.
std::string WinBuildFile(std::string_view name);

// Runs a process of the test prefix (`wine`, `wineserver`, or a program that runs one) with its
// output in the desktop fixture's Wine log, or on `stdout_fd` when given. NOTE: Wine services
// that it starts inherit its output and outlive it: they must hold no pipe of ours.
ChildProcess StartWine(const std::vector<std::string>& argv, int stdout_fd = -1);

// A program on the test display: Tintova on the test's route, or a Win32 program of the mingw
// build under `wine`, which runs the program in its own process and passes its exit status
// through. At the end the program is asked to close as a user would; only if it stays is it
// killed (under Wine together with the prefix's wineserver).
class Program {
 public:
  // Tintova, as the test's route runs it.
  explicit Program(XDesktop& desktop, std::vector<std::string> args = {});
  // A Win32 program of the mingw build under Wine, whatever the route.
  Program(XDesktop& desktop, std::string_view exe_name, std::vector<std::string> args = {});
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program();

  pid_t pid() const { return process_.pid(); }
  bool Running() { return process_.Running(); }
  bool Owns(const ClientWindow& window) const;
  // Its windows among those the window manager lists.
  std::vector<ClientWindow> Windows();
  // Polls until one of its windows with this title is listed. A start that Wine ends before the
  // program shows any window is made again, once (see program.cpp).
  std::optional<ClientWindow> WaitForWindow(
      std::string_view title, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  std::optional<ExitStatus> WaitForExit(
      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return process_.WaitForExit(timeout);
  }
  // "no window titled ... appeared", whether the program still runs or how it ended, and what
  // Wine wrote since the start.
  std::string NoWindowTitled(std::string_view title);

 private:
  ChildProcess Start();
  bool EndedByWineAtStart(std::chrono::steady_clock::time_point started);

  XDesktop& desktop_;
  bool wine_;
  std::string instance_;  // the WM_CLASS instance of its windows, in lower case
  std::vector<std::string> argv_;
  std::uintmax_t wine_log_start_ = 0;  // where this start's part of the Wine log begins
  bool started_again_ = false;
  ChildProcess process_;
};

// Polls until `windows` lists one with this title; stops early once `running` says the program
// has ended, as no window will come then.
std::optional<ClientWindow> WaitForTitledWindow(
    const std::function<std::vector<ClientWindow>()>& windows, const std::function<bool()>& running,
    std::string_view title, std::chrono::milliseconds timeout);

// Runs a helper of the test's route and returns what it printed on its standard output: under
// Wine `name`.exe of the mingw build, natively the program `name` beside the test program. Throws
// when it cannot be run, fails or does not finish within `timeout`.
std::string RunHelper(std::string_view name, const std::vector<std::string>& args = {},
                      std::chrono::milliseconds timeout = std::chrono::seconds(60));

// The path of a native helper program: it lies beside the test program.
std::string NativeHelperPath(std::string_view name);

// A native helper that runs beside the test and reports on its standard output, one line at a
// time; it is killed when this object goes.
class BackgroundHelper {
 public:
  explicit BackgroundHelper(std::string_view name, const std::vector<std::string>& args = {});
  // Polls, for at most `timeout`, for the next line that it printed (without the line break);
  // nothing when none came.
  std::optional<std::string> NextLine(std::chrono::milliseconds timeout);
  bool Running() { return process_.Running(); }

 private:
  UniqueFd output_;
  ChildProcess process_;
  std::string unread_;  // printed, not yet taken as a line
};

// System colour indexes, as GetSysColor numbers them (the ones syscolors.exe reports).
namespace syscolor {
inline constexpr int kActiveCaption = 2;
inline constexpr int kInactiveCaption = 3;
inline constexpr int kWindowText = 8;
inline constexpr int kCaptionText = 9;
inline constexpr int kBtnFace = 15;
inline constexpr int kBtnShadow = 16;
inline constexpr int kInactiveCaptionText = 19;
inline constexpr int kBtnHighlight = 20;
}  // namespace syscolor

// The system colours that Tintova should draw with on the test's route: under Wine the prefix's,
// as syscolors.exe reports them; for the native program the colours a fresh prefix has
// (wine_reference.h), which it is to show as Wine does, and not its own palette.
class SystemColors {
 public:
  explicit SystemColors(std::map<int, Pixel> colors) : colors_(std::move(colors)) {}
  Pixel Of(int index) const;  // throws for an index it was not given

 private:
  std::map<int, Pixel> colors_;
};

// Asks syscolors.exe once per test run under Wine.
const SystemColors& ProgramSystemColors();

}  // namespace e2e
