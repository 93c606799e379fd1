// What the Wayland backend draws with, taken from the Linux drawing it
// shares with the X11 backend: pixel buffers in memory with their text and
// symbols, and the system colours. The one place that names where they live.
#pragma once

#include "platform/linux/linux_surface.h"
#include "platform/linux/linux_text.h"

namespace platform::wayland {

// 32-bit pixels in memory: window back buffers and pixel buffers.
using PixelSurface = linux_desktop::PixelSurface;
// A surface that a stretched copy onto a PixelSurface can read from.
using ReadableSurface = linux_desktop::ReadableSurface;
using TextRenderer = linux_desktop::TextRenderer;

inline ColorRef SystemColorValue(SystemColor which) {
  return linux_desktop::SystemColorValue(which);
}

}  // namespace platform::wayland
