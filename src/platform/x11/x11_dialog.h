// The message box: a small modal dialog window that shows the box's picture
// (linux_message_box.h), whose OK button Enter and Esc press too. While it
// is up, the program's other windows take no input.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <string_view>

#include "platform/linux/linux_message_box.h"
#include "platform/platform.h"
#include "platform/x11/x11_handles.h"

namespace platform::x11 {

class X11Platform;
class X11Window;

class MessageBox {
 public:
  MessageBox(X11Platform& platform, X11Window* owner, std::string_view text,
             std::string_view caption, BoxIcon icon);
  ~MessageBox();
  MessageBox(const MessageBox&) = delete;
  MessageBox& operator=(const MessageBox&) = delete;

  // Shows the box and dispatches until it is dismissed or the program quits.
  void Run();
  Window id() const { return window_.Get(); }
  // Handles the events of the box's window; false for any other event.
  bool Handle(XEvent& event);
  // Brings the box to the front (after a click on a window it blocks).
  void Raise();

 private:
  void Show(const Rect& area);
  void SetPressed(bool pressed);
  // Once the box shows: moves it into the middle of its monitor, if the
  // window manager put it elsewhere.
  void Centre();

  X11Platform& platform_;
  X11Window* owner_;
  std::string caption_;
  int dpi_;
  Size size_;
  bool pressed_ = false;      // the OK button shows pushed
  bool button_held_ = false;  // a press on the button is not yet released
  bool done_ = false;
  // Where the middle of the box and its frame belongs, on the root.
  Point centre_;
  bool placed_ = false;  // shown, and put in its place
  UniqueWindow window_;
  linux_desktop::MessageBoxPicture picture_;
};

}  // namespace platform::x11
