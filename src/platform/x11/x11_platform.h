// The X11 backend of the platform seam, for Linux desktops that run an X
// server (or Xwayland). This header carries no X headers: the program's
// entry point and the tests include it.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace platform {

// The platform of the X display named by DISPLAY, for the thread that
// creates it; null when the display cannot be opened, and then `failure`
// (where given) says which display and why. Every window, surface and
// cursor it hands out must be destroyed before it.
std::unique_ptr<Platform> CreateX11Platform(std::string* failure = nullptr);

}  // namespace platform
