// The Linux program's choice of backend: Wayland when WAYLAND_DISPLAY names
// a compositor that the program can reach and that offers what the Wayland
// backend needs, X11 otherwise. TINTOVA_BACKEND=x11|wayland asks for one.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace platform {

// The platform chosen; null when none can be had, and then `why` says why.
std::unique_ptr<Platform> CreateLinuxPlatform(std::string& why);

}  // namespace platform
