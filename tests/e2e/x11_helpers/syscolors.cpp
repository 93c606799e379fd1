// Prints the system colours of the native X11 build, as syscolors.exe prints the Wine prefix's:
// one "INDEX RRGGBB" a line, INDEX as GetSysColor numbers the colour, so that the end-to-end tests
// compare the native program's window against its own palette through the same table.
#include <cstdio>

#include "platform/linux/linux_text.h"

int main() {
  using platform::SystemColor;
  const struct {
    int index;  // as GetSysColor numbers it
    SystemColor color;
  } kColors[] = {
      {2, SystemColor::kActiveCaption},        {3, SystemColor::kInactiveCaption},
      {8, SystemColor::kWindowText},           {9, SystemColor::kActiveCaptionText},
      {15, SystemColor::kButtonFace},          {16, SystemColor::kButtonShadow},
      {19, SystemColor::kInactiveCaptionText}, {20, SystemColor::kButtonHighlight},
  };
  for (const auto& c : kColors) {
    const platform::ColorRef value = platform::linux_desktop::SystemColorValue(c.color);
    std::printf("%d %02X%02X%02X\n", c.index, base::RedOf(value), base::GreenOf(value),
                base::BlueOf(value));
  }
  return 0;
}
