// The Linux program's choice of backend: Wayland when WAYLAND_DISPLAY names
// a compositor that the program can reach and that offers what the Wayland
// backend needs, X11 otherwise. TINTOVA_BACKEND=x11|wayland asks for one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform {

enum class LinuxBackend { kAny, kX11, kWayland };

// The backend that a value of TINTOVA_BACKEND asks for ("" or unset: any);
// nothing for a value that names none.
std::optional<LinuxBackend> ParseLinuxBackend(const char* value);

// The platform of `backend`; null when none can be had, and then `failure`
// says why (for X11, the display and the reason it could not be opened).
std::unique_ptr<Platform> CreateLinuxPlatform(LinuxBackend backend, std::string* failure);

}  // namespace platform
