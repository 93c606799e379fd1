// The system colours of the X11 backend: the defaults that the Windows build
// shows when it runs on Linux (Wine's "Light" scheme, as GetSysColor reports
// it in a fresh prefix), so that both builds look alike.
#include "platform/linux/linux_text.h"

namespace platform::linux_desktop {

ColorRef SystemColorValue(SystemColor which) {
  switch (which) {
    case SystemColor::kActiveCaption:
      return base::Rgb(50, 150, 250);
    case SystemColor::kInactiveCaption:
      return base::Rgb(128, 128, 128);
    case SystemColor::kActiveCaptionText:
      return base::Rgb(0, 0, 0);
    case SystemColor::kInactiveCaptionText:
      return base::Rgb(200, 200, 200);
    case SystemColor::kWindowText:
      return base::Rgb(0, 0, 0);
    case SystemColor::kButtonFace:
      return base::Rgb(245, 245, 245);
    case SystemColor::kButtonShadow:
      return base::Rgb(166, 166, 166);
    case SystemColor::kButtonHighlight:
      return base::Rgb(255, 255, 255);
  }
  return 0;
}

}  // namespace platform::linux_desktop
