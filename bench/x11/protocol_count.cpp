// X protocol traffic per drag move: the real tintova.exe under Wine, or the
// native tintova, talks to the X server through Debian's xtrace proxy, which writes every request,
// reply and event to a file; the drag itself (XTest) and the watching of the
// magnifier go straight to the real display, so they stay out of the trace.
// A helper connection through the proxy interns two atoms of distinctive
// names just before the first and just after the last move; between those
// marks the program's requests, replies, events, errors and screen reads
// (GetImage) are counted and divided by the moves.
//
// Usage: protocol_count [MOVES] [PROGRAM...]: MOVES (default 300) for each
// program, tintova.exe of the mingw build by default; a PROGRAM is an exe,
// absolute or in the mingw build folder (a baseline of another revision, for
// instance), or the native tintova's path (see launch.h).
//
// Environment (scripts/bench.sh sets it): DISPLAY with a window manager,
// WINEPREFIX, TINTOVA_WIN_BUILD_DIR (the mingw build), TINTOVA_DESKTOP_DIR;
// TINTOVA_PROXY_DISPLAY (a free display number for the proxy) is optional.
#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "drag_driver.h"
#include "e2e/program.h"
#include "launch.h"
#include "wine_desktop.h"

namespace {

constexpr char kBeginMark[] = "TINTOVA_BENCH_MOVES_BEGIN";
constexpr char kEndMark[] = "TINTOVA_BENCH_MOVES_END";

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// A display number no server or proxy uses: $TINTOVA_PROXY_DISPLAY, else
// the first free one from 100 above the real display's.
std::string ProxyDisplay(const std::string& real) {
  if (const char* chosen = std::getenv("TINTOVA_PROXY_DISPLAY"); chosen && *chosen) {
    return std::string(":") + (chosen[0] == ':' ? chosen + 1 : chosen);
  }
  for (int n = std::atoi(real.c_str() + 1) + 100; n < 1000; ++n) {
    const std::string number = std::to_string(n);
    if (!Exists("/tmp/.X11-unix/X" + number) && !Exists("/tmp/.X" + number + "-lock")) {
      return ":" + number;
    }
  }
  throw std::runtime_error("no free display number for the proxy");
}

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// What the program sent and got between the marks.
struct Traffic {
  long requests = 0;
  long replies = 0;
  long events = 0;
  long errors = 0;
  long get_images = 0;
  std::map<std::string, long> by_request;
  bool marked = false;  // both marks were found
};

// One line of xtrace: "CCC:<:SSSS: LEN: Request(N): Name ..." for a
// request, "CCC:>:SSSS:LEN: Reply to Name ..." for a reply, "CCC:>:SSSS:
// Event Name ..." for an event. CCC numbers the client connection.
Traffic Count(const std::string& path) {
  std::ifstream in(path);
  Traffic traffic;
  std::string line;
  std::string marker;  // the helper's connection
  bool inside = false;
  while (std::getline(in, line)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || line.size() < colon + 3) continue;
    const std::string connection = line.substr(0, colon);
    if (line.find(kBeginMark) != std::string::npos) {
      marker = connection;
      inside = true;
      continue;
    }
    if (line.find(kEndMark) != std::string::npos && connection == marker) {
      traffic.marked = inside;
      break;
    }
    if (!inside || connection == marker) continue;
    if (line[colon + 1] == '<') {
      const std::size_t kind = line.find("Request(");
      if (kind == std::string::npos) continue;
      ++traffic.requests;
      const std::size_t name = line.find("): ", kind);
      if (name == std::string::npos) continue;
      const std::string request = line.substr(name + 3, line.find(' ', name + 3) - name - 3);
      ++traffic.by_request[request];
      if (request == "GetImage" || request == "ShmGetImage") ++traffic.get_images;
    } else if (line.find(": Reply to ") != std::string::npos ||
               line.find(": unexpected Reply") != std::string::npos) {
      ++traffic.replies;
    } else if (line.find(": Event ") != std::string::npos) {
      ++traffic.events;
    } else if (line.find("Error") != std::string::npos) {
      ++traffic.errors;
    }
  }
  return traffic;
}

std::optional<e2e::XWindowId> WaitForTintova(e2e::XDesktop& desktop) {
  std::optional<e2e::XWindowId> found;
  e2e::WaitFor(
      [&] {
        for (const auto& window : desktop.ClientWindows()) {
          if (window.name == "Tintova") found = window.id;
        }
        return found.has_value();
      },
      std::chrono::seconds(20));
  return found;
}

// One drag of `program` through the proxy: its requests per move, or
// nothing when the drag could not be made.
std::optional<double> CountDrag(e2e::XDesktop& desktop, const bench::Launch& program, int moves) {
  const char* name = program.label.c_str();
  const std::string real = std::getenv("DISPLAY");
  const std::string proxy = ProxyDisplay(real);
  const std::string trace = std::string(std::getenv("TINTOVA_DESKTOP_DIR")) + "/protocol.xtrace";
  desktop.MoveTo(bench::kAway);
  unlink(trace.c_str());  // xtrace appends
  e2e::ChildProcess traced =
      program.Start({"xtrace", "-n", "-d", real, "-D", proxy, "-o", trace, "--"});
  const std::optional<e2e::XWindowId> window = WaitForTintova(desktop);
  if (!window) {
    std::fprintf(stderr, "%s showed no window through the proxy %s\n", name, proxy.c_str());
    return std::nullopt;
  }
  std::optional<e2e::HeldButton> held = bench::BeginDrag(desktop, bench::PathPoint(0));
  if (!held) return std::nullopt;
  std::unique_ptr<Display, DisplayCloser> marks(XOpenDisplay(proxy.c_str()));
  if (!marks) throw std::runtime_error("cannot open the proxy display " + proxy);
  // XInternAtom waits for its reply: the proxy has passed the mark on.
  XInternAtom(marks.get(), kBeginMark, False);
  const bench::MoveTimes times = bench::TimeMoves(desktop, 1, moves);
  // Whatever a move still sends after its picture shows.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  XInternAtom(marks.get(), kEndMark, False);
  // The proxy ends once the program has ended and every connection is closed.
  marks.reset();
  held->Release();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  desktop.RequestClose(*window);
  if (!traced.WaitForExit(std::chrono::seconds(10))) {
    std::fprintf(stderr, "%s or the proxy did not end after the close\n", name);
    traced.Kill();
    traced.WaitForExit(std::chrono::seconds(5));
  }
  // A killed proxy leaves its socket behind.
  unlink(("/tmp/.X11-unix/X" + proxy.substr(1)).c_str());

  const Traffic traffic = Count(trace);
  if (!traffic.marked) {
    std::fprintf(stderr, "the marks are missing from %s\n", trace.c_str());
    return std::nullopt;
  }
  const int made = static_cast<int>(times.ms.size()) + times.missed;
  const double per = 1.0 / std::max(made, 1);
  std::printf("%s: %d drag moves (%d not shown in time)\n", name, made, times.missed);
  std::printf("  per move: %.2f requests, %.2f replies, %.2f GetImage, %.2f events, %.2f errors\n",
              traffic.requests * per, traffic.replies * per, traffic.get_images * per,
              traffic.events * per, traffic.errors * per);
  std::vector<std::pair<long, std::string>> kinds;
  for (const auto& [kind, count] : traffic.by_request) kinds.emplace_back(count, kind);
  std::sort(kinds.rbegin(), kinds.rend());
  std::printf("  requests per move by kind:");
  for (const auto& [count, kind] : kinds) std::printf(" %s %.2f;", kind.c_str(), count * per);
  std::printf("\n");
  std::fflush(stdout);
  return traffic.requests * per;
}

int Run(int moves, const std::vector<std::string>& names) {
  std::vector<bench::Launch> programs;
  for (const std::string& name : names) programs.push_back(bench::ParseLaunch(name));
  e2e::XDesktop desktop;
  const e2e::PatternWindow pattern(desktop, bench::kPattern, bench::MakePattern());
  // Wine's desktop process talks to the real display, not through the proxy.
  std::optional<bench::WineDesktopKeeper> keeper;
  if (std::any_of(programs.begin(), programs.end(), [](const auto& p) { return p.wine; })) {
    keeper.emplace(std::chrono::minutes(10));
  }
  std::vector<double> requests;
  for (const bench::Launch& program : programs) {
    const std::optional<double> per_move = CountDrag(desktop, program, moves);
    if (!per_move) return 1;
    requests.push_back(*per_move);
  }
  for (std::size_t i = 1; i < programs.size(); ++i) {
    std::printf("requests per move, %s / %s: %.3f\n", programs[0].label.c_str(),
                programs[i].label.c_str(), requests[0] / requests[i]);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int moves = argc > 1 ? std::atoi(argv[1]) : 300;
  try {
    return Run(moves, bench::ProgramsNamed(argc, argv));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "protocol_count: %s\n", error.what());
    return 1;
  }
}
