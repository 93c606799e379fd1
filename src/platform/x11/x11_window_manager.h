// The window manager as it comes and goes. One runs while the root's
// _NET_SUPPORTING_WM_CHECK names a window that exists and names itself the
// same way; what it can do is the root's _NET_SUPPORTED. A manager that
// ends, or is killed, leaves _NET_SUPPORTED behind, so the list counts only
// while that window lives. Both are read again whenever the root says
// either changed or the supporting window goes.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "platform/x11/x11_display.h"

namespace platform::x11 {

// Requests about windows of other programs, which may be gone by the time
// the server reads them: their errors are noted here instead of going to
// the connection's record of failures. Only one lives at a time.
class ForeignWindowRequests {
 public:
  explicit ForeignWindowRequests(Display* display);
  ~ForeignWindowRequests();
  ForeignWindowRequests(const ForeignWindowRequests&) = delete;
  ForeignWindowRequests& operator=(const ForeignWindowRequests&) = delete;

  // Whether any request made so far failed (waits for the server's answers).
  bool Failed();

 private:
  Display* display_;
  int (*previous_handler_)(Display*, XErrorEvent*);
};

class WindowManager {
 public:
  explicit WindowManager(Connection& x) : x_(x) {}

  // Whether a window manager runs, and whether it lists `hint` in
  // _NET_SUPPORTED.
  bool Running();
  bool Supports(Atom hint);

  // Handles the root's property changes of the two properties and the end of
  // the supporting window; true when `event` was one of these. `changed` is
  // set when what the manager can do is not what it was.
  bool Handle(const XEvent& event, bool& changed);

 private:
  // Reads who runs and what it supports; true when that changed.
  bool Read();

  Connection& x_;
  bool read_ = false;
  // The supporting window, watched for its end (None: no manager runs).
  Window check_ = None;
  std::vector<long> supported_;
};

}  // namespace platform::x11
