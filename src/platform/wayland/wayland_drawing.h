// What the Wayland backend draws with, taken from the Linux drawing it
// shares with the X11 backend: pixel buffers in memory with their text and
// symbols, and the system colours. The one place that names where they live.
#pragma once

#include "platform/x11/x11_surface.h"
#include "platform/x11/x11_text.h"

namespace platform::wayland {

// 32-bit pixels in memory: window back buffers and pixel buffers.
using PixelSurface = x11::PixelSurface;
// A surface that a stretched copy onto a PixelSurface can read from.
using ReadableSurface = x11::X11Surface;
using TextRenderer = x11::TextRenderer;

inline ColorRef SystemColorValue(SystemColor which) { return x11::SystemColorValue(which); }

}  // namespace platform::wayland
