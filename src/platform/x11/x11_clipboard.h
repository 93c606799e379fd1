// The CLIPBOARD selection: the text the program put there, served to other
// programs for as long as it owns the selection, and handed to a clipboard
// manager at exit so that it outlives the program.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_handles.h"

namespace platform::x11 {

class Clipboard {
 public:
  explicit Clipboard(Connection& x) : x_(x) {}
  // Hands the text over (HandOver) when it still owns the selection.
  ~Clipboard();
  Clipboard(const Clipboard&) = delete;
  Clipboard& operator=(const Clipboard&) = delete;

  // Owns CLIPBOARD with `text`; the error when the server did not give it.
  std::optional<SystemError> Put(std::string_view text);
  // Handles the selection events of its window; false for any other event.
  bool Handle(const XEvent& event);
  // Where a clipboard manager runs (CLIPBOARD_MANAGER has an owner), asks it
  // to save the text and serves its requests until it has, for at most
  // about two seconds.
  void HandOver();

 private:
  Window window() const { return window_.Get(); }
  void Serve(const XSelectionRequestEvent& request);
  // Answers one target into `property` of `requestor`; false when refused.
  bool Convert(Window requestor, Atom target, Atom property);

  Connection& x_;
  // An unmapped window of its own: the selection outlives the program's
  // windows until the hand-over at exit.
  UniqueWindow window_;
  std::string text_;
  Time owned_since_ = CurrentTime;
  bool owned_ = false;
};

}  // namespace platform::x11
