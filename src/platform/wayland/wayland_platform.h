// The Wayland backend of the platform seam, for compositors that offer a
// layer shell, screen copies of a region and a virtual pointer (wlroots
// compositors such as sway). This header carries no Wayland headers: the
// program's entry point and the tests include it.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace platform {

// The platform of the compositor named by WAYLAND_DISPLAY, for the thread
// that creates it; null when it cannot be reached or lacks a protocol the
// backend needs, and then `why` says which. Every window, surface and cursor
// it hands out must be destroyed before it.
std::unique_ptr<Platform> CreateWaylandPlatform(std::string* why = nullptr);

namespace wayland {

// For tests that drive the system without RunMessageLoop: one turn of the
// loop, waiting at most `max_wait_ms` for something to arrive.
void PumpMessages(Platform& platform, int max_wait_ms);

// For tests: the report of a new scale that the backend gives a window when
// its output's scale changes, with the place suggested.
void SendDpiChange(NativeWindow& window, int dpi, const Rect& suggested);

}  // namespace wayland
}  // namespace platform
