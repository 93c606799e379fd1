#include "platform/x11/x11_display.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace platform::x11 {
namespace {

struct AtomEntry {
  const char* name;
  Atom Atoms::*field;
};

constexpr AtomEntry kAtomNames[] = {
    {"WM_PROTOCOLS", &Atoms::wm_protocols},
    {"WM_DELETE_WINDOW", &Atoms::wm_delete_window},
    {"WM_STATE", &Atoms::wm_state},
    {"WM_CHANGE_STATE", &Atoms::wm_change_state},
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
    {"_NET_WM_STATE_HIDDEN", &Atoms::net_wm_state_hidden},
    {"_NET_WM_STATE_MODAL", &Atoms::net_wm_state_modal},
    {"_NET_WM_MOVERESIZE", &Atoms::net_wm_moveresize},
    {"_NET_SUPPORTED", &Atoms::net_supported},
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
    {"ATOM_PAIR", &Atoms::atom_pair},
    {"INCR", &Atoms::incr},
    {"_TINTOVA_SELECTION", &Atoms::tintova_selection},
    {"_TINTOVA_TIME", &Atoms::tintova_time},
};

// The last X error of the process. Xlib reports errors through one handler
// for every connection, on the thread that reads the reply or event.
SystemError g_last_error;

int RecordError(Display* display, XErrorEvent* event) {
  // NOTE: an error handler must not make requests; XGetErrorText only reads
  // Xlib's own error database.
  char text[160] = {};
  XGetErrorText(display, event->error_code, text, sizeof(text));
  g_last_error.code = event->error_code;
  g_last_error.description = text;
  return 0;
}

}  // namespace

std::string ToLatin1(std::string_view utf8) {
  std::string latin1;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : 4;
    if (length == 1) {
      latin1 += static_cast<char>(lead);
    } else if (length == 2 && i + 1 < utf8.size()) {
      const unsigned code = (lead & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      latin1 += code <= 0xFF ? static_cast<char>(code) : '?';
    } else {
      latin1 += '?';
    }
    i += static_cast<std::size_t>(length);
  }
  return latin1;
}

SystemError LastXError() { return g_last_error; }

void RecordFailure(SystemError error) { g_last_error = std::move(error); }

Connection::Connection() : display_(XOpenDisplay(nullptr)) {
  if (!display_) return;
  previous_handler_ = XSetErrorHandler(&RecordError);
  Display* d = display_.Get();
  screen_ = DefaultScreen(d);
  root_ = RootWindow(d, screen_);
  visual_ = DefaultVisual(d, screen_);
  depth_ = DefaultDepth(d, screen_);
  argb_visual_ = visual_->c_class == TrueColor && (depth_ == 24 || depth_ == 32) &&
                 visual_->red_mask == 0xFF0000 && visual_->green_mask == 0xFF00 &&
                 visual_->blue_mask == 0xFF;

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

bool Connection::WmSupports(Atom hint) {
  if (!wm_supported_) wm_supported_ = ReadCardinals(root_, atoms_.net_supported, XA_ATOM);
  return std::find(wm_supported_->begin(), wm_supported_->end(), static_cast<long>(hint)) !=
         wm_supported_->end();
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

void Connection::SetFixedPlaceAndSize(Window window, Size size) {
  XSizeHints hints{};
  // StaticGravity makes the place that of the window, not of a frame
  // around it.
  hints.flags = USPosition | PPosition | PMinSize | PMaxSize | PWinGravity;
  hints.min_width = hints.max_width = size.width;
  hints.min_height = hints.max_height = size.height;
  hints.win_gravity = StaticGravity;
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
