// The message box's picture: the text, wrapped and laid out after Windows'
// message box, an icon where one is asked for, and one OK button, drawn into
// a pixel buffer. The window that shows it, and its input, are the backend's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/linux_surface.h"
#include "platform/linux/linux_text.h"
#include "platform/platform.h"

namespace platform::linux_desktop {

class MessageBoxPicture {
 public:
  MessageBoxPicture(TextRenderer& text, std::string_view message, BoxIcon icon, int dpi);

  Size size() const { return size_; }
  // Where the OK button lies in the box.
  const Rect& button() const { return button_; }
  // Draws the whole box, its button pushed or not.
  void Paint(bool pressed);
  const PixelSurface& pixels() const { return pixels_; }

 private:
  void Layout();

  TextRenderer& text_;
  BoxIcon icon_;
  int dpi_;
  std::vector<std::string> lines_;
  Size size_;
  Rect icon_area_;
  Rect text_area_;
  Rect button_;
  int line_height_ = 0;
  PixelSurface pixels_;
};

// The face of message boxes and hints at `dpi`.
FontDescription MessageFont(int dpi);

}  // namespace platform::linux_desktop
