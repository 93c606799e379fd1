// The contract suite's hooks for the X11 backend, on an X server with a
// window manager (Xvfb and openbox in ctest). Hand input goes through XTest,
// and what another program sees is asked on a connection of the hooks' own,
// never through the backend under test.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "contract/contract.h"
#include "platform/x11/x11_platform.h"
#include "platform/x11/x11_test_hooks.h"
// After GoogleTest, whose names (None ...) the X headers define as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>

namespace {

// The hooks' own connection, open for the whole run.
Display* Other() {
  struct Connection {
    Display* display = XOpenDisplay(nullptr);
    ~Connection() {
      if (display != nullptr) XCloseDisplay(display);
    }
  };
  static const Connection connection;
  if (connection.display == nullptr) {
    std::fprintf(stderr, "contract_x11: cannot open the display %s\n", std::getenv("DISPLAY"));
    std::abort();
  }
  return connection.display;
}

// The root's resources (RESOURCE_MANAGER), when it has them.
std::optional<std::string> RootResources() {
  Display* d = Other();
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, 0, 1 << 16, False, XA_STRING,
                         &type, &format, &count, &remaining, &data) != Success ||
      type != XA_STRING) {
    return std::nullopt;
  }
  std::string text(reinterpret_cast<const char*>(data), count);
  XFree(data);
  return text;
}

// The root's resources before the first change of scale, when there were any.
std::optional<std::string> g_resources_before;
bool g_scale_changed = false;

// WM_STATE of a window as the window manager set it: 1 normal, 3 iconic,
// 0 when unset.
long WmState(const platform::NativeWindow& window) {
  Display* d = Other();
  const Atom wm_state = XInternAtom(d, "WM_STATE", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  long state = 0;
  if (XGetWindowProperty(d, platform::x11::WindowId(window), wm_state, 0, 2, False, wm_state, &type,
                         &format, &count, &remaining, &data) == Success &&
      data != nullptr) {
    if (format == 32 && count >= 1) state = reinterpret_cast<long*>(data)[0];
    XFree(data);
  }
  return state;
}

// Polls `condition` for at most `limit`, pumping the platform meanwhile.
bool PollFor(platform::Platform* platform, std::chrono::milliseconds limit,
             const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    if (platform != nullptr) {
      platform::x11::PumpMessages(*platform, 10);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return true;
}

// How many windows the window manager manages (_NET_CLIENT_LIST).
unsigned long ManagedWindows() {
  Display* d = Other();
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), 0,
                         1024, False, XA_WINDOW, &type, &format, &count, &remaining,
                         &data) != Success) {
    return 0;
  }
  if (data != nullptr) XFree(data);
  return count;
}

// Waits until the window manager has handled every request made before:
// it answers _NET_REQUEST_FRAME_EXTENTS in turn, by setting a property.
void SyncWithWindowManager() {
  Display* d = Other();
  const Window root = DefaultRootWindow(d);
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  const Window probe = XCreateWindow(d, root, 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                     CopyFromParent, CWEventMask, &attributes);
  const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = probe;
  request.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(d);
  bool answered = false;
  PollFor(nullptr, std::chrono::seconds(2), [&] {
    XEvent event{};
    while (!answered && XCheckTypedWindowEvent(d, probe, PropertyNotify, &event)) {
      answered = event.xproperty.atom == extents;
    }
    return answered;
  });
  XDestroyWindow(d, probe);
  XSync(d, False);
}

}  // namespace

std::unique_ptr<platform::Platform> MakeContractPlatform() {
  // NOTE: the server hands a new connection the window ids of one that
  // closed, and a window manager still busy with the old windows sends its
  // reports about them to the new ones. Each test starts once it is done.
  PollFor(nullptr, std::chrono::seconds(2), [] { return ManagedWindows() == 0; });
  SyncWithWindowManager();
  auto platform = platform::CreateX11Platform();
  if (!platform) {
    std::fprintf(stderr, "contract_x11: no X display\n");
    std::abort();
  }
  return platform;
}

void PumpMessages(platform::Platform& platform) { platform::x11::PumpMessages(platform, 20); }

std::string ReadClipboardText(platform::Platform& platform) {
  Display* d = Other();
  const Window root = DefaultRootWindow(d);
  const Window reader = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom property = XInternAtom(d, "CONTRACT_CLIPBOARD", False);
  XConvertSelection(d, clipboard, utf8, property, reader, CurrentTime);
  XFlush(d);
  std::string text;
  bool answered = false;
  // The owner may be the platform under test: it answers while pumped.
  PollFor(&platform, std::chrono::seconds(3), [&] {
    while (!answered && XPending(d) > 0) {
      XEvent event{};
      XNextEvent(d, &event);
      if (event.type != SelectionNotify || event.xselection.requestor != reader) continue;
      answered = true;
      if (event.xselection.property == None) break;
      Atom type = None;
      int format = 0;
      unsigned long count = 0;
      unsigned long remaining = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(d, reader, property, 0, 1 << 16, True, AnyPropertyType, &type, &format,
                             &count, &remaining, &data) == Success &&
          data != nullptr) {
        text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
      }
    }
    return answered;
  });
  XDestroyWindow(d, reader);
  XFlush(d);
  return text;
}

bool HoldClipboardElsewhere(platform::Platform& /*platform*/, bool /*held*/) {
  // X has no opening of the clipboard: a program owns the selection or not.
  return false;
}

bool IsMinimized(const platform::NativeWindow& window) {
  // NOTE: the window manager minimises a little later; a state it has not
  // reached within half a second is taken as not reached.
  constexpr long kIconic = 3;
  return PollFor(nullptr, std::chrono::milliseconds(500),
                 [&] { return WmState(window) == kIconic; });
}

void Restore(platform::NativeWindow& window) {
  // As a task list does when its entry is clicked.
  Display* d = Other();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = platform::x11::WindowId(window);
  event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // the source: a pager or task list
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XFlush(d);
  constexpr long kNormal = 1;
  PollFor(nullptr, std::chrono::seconds(2), [&] { return WmState(window) == kNormal; });
}

bool UseMonitors(platform::Platform& /*platform*/, const std::vector<base::Rect>& monitors) {
  // The server's own list, in coordinates from the primary monitor's corner.
  Display* d = Other();
  int count = 0;
  XRRMonitorInfo* listed = XRRGetMonitors(d, DefaultRootWindow(d), True, &count);
  if (listed == nullptr) return false;
  std::vector<base::Rect> rects;
  base::Point origin{listed[0].x, listed[0].y};
  for (int i = 0; i < count; ++i) {
    const XRRMonitorInfo& m = listed[i];
    rects.push_back(base::Rect::FromSize(m.x, m.y, m.width, m.height));
    if (m.primary) origin = {m.x, m.y};
  }
  XRRFreeMonitors(listed);
  for (base::Rect& r : rects) r = r.Offset(-origin.x, -origin.y);
  return std::is_permutation(rects.begin(), rects.end(), monitors.begin(), monitors.end());
}

bool HandMove(platform::Platform& platform, base::Point to) {
  const base::Point origin = platform::x11::DesktopOrigin(platform);
  Display* d = Other();
  const bool sent = XTestFakeMotionEvent(d, -1, to.x + origin.x, to.y + origin.y, CurrentTime);
  XFlush(d);
  return sent;
}

bool HandButton(platform::Platform& /*platform*/, platform::MouseButton button, bool down) {
  const unsigned x_button = button == platform::MouseButton::kLeft     ? Button1
                            : button == platform::MouseButton::kMiddle ? Button2
                                                                       : Button3;
  Display* d = Other();
  const bool sent = XTestFakeButtonEvent(d, x_button, down ? True : False, CurrentTime);
  XFlush(d);
  return sent;
}

bool PointerConfined(platform::Platform& /*platform*/) {
  // X has no confining without a grab: the pointer is out of other programs'
  // reach exactly while some program holds it grabbed.
  Display* d = Other();
  const int status = XGrabPointer(d, DefaultRootWindow(d), False, ButtonPressMask, GrabModeAsync,
                                  GrabModeAsync, None, None, CurrentTime);
  if (status == GrabSuccess) XUngrabPointer(d, CurrentTime);
  XSync(d, False);
  return status == AlreadyGrabbed;
}

std::string MissingWineDragAssist() { return {}; }

std::string MissingMinimize() { return {}; }

std::function<bool()> WatchCursor(platform::Platform& /*platform*/,
                                  const platform::Cursor& cursor) {
  // NOTE: cursor ids are the server's, and any client may show any of them:
  // a window of the hooks' own connection takes the cursor, and a freed one
  // answers BadCursor.
  const ::Cursor id = platform::x11::CursorId(cursor);
  return [id] {
    Display* d = Other();
    static const Window taker = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, InputOnly,
                                              CopyFromParent, 0, nullptr);
    static bool bad_cursor = false;
    XSync(d, False);
    bad_cursor = false;
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent* error) {
      if (error->error_code == BadCursor) bad_cursor = true;
      return 0;
    });
    XDefineCursor(d, taker, id);
    XSync(d, False);
    XSetErrorHandler(previous);
    return id != None && !bad_cursor;
  };
}

base::Rect ChangeScale(platform::Platform& /*platform*/, platform::NativeWindow& window, int dpi,
                       const base::Rect& /*suggested*/) {
  // The scale's source is Xft.dpi in the root's resources, as a desktop's
  // settings write it; the backend suggests the size at the new scale, at
  // the present corner.
  Display* d = Other();
  if (!std::exchange(g_scale_changed, true)) g_resources_before = RootResources();
  std::string resources;
  std::istringstream lines(g_resources_before.value_or(""));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Xft.dpi", 0) != 0) resources += line + "\n";
  }
  resources += "Xft.dpi:\t" + std::to_string(dpi) + "\n";
  XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  XSync(d, False);
  const base::Rect bounds = window.Bounds();
  const int old = window.Dpi();
  return base::Rect::FromSize(bounds.left, bounds.top, bounds.Width() * dpi / old,
                              bounds.Height() * dpi / old);
}

void RestoreScale(platform::Platform& /*platform*/) {
  if (!std::exchange(g_scale_changed, false)) return;
  Display* d = Other();
  if (g_resources_before) {
    XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(g_resources_before->data()),
                    static_cast<int>(g_resources_before->size()));
  } else {
    XDeleteProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER);
  }
  XSync(d, False);
}
