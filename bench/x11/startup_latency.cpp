// Start to first paint under Wine: the time from starting `wine EXE` until
// the swatch's red pixels show on the X screen, for tintova.exe and for
// minimal_window.exe (one window where Tintova's is, painted red) and for
// minimal_manifest.exe (the same with Tintova's manifest), with the
// same harness and a running wineserver, in the two states a start meets:
//
// - warm: Wine's desktop process (explorer.exe /desktop) runs, kept alive
//   by desktop_keeper.exe, as when another Wine program is open or one
//   closed less than a second ago;
// - cold: the desktop process has ended (polled for before each start, at
//   most 10 s), as for a start after a pause; the start brings it up.
//
// In each state runs alternate between the three programs after one
// unmeasured start of each; prints the medians and their ratio per state.
//
// Then, in each state, startup_steps.exe (Tintova's start path, and the
// minimal window's, timed step by step inside the process) started as the
// programs are, its steps placed between the fork and the red swatch on the
// screen: medians per step.
//
// Usage: startup_latency [RUNS] (per program and state, default 12).
//
// With `x11 RUNS NATIVE OTHER...` it compares instead the native tintova
// (the path NATIVE) with each OTHER: a minimal X window that draws one line
// of text (the path of a text_probe_*, shown until killed, timed until the
// swatch's place shows its button face), or tintova.exe, polled as the Wine
// starts are, warm (its desktop process kept running).
//
// Environment (scripts/bench.sh sets it): DISPLAY with a window manager,
// WINEPREFIX with a running wineserver, TINTOVA_WIN_BUILD_DIR (the mingw
// build), TINTOVA_DESKTOP_DIR.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/program.h"
#include "e2e/x_desktop.h"
#include "launch.h"
#include "stats.h"
#include "text_probe.h"
#include "wine_desktop.h"

namespace {

using bench::Median;
using bench::Quantile;
using Clock = std::chrono::steady_clock;
namespace layout = e2e::layout;

constexpr e2e::Pixel kRed = 0xFF0000;
// Fine enough for starts of 50 ms and more, and light on the X server that
// the program starts on.
constexpr auto kPollStep = std::chrono::milliseconds(1);
constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr char kTotal[] = "total-fork-to-screen";
// The processor time (user and system) that a native program spent from its
// start until it was killed right after its first paint showed: what the
// program itself costs, which a busy machine disturbs less than the time
// until the screen shows it.
constexpr char kProcessor[] = "processor-to-first-paint";

// A program timed from its start until `painted` shows at the swatch's
// place; `listed` when it lists its window (through which it is closed
// afterwards: the listing may come after the first picture).
struct FirstPaint {
  bench::Launch launch;
  e2e::Pixel painted = kRed;
  bool listed = true;
};

// Times of one start, by step, in milliseconds.
using Steps = std::vector<std::pair<std::string, double>>;

double ChildrenProcessorMs() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Milliseconds from the start of the program until the swatch's place shows
// its colour, and for a native program its processor time until then (it is
// killed as soon as the paint shows); nothing when it never painted. The
// program is closed before this returns.
std::optional<Steps> TimeStart(e2e::XDesktop& desktop, const FirstPaint& contender) {
  const e2e::Point probe = layout::OnScreen(layout::SwatchInterior().Center());
  if (!e2e::WaitFor([&] { return desktop.PixelAt(probe) != contender.painted; })) {
    std::fprintf(stderr, "the swatch's place shows %s's colour before the start\n",
                 contender.launch.label.c_str());
    return std::nullopt;
  }
  // Only this program is reaped between the two readings.
  const double processor_before = ChildrenProcessorMs();
  const auto start = Clock::now();
  bench::StartedProgram program(desktop, contender.launch);
  for (;;) {
    const bool painted = desktop.PixelAt(probe) == contender.painted;
    const auto now = Clock::now();
    if (painted) {
      Steps steps{{kTotal, std::chrono::duration<double, std::milli>(now - start).count()}};
      if (!contender.launch.wine) {
        program.KillNow();
        steps.emplace_back(kProcessor, ChildrenProcessorMs() - processor_before);
      } else if (contender.listed) {
        e2e::WaitFor([&] { return !program.Windows().empty(); }, std::chrono::seconds(5));
      }
      return steps;
    }
    if (now - start > kStartTimeout || !program.Running()) return std::nullopt;
    std::this_thread::sleep_for(kPollStep);
  }
}

double UnixMsNow() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// One start of startup_steps.exe (see there), placed on the harness's clock:
// from the fork to the process's creation, its steps, and from its last
// step to the red swatch on the X screen.
std::optional<Steps> RunSteps(e2e::XDesktop& desktop, const std::vector<std::string>& options) {
  const e2e::Point probe = layout::OnScreen(layout::SwatchInterior().Center());
  if (!e2e::WaitFor([&] { return desktop.PixelAt(probe) != kRed; })) return std::nullopt;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  std::vector<std::string> argv{"wine", e2e::WinBuildFile("startup_steps.exe")};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.emplace_back("stay");
  const double forked = UnixMsNow();
  e2e::ChildProcess steps = e2e::StartWine(argv, fds[1]);
  close(fds[1]);
  double red = 0;
  while (red == 0 && steps.Running() &&
         UnixMsNow() - forked < std::chrono::duration<double, std::milli>(kStartTimeout).count()) {
    if (desktop.PixelAt(probe) == kRed) red = UnixMsNow();
    std::this_thread::sleep_for(kPollStep);
  }
  // The close goes to the listed windows: wait for the listing, which may
  // come after the first picture.
  bool closed = false;
  e2e::WaitFor(
      [&] {
        for (const auto& window : desktop.ClientWindows()) {
          if (window.pid != steps.pid()) continue;
          desktop.RequestClose(window.id);
          closed = true;
        }
        return closed || !steps.Running();
      },
      std::chrono::seconds(5));
  if (!steps.WaitForExit(std::chrono::seconds(3))) steps.Kill();
  // NOTE: Wine services that the program started may hold the pipe open:
  // read what is there, without waiting for its end.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(fds[0]);
  if (red == 0) return std::nullopt;

  Steps result;
  std::istringstream lines(text);
  std::string word;
  std::string name;
  double ms = 0;
  double at = 0;
  double last = 0;
  while (lines >> word >> name >> ms >> at) {
    if (name == "process-to-main") result.emplace_back("wine-to-process", at - ms - forked);
    last = at;
    const auto same = std::find_if(result.begin(), result.end(),
                                   [&](const auto& step) { return step.first == name; });
    if (same != result.end()) {
      same->second += ms;  // a step may come more than once
    } else {
      result.emplace_back(name, ms);
    }
  }
  if (result.empty()) return std::nullopt;
  result.emplace_back("last-step-to-screen", red - last);
  result.emplace_back(kTotal, red - forked);
  return result;
}

// A program started in the benchmark: an exe timed from outside (one step,
// the total), or a configuration of startup_steps.exe (its steps).
struct Contender {
  std::string label;
  std::function<std::optional<Steps>()> start;
  std::vector<std::string> order;  // the steps in their order
  std::map<std::string, std::vector<double>> times;
  bool inside = false;  // timed step by step inside the process
};

// A ratio of two contenders' totals to print: its name, the labels of the
// two.
struct Ratio {
  std::string name;
  std::string a;
  std::string b;
};

// Runs alternate between the contenders after one unmeasured start of each,
// each round beginning with the next one; `before_each` sets the state. Prints each exe's medians
// and spread, each configuration's steps, and the ratios. False when a start failed.
template <typename Prepare>
bool Measure(int runs, const char* state, std::vector<Contender> contenders, Prepare&& before_each,
             const std::vector<Ratio>& ratios) {
  const std::size_t count = contenders.size();
  for (int run = -1; run < runs; ++run) {
    // Each round begins with the next contender, so that none always
    // follows the same one.
    for (std::size_t k = 0; k < count; ++k) {
      Contender& contender = contenders[(k + static_cast<std::size_t>(run + 1)) % count];
      if (!before_each()) return false;
      // Once the previous program's end has been dealt with (on a machine
      // that stays busy, after a bounded wait all the same).
      bench::WaitForWineIdle();
      const std::optional<Steps> steps = contender.start();
      if (!steps) {
        std::fprintf(stderr, "%s: no first paint within %lld s\n", contender.label.c_str(),
                     static_cast<long long>(kStartTimeout.count()));
        return false;
      }
      if (run < 0) continue;  // run -1 warms the caches
      for (const auto& [step, ms] : *steps) {
        if (contender.times.find(step) == contender.times.end()) contender.order.push_back(step);
        contender.times[step].push_back(ms);
      }
    }
  }
  std::printf("%s: %d starts each, alternating in turn, after one unmeasured start of each\n",
              state, runs);
  std::map<std::string, std::vector<double>> totals;
  std::map<std::string, std::vector<double>> processor;
  const auto print = [](const char* what, const std::string& label, const std::vector<double>& t) {
    std::printf("  %-9s %-22s median %6.1f ms  quartiles %6.1f .. %6.1f  min %6.1f  max %6.1f\n",
                what, label.c_str(), Median(t), Quantile(t, 0.25), Quantile(t, 0.75),
                *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end()));
  };
  for (const Contender& contender : contenders) {
    const std::vector<double>& t = contender.times.at(kTotal);
    totals[contender.label] = t;
    if (contender.inside) continue;
    print("screen", contender.label, t);
  }
  for (const Contender& contender : contenders) {
    const auto cpu = contender.times.find(kProcessor);
    if (cpu == contender.times.end()) continue;
    processor[contender.label] = cpu->second;
    print("processor", contender.label, cpu->second);
  }
  // The lower quartile is the less disturbed by a busy machine; the paired
  // ratio (the median of the ratios within each round) the less by drift.
  const auto print_ratio = [](const char* what, const std::string& name,
                              const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> paired;
    for (std::size_t i = 0; i < a.size(); ++i) paired.push_back(a[i] / b[i]);
    std::printf("  ratio %s %s: %.3f (lower quartiles %.3f, paired %.3f)\n", what, name.c_str(),
                Median(a) / Median(b), Quantile(a, 0.25) / Quantile(b, 0.25), Median(paired));
  };
  for (const auto& [name, a, b] : ratios) print_ratio("screen", name, totals[a], totals[b]);
  for (const auto& [name, a, b] : ratios) {
    if (processor.count(a) != 0 && processor.count(b) != 0) {
      print_ratio("processor", name, processor[a], processor[b]);
    }
  }
  bool header = false;
  for (const Contender& contender : contenders) {
    if (!contender.inside) continue;
    if (!std::exchange(header, true)) std::printf("  steps of startup_steps.exe, medians, ms:\n");
    std::printf("    %s:\n", contender.label.c_str());
    for (const std::string& step : contender.order) {
      std::printf("      %-32s %7.2f\n", step.c_str(), Median(contender.times.at(step)));
    }
  }
  std::fflush(stdout);
  return true;
}

// A contender timed from outside, as TimeStart does.
Contender FromOutside(e2e::XDesktop& desktop, FirstPaint program) {
  std::string label = program.launch.label;
  return Contender{std::move(label),
                   [&desktop, program = std::move(program)] { return TimeStart(desktop, program); },
                   {},
                   {}};
}

bool WarmState() {
  if (bench::WineDesktopRunning()) return true;
  std::fprintf(stderr, "the desktop process ended during the warm starts\n");
  return false;
}

int Run(int runs) {
  e2e::XDesktop desktop;
  // Far from the window, so that no hover changes what it shows.
  desktop.MoveTo({1000, 700});
  const auto exe = [&](const char* name) {
    return FromOutside(desktop, {bench::ParseLaunch(name)});
  };
  const auto steps = [&](std::vector<std::string> options) {
    std::string label = "startup_steps";
    for (const std::string& option : options) label += " " + option;
    return Contender{
        label, [&desktop, options] { return RunSteps(desktop, options); }, {}, {}, true};
  };
  const std::vector<Ratio> ratios = {
      {"tintova / minimal", "tintova.exe", "minimal_window.exe"},
      {"minimal with the manifest / minimal", "minimal_manifest.exe", "minimal_window.exe"}};
  const auto cold = [] {
    if (bench::WaitForWineDesktopEnd()) return true;
    std::fprintf(stderr, "the desktop process did not end within 10 s\n");
    return false;
  };
  {
    const bench::WineDesktopKeeper keeper(std::chrono::minutes(10));
    if (!Measure(runs, "warm (desktop process running)",
                 {exe("minimal_window.exe"), exe("minimal_manifest.exe"), exe("tintova.exe"),
                  steps({"minimal"}), steps({"minimal", "icon"}), steps({"minimal", "children"}),
                  steps({"minimal", "no-ime"}), steps({"tintova"}),
                  steps({"tintova", "fonts", "cursors", "icons"})},
                 WarmState, ratios)) {
      return 1;
    }
  }
  if (!Measure(runs, "cold (desktop process ended before each start)",
               {exe("minimal_window.exe"), exe("minimal_manifest.exe"), exe("tintova.exe"),
                steps({"minimal"}), steps({"tintova"})},
               cold, ratios)) {
    return 1;
  }
  return 0;
}

// The native build against the minimal X window and the Wine route, warm.
int RunX11(int runs, const std::string& native, const std::vector<std::string>& others) {
  setenv("TINTOVA_PROBE_STAY", "1", 1);
  e2e::XDesktop desktop;
  desktop.MoveTo({1000, 700});
  const bench::Launch tintova = bench::ParseLaunch(native);
  std::vector<Contender> contenders{FromOutside(desktop, {tintova})};
  std::vector<Ratio> ratios;
  bool wine = false;
  for (const std::string& other : others) {
    const bench::Launch launch = bench::ParseLaunch(other);
    wine = wine || launch.wine;
    // The minimal windows paint the button face and are never listed; the
    // Windows build paints the swatch red.
    contenders.push_back(launch.wine
                             ? FromOutside(desktop, {launch})
                             : FromOutside(desktop, {launch, bench::kProbeFace & 0xFFFFFF, false}));
    ratios.push_back({"native / " + launch.label, tintova.label, launch.label});
  }
  std::optional<bench::WineDesktopKeeper> keeper;
  if (wine) keeper.emplace(std::chrono::minutes(10));
  const bool measured = Measure(
      runs, wine ? "warm (Wine's desktop process running)" : "native X programs",
      std::move(contenders), [wine] { return !wine || WarmState(); }, ratios);
  return measured ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool x11 = argc > 1 && std::string(argv[1]) == "x11";
  if (x11 && argc < 5) {
    std::fprintf(stderr, "usage: startup_latency x11 RUNS NATIVE OTHER...\n");
    return 2;
  }
  const int runs = argc > (x11 ? 2 : 1) ? std::atoi(argv[x11 ? 2 : 1]) : 12;
  try {
    if (x11) return RunX11(runs, argv[3], std::vector<std::string>(argv + 4, argv + argc));
    return Run(runs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "startup_latency: %s\n", error.what());
    return 1;
  }
}
