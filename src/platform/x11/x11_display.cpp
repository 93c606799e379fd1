#include "platform/x11/x11_display.h"

#include <X11/Xutil.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "platform/linux/linux_text.h"

namespace platform::x11 {
namespace {

struct AtomEntry {
  const char* name;
  Atom Atoms::*field;
};

constexpr AtomEntry kAtomNames[] = {
    {"WM_PROTOCOLS", &Atoms::wm_protocols},
    {"WM_DELETE_WINDOW", &Atoms::wm_delete_window},
    {"_NET_WM_PING", &Atoms::net_wm_ping},
    {"_NET_WM_NAME", &Atoms::net_wm_name},
    {"_NET_WM_PID", &Atoms::net_wm_pid},
    {"_NET_WM_ICON", &Atoms::net_wm_icon},
    {"_NET_WM_WINDOW_TYPE", &Atoms::net_wm_window_type},
    {"_NET_WM_WINDOW_TYPE_NORMAL", &Atoms::net_wm_window_type_normal},
    {"_NET_WM_WINDOW_TYPE_DIALOG", &Atoms::net_wm_window_type_dialog},
    {"_NET_WM_WINDOW_TYPE_TOOLTIP", &Atoms::net_wm_window_type_tooltip},
    {"_NET_WM_STATE", &Atoms::net_wm_state},
    {"_NET_WM_STATE_ABOVE", &Atoms::net_wm_state_above},
    {"_NET_WM_STATE_MODAL", &Atoms::net_wm_state_modal},
    {"_NET_WM_MOVERESIZE", &Atoms::net_wm_moveresize},
    {"_NET_SUPPORTED", &Atoms::net_supported},
    {"_NET_SUPPORTING_WM_CHECK", &Atoms::net_supporting_wm_check},
    {"_NET_FRAME_EXTENTS", &Atoms::net_frame_extents},
    {"_NET_WORKAREA", &Atoms::net_workarea},
    {"_NET_CURRENT_DESKTOP", &Atoms::net_current_desktop},
    {"_NET_ACTIVE_WINDOW", &Atoms::net_active_window},
    {"_MOTIF_WM_HINTS", &Atoms::motif_wm_hints},
    {"UTF8_STRING", &Atoms::utf8_string},
    {"CLIPBOARD", &Atoms::clipboard},
    {"CLIPBOARD_MANAGER", &Atoms::clipboard_manager},
    {"SAVE_TARGETS", &Atoms::save_targets},
    {"TARGETS", &Atoms::targets},
    {"TEXT", &Atoms::text},
    {"TIMESTAMP", &Atoms::timestamp},
    {"MULTIPLE", &Atoms::multiple},
    {"_TINTOVA_SELECTION", &Atoms::tintova_selection},
    {"_TINTOVA_TIME", &Atoms::tintova_time},
};

// The last failure of the backend's own calls, and the X error that a trap
// caught. Xlib reports errors through one handler for every connection, on
// the thread that reads the reply or event.
SystemError g_last_failure;
std::optional<SystemError> g_trapped;
int g_traps = 0;
// The connection the traps watch, and its first request they watch.
Display* g_trap_display = nullptr;
unsigned long g_trap_from = 0;

int RecordError(Display* display, XErrorEvent* event) {
  // An error outside a trap answers a request whose caller asked nothing:
  // it is no failure of a later call.
  if (g_traps == 0 || g_trapped || display != g_trap_display || event->serial < g_trap_from) {
    return 0;
  }
  // NOTE: an error handler must not make requests; XGetErrorText and
  // XGetErrorDatabaseText only read Xlib's own error database.
  char text[160] = {};
  XGetErrorText(display, event->error_code, text, sizeof(text));
  const std::string number = std::to_string(event->request_code);
  char request[80] = {};
  XGetErrorDatabaseText(display, "XRequest", number.c_str(), number.c_str(), request,
                        sizeof(request));
  g_trapped =
      SystemError{event->error_code, std::string("The X server refused ") + request + ": " + text};
  return 0;
}

}  // namespace

// The text in ISO 8859-1 (STRING), '?' for characters it lacks.
std::string ToLatin1(std::string_view utf8) {
  std::string latin1;
  for (const char32_t c : linux_desktop::DecodeText(utf8))
    latin1 += c <= 0xFF ? static_cast<char>(c) : '?';
  return latin1;
}

SystemError LastXError() { return g_last_failure; }

void RecordFailure(SystemError error) { g_last_failure = std::move(error); }

ErrorTrap::ErrorTrap(Display* display) : display_(display) {
  // Errors of earlier requests, which may still come in, are none of this
  // trap's.
  if (g_traps++ == 0) {
    g_trapped.reset();
    g_trap_display = display_;
    g_trap_from = NextRequest(display_);
  }
}

ErrorTrap::~ErrorTrap() {
  if (--g_traps == 0) g_trapped.reset();
}

bool ErrorTrap::Failed() {
  XSync(display_, False);
  if (!g_trapped) return false;
  RecordFailure(*g_trapped);
  return true;
}

Connection::Connection() {
  errno = 0;
  display_.Reset(XOpenDisplay(nullptr));
  if (!display_) {
    open_errno_ = errno;
    return;
  }
  previous_handler_ = XSetErrorHandler(&RecordError);
  Display* d = display_.Get();
  screen_ = DefaultScreen(d);
  root_ = RootWindow(d, screen_);
  visual_ = DefaultVisual(d, screen_);
  depth_ = DefaultDepth(d, screen_);
  true_color_ = visual_->c_class == TrueColor;
  pixel_format_ = PixelFormat::Of(*visual_, depth_);
  int format_count = 0;
  const XMemory<XPixmapFormatValues> formats(XListPixmapFormats(d, &format_count));
  for (int i = 0; formats && i < format_count; ++i) {
    if (formats.get()[i].depth == depth_) bits_per_pixel_ = formats.get()[i].bits_per_pixel;
  }

  std::array<char*, std::size(kAtomNames)> names{};
  std::array<Atom, std::size(kAtomNames)> values{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = const_cast<char*>(kAtomNames[i].name);
  XInternAtoms(d, names.data(), static_cast<int>(names.size()), False, values.data());
  for (std::size_t i = 0; i < names.size(); ++i) atoms_.*kAtomNames[i].field = values[i];
}

Connection::~Connection() {
  if (!display_) return;
  display_.Reset();
  XSetErrorHandler(previous_handler_);
}

std::string Connection::OpenFailure() const {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return "cannot open the X display: DISPLAY is not set";
  // NOTE: Xlib tells no reason; the system's error of its last attempt to
  // connect is the nearest there is (a server that refused the client has
  // said why on the standard error itself).
  std::string reason =
      open_errno_ != 0 ? std::strerror(open_errno_) : "the X server refused the connection";
  if (open_errno_ == ECONNREFUSED || open_errno_ == ENOENT) {
    reason = "no X server answers there (" + reason + ")";
  }
  return std::string("cannot open the X display \"") + name + "\": " + reason;
}

std::vector<long> Connection::ReadCardinals(Window window, Atom property, Atom type) const {
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* raw = nullptr;
  if (XGetWindowProperty(display(), window, property, 0, 4096, False, type, &actual_type, &format,
                         &count, &remaining, &raw) != Success) {
    return {};
  }
  const XMemory<unsigned char> data(raw);
  if (actual_type != type || format != 32 || !data) return {};
  // NOTE: format-32 data comes as an array of long, whatever long's size.
  const auto* values = reinterpret_cast<const long*>(data.get());
  return std::vector<long>(values, values + count);
}

std::string Connection::ReadText(Window window, Atom property, Atom type) const {
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* raw = nullptr;
  if (XGetWindowProperty(display(), window, property, 0, 1 << 20, False, type, &actual_type,
                         &format, &count, &remaining, &raw) != Success) {
    return {};
  }
  const XMemory<unsigned char> data(raw);
  if (actual_type != type || format != 8 || !data) return {};
  return std::string(reinterpret_cast<const char*>(data.get()), count);
}

void Connection::SetCardinals(Window window, Atom property, Atom type,
                              const std::vector<long>& values) {
  XChangeProperty(display(), window, property, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()),
                  static_cast<int>(values.size()));
}

void Connection::SetText(Window window, Atom property, Atom type, std::string_view text) {
  XChangeProperty(display(), window, property, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

std::optional<Connection::PointerState> Connection::QueryPointer(Window window) const {
  PointerState state;
  Window root = None;
  // False when the pointer is on another screen of the display.
  if (!XQueryPointer(display(), window, &root, &state.child, &state.on_root.x, &state.on_root.y,
                     &state.in_window.x, &state.in_window.y, &state.held)) {
    return std::nullopt;
  }
  return state;
}

void Connection::SetProgramHints(Window window) {
  XWMHints wm_hints{};
  wm_hints.flags = InputHint | StateHint;
  wm_hints.input = True;
  wm_hints.initial_state = NormalState;
  XSetWMHints(display(), window, &wm_hints);
  char name[] = "tintova";
  XClassHint class_hint{name, name};
  XSetClassHint(display(), window, &class_hint);
}

void Connection::SetTitle(Window window, std::string_view title) {
  // WM_NAME for the older window managers, as STRING: the locale's
  // encodings would load Xlib's locale database, a millisecond of the start.
  const std::string latin1 = ToLatin1(title);
  SetText(window, XA_WM_NAME, XA_STRING, latin1);
  SetText(window, XA_WM_ICON_NAME, XA_STRING, latin1);
  SetText(window, atoms_.net_wm_name, atoms_.utf8_string, title);
}

void Connection::SetFixedPlaceAndSize(Window window, Size size, int gravity) {
  XSizeHints hints{};
  hints.flags = USPosition | PPosition | PMinSize | PMaxSize | PWinGravity;
  hints.min_width = hints.max_width = size.width;
  hints.min_height = hints.max_height = size.height;
  hints.win_gravity = gravity;
  XSetWMNormalHints(display(), window, &hints);
}

void Connection::SendToWindowManager(Window window, Atom message, long d0, long d1, long d2,
                                     long d3, long d4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = message;
  event.xclient.format = 32;
  event.xclient.data.l[0] = d0;
  event.xclient.data.l[1] = d1;
  event.xclient.data.l[2] = d2;
  event.xclient.data.l[3] = d3;
  event.xclient.data.l[4] = d4;
  XSendEvent(display(), root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

Time Connection::ServerTime(Window window) {
  XChangeProperty(display(), window, atoms_.tintova_time, XA_CARDINAL, 32, PropModeAppend, nullptr,
                  0);
  XEvent event{};
  XWindowEvent(display(), window, PropertyChangeMask, &event);
  return event.xproperty.time;
}

}  // namespace platform::x11
