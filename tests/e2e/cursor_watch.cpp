/*
 * Counts cursor changes on an X connection of its own. The constructor subscribes to XFixes cursor
 * notifications on the root window, and each Changes call drains the queued events, adding the
 * cursor ones to a running total.
 */
#include "e2e/cursor_watch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace e2e {

CursorWatch::CursorWatch() {
  const char* name = std::getenv("DISPLAY");
  display_ = XOpenDisplay(name);
  if (display_ == nullptr) {
    throw std::runtime_error(std::string("cannot open the X display ") + (name ? name : "(unset)"));
  }
  int error_base = 0;
  if (!XFixesQueryExtension(display_, &event_base_, &error_base)) {
    XCloseDisplay(display_);
    throw std::runtime_error("the X server has no XFixes");
  }
  XFixesSelectCursorInput(display_, DefaultRootWindow(display_), XFixesDisplayCursorNotifyMask);
  // Syncing here makes sure the subscription is in place before the constructor returns.
  XSync(display_, False);
}

CursorWatch::~CursorWatch() { XCloseDisplay(display_); }

int CursorWatch::Changes() {
  // Syncing first brings in events the server has already sent, so XPending counts them.
  XSync(display_, False);
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == event_base_ + XFixesCursorNotify) ++changes_;
  }
  return changes_;
}

}  // namespace e2e
