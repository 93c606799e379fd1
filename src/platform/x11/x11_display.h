// The connection to the X server and what every part of the backend shares
// through it: the atoms, the window manager's abilities, properties, server
// time and the record of X errors.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/x11/x11_handles.h"
#include "platform/x11/x11_pixel_format.h"

namespace platform::x11 {

// The atoms the backend uses, interned in one request when it connects.
struct Atoms {
  Atom wm_protocols;
  Atom wm_delete_window;
  Atom net_wm_ping;
  Atom net_wm_name;
  Atom net_wm_pid;
  Atom net_wm_icon;
  Atom net_wm_window_type;
  Atom net_wm_window_type_normal;
  Atom net_wm_window_type_dialog;
  Atom net_wm_window_type_tooltip;
  Atom net_wm_state;
  Atom net_wm_state_above;
  Atom net_wm_state_modal;
  Atom net_wm_moveresize;
  Atom net_supported;
  Atom net_supporting_wm_check;
  Atom net_frame_extents;
  Atom net_workarea;
  Atom net_current_desktop;
  Atom net_active_window;
  Atom motif_wm_hints;
  Atom utf8_string;
  Atom clipboard;
  Atom clipboard_manager;
  Atom save_targets;
  Atom targets;
  Atom text;
  Atom timestamp;
  Atom multiple;
  // Properties of the backend's own windows: where conversions land, and
  // the one changed to learn the server's time.
  Atom tintova_selection;
  Atom tintova_time;
};

// Why the backend's last failed call failed: the X error that an
// ErrorTrap caught, or what the backend recorded for a failure of its own.
SystemError LastXError();
// The text in ISO 8859-1 (STRING), '?' for characters it lacks.
std::string ToLatin1(std::string_view utf8);
void RecordFailure(SystemError error);

// Catches the X errors of the requests made while it lives (X reports them
// later, and Xlib's calls return ids all the same): Failed() waits for the
// server's answer and records the first error, with the request's name.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  bool Failed();

 private:
  Display* display_;
};

// The connection, with the facts about the server that the parts share.
// Installs an X error handler of its own for as long as it lives: the
// default one ends the program at the first error.
class Connection {
 public:
  // Opens the display named by DISPLAY; check Open() afterwards.
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Open() const { return static_cast<bool>(display_); }
  // Where the display could not be opened: which one, and why.
  std::string OpenFailure() const;
  Display* display() const { return display_.Get(); }
  Window root() const { return root_; }
  int screen() const { return screen_; }
  Visual* visual() const { return visual_; }
  int depth() const { return depth_; }
  const Atoms& atoms() const { return atoms_; }
  // Whether the visual is true colour, whose pixel values hold the colour
  // in the channels of pixel_format(); windows need one.
  bool TrueColorVisual() const { return true_color_; }
  const PixelFormat& pixel_format() const { return pixel_format_; }
  // The bits an image of the visual's depth gives each pixel (16 for a
  // 16-bit screen, 32 for 24 and 30 bits).
  int bits_per_pixel() const { return bits_per_pixel_; }

  // Property values of `window`, empty when it has none of that type.
  std::vector<long> ReadCardinals(Window window, Atom property, Atom type) const;
  std::string ReadText(Window window, Atom property, Atom type) const;
  void SetCardinals(Window window, Atom property, Atom type, const std::vector<long>& values);
  void SetText(Window window, Atom property, Atom type, std::string_view text);

  // Where the pointer is: on the root, in `window` (relative to it), the
  // child of `window` it is over (None: none), and the buttons and keys
  // held. Nothing when it is on another screen of the display.
  struct PointerState {
    Point on_root;
    Point in_window;
    Window child = None;
    unsigned held = 0;
  };
  std::optional<PointerState> QueryPointer(Window window) const;

  // What the window manager reads off each window of the program: its
  // class ("tintova"), that it takes focus, its title (WM_NAME and
  // _NET_WM_NAME), and, for a window the program places and sizes itself,
  // that place and a fixed size. The gravity says which point of a frame
  // around the window stands where the window's own would stand unframed
  // (StaticGravity: none, the window stays where it is put).
  void SetProgramHints(Window window);
  void SetTitle(Window window, std::string_view title);
  void SetFixedPlaceAndSize(Window window, Size size, int gravity = StaticGravity);

  // A client message to the root window as the window manager reads them
  // (EWMH): about `window`, of type `message`, with up to five values.
  void SendToWindowManager(Window window, Atom message, long d0, long d1 = 0, long d2 = 0,
                           long d3 = 0, long d4 = 0);

  // The server's current time, learnt from the PropertyNotify of a property
  // change on `window` (which selects PropertyChangeMask). Waits for that
  // event only; others stay queued.
  Time ServerTime(Window window);

 private:
  UniqueDisplay display_;
  int open_errno_ = 0;  // the system's error where the display would not open
  Window root_ = None;
  int screen_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  bool true_color_ = false;
  PixelFormat pixel_format_;
  int bits_per_pixel_ = 32;
  Atoms atoms_{};
  // The handler that was in place before this connection's.
  int (*previous_handler_)(Display*, XErrorEvent*) = nullptr;
};

}  // namespace platform::x11
