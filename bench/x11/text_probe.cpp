/*
 * Opens a small undecorated X window at a fixed position and size, waits for its first exposure,
 * and runs the caller's paint function on it. It then prints the time since spawn, the paint time,
 * memory figures read from /proc and a count of mapped shared objects. PutPixels lends the
 * caller's 32-bit buffer to an XImage for one transfer.
 */
#include "text_probe.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <string>

namespace bench {
namespace {

long long NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // CLOCK_MONOTONIC is the same clock as the spawn stamp in TINTOVA_PROBE_T0_NS, so the two
  // readings can be subtracted.
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// A field of /proc/self/smaps_rollup, in kB.
long RollupKb(const char* field) {
  std::ifstream rollup("/proc/self/smaps_rollup");
  std::string name;
  long value = 0;
  std::string unit;
  // Lines look like "Rss:   1234 kB". Each line's first word is compared with the field; on a
  // mismatch, getline discards the rest of that line. A missing field or unreadable file gives -1.
  while (rollup >> name) {
    if (name == std::string(field) + ":") {
      rollup >> value;
      return value;
    }
    std::getline(rollup, unit);
  }
  return -1;
}

// How many files (the program and its shared objects) are mapped.
int MappedObjects() {
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> files;
  std::string line;
  while (std::getline(maps, line)) {
    const auto slash = line.find('/');
    // The set is keyed by path, so a library mapped in several segments counts once.
    if (slash != std::string::npos && line.find(".so", slash) != std::string::npos) {
      files.insert(line.substr(slash));
    }
  }
  return static_cast<int>(files.size());
}

}  // namespace

void PutPixels(const ProbeWindow& window, std::uint32_t* pixels) {
  Display* display = window.display;
  const int screen = DefaultScreen(display);
  // Each pixel takes 32 bits with 24 used; a row is width*4 bytes, e.g. 552 for the 138-pixel
  // probe.
  XImage* image = XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0,
                               reinterpret_cast<char*>(pixels), window.width, window.height, 32,
                               window.width * 4);
  if (image == nullptr) return;
  XPutImage(display, window.window, DefaultGC(display, screen), image, 0, 0, 0, 0, window.width,
            window.height);
  // Clearing data stops XDestroyImage from freeing the caller's buffer.
  image->data = nullptr;  // the caller's
  XDestroyImage(image);
}

int RunProbe(ProbePaint paint) {
  const char* t0_text = std::getenv("TINTOVA_PROBE_T0_NS");
  // With no stamp from the runner, paint_us starts here and leaves out process startup.
  const long long t0 = t0_text != nullptr ? std::atoll(t0_text) : NowNs();
  ProbeWindow probe;
  probe.display = XOpenDisplay(nullptr);
  if (probe.display == nullptr) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  Display* display = probe.display;
  probe.width = 138;
  probe.height = 73;
  XSetWindowAttributes attributes{};
  attributes.event_mask = ExposureMask;
  probe.window =
      XCreateWindow(display, DefaultRootWindow(display), 193, 105, probe.width, probe.height, 0,
                    CopyFromParent, InputOutput, CopyFromParent, CWEventMask, &attributes);
  // No frame of the window manager's, as Tintova's window.
  const long hints[5] = {2, 0, 0, 0, 0};
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, probe.window, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
  // Where it asks to be, as Tintova's window: a window manager places a
  // window without a position of its own where it likes.
  XSizeHints place{};
  place.flags = PPosition | PSize;
  place.x = 193;
  place.y = 105;
  place.width = probe.width;
  place.height = probe.height;
  XSetWMNormalHints(display, probe.window, &place);
  XMapWindow(display, probe.window);
  XEvent event;
  // Painting waits for the first Expose, when the mapped window can show what is drawn.
  do {
    XNextEvent(display, &event);
  } while (event.type != Expose);
  const long long paint_start = NowNs();
  const bool painted = paint(probe);
  // XSync waits until the server has handled the drawing, so t1 includes it.
  XSync(display, False);
  const long long t1 = NowNs();
  if (!painted) {
    std::fprintf(stderr, "this way of drawing text is not available here\n");
    XCloseDisplay(display);
    return 1;
  }
  std::printf("paint_us=%lld draw_us=%lld rss_kb=%ld pss_kb=%ld objects=%d\n", (t1 - t0) / 1000,
              (t1 - paint_start) / 1000, RollupKb("Rss"), RollupKb("Pss"), MappedObjects());
  std::fflush(stdout);
  // Shown until killed, for a harness that watches the screen for it.
  if (std::getenv("TINTOVA_PROBE_STAY") != nullptr) pause();
  XCloseDisplay(display);
  return 0;
}

}  // namespace bench
