// Hints: a small tooltip window that shows the hint of the area the pointer
// rests over, after the usual delay, and goes on a leave or a press.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "platform/linux/linux_surface.h"
#include "platform/platform.h"
#include "platform/x11/x11_handles.h"

namespace platform::x11 {

class X11Platform;
class X11Window;

class Tooltips {
 public:
  explicit Tooltips(X11Platform& platform);
  ~Tooltips();
  Tooltips(const Tooltips&) = delete;
  Tooltips& operator=(const Tooltips&) = delete;

  // The pointer moved to `client` of `window` with no button held.
  void PointerAt(X11Window& window, Point client);
  // The pointer left, or a button went down: the tip goes, and the hint
  // under the pointer shows again only once the pointer reaches another.
  void Hide(bool until_next_hint);
  // `window` goes, or forgot its hints.
  void Forget(const X11Window& window);
  // Handles the events of the tip's window; false for any other event.
  bool Handle(const XEvent& event);

 private:
  void Show();
  void StopTimer();
  void StartTimer(int milliseconds, bool show);

  X11Platform& platform_;
  X11Window* window_ = nullptr;  // the window whose hint the pointer is over
  int hint_ = -1;                // that hint's index, -1 for none
  int suppressed_ = -1;          // the hint a press hid
  Point pointer_;                // client coordinates of window_
  int timer_ = 0;
  bool shown_ = false;
  UniqueWindow tip_;
  linux_desktop::PixelSurface picture_;
};

}  // namespace platform::x11
