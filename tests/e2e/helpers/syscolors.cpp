// Prints the system colours that the end-to-end tests compare the screen against, one
// "INDEX RRGGBB" a line, so that the tests follow the theme of the Wine prefix instead of
// assuming one.
#include <windows.h>

#include <cstdio>

int main() {
  const int kIndexes[] = {
      COLOR_ACTIVECAPTION, COLOR_INACTIVECAPTION, COLOR_WINDOWTEXT,   COLOR_CAPTIONTEXT,
      COLOR_BTNFACE,       COLOR_BTNSHADOW,       COLOR_BTNHIGHLIGHT, COLOR_INACTIVECAPTIONTEXT};
  for (const int index : kIndexes) {
    const COLORREF color = GetSysColor(index);
    std::printf("%d %02X%02X%02X\n", index, GetRValue(color), GetGValue(color), GetBValue(color));
  }
  return 0;
}
