// A hint's picture: its text on the tooltip colours in a one-line frame,
// drawn into a pixel buffer. The window that shows it is the backend's.
#pragma once

#include <string_view>

#include "platform/linux/linux_surface.h"
#include "platform/linux/linux_text.h"
#include "platform/platform.h"

namespace platform::linux_desktop {

// Sizes `picture` to the hint `text` at `dpi` and draws it; returns the size.
Size DrawTooltip(PixelSurface& picture, TextRenderer& text_renderer, std::string_view text,
                 int dpi);

}  // namespace platform::linux_desktop
