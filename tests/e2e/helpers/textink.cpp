// Prints where the ink of a text falls when the prefix's GDI draws it at (0, 0) with a font,
// as "LEFT TOP RIGHT BOTTOM INK" (inclusive pixels; "none" for no ink), so that the end-to-end
// tests can tell a whole text from a cut one in the program's window. INK is how much ink there
// is, in 255ths of a fully inked pixel (the text is black on white, so a pixel's share is how
// dark it is): bold text has more than regular text of the same face and size.
// Usage: textink.exe FACE HEIGHT BOLD(0|1) FIXED_PITCH(0|1) CHARSET TEXT
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: textink.exe FACE HEIGHT BOLD FIXED_PITCH CHARSET TEXT\n");
    return 2;
  }
  constexpr int kSide = 400;
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dc == nullptr || bitmap == nullptr) return 1;
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  std::memset(bits, 0xFF, kSide * kSide * 4);
  const bool fixed = std::atoi(argv[4]) != 0;
  HFONT font = CreateFontA(std::atoi(argv[2]), 0, 0, 0, std::atoi(argv[3]) ? FW_BOLD : FW_NORMAL,
                           FALSE, FALSE, FALSE, static_cast<DWORD>(std::atoi(argv[5])),
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           fixed ? FIXED_PITCH | FF_MODERN : DEFAULT_PITCH, argv[1]);
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  const char* text = argv[6];
  ExtTextOutA(dc, 0, 0, 0, nullptr, text, static_cast<UINT>(std::strlen(text)), nullptr);
  GdiFlush();
  const auto* pixels = static_cast<const DWORD*>(bits);
  int left = kSide, top = kSide, right = -1, bottom = -1;
  long ink = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const DWORD pixel = pixels[y * kSide + x] & 0xFFFFFF;
      if (pixel == 0xFFFFFF) continue;
      // Smoothed edges are grey; the darkest channel says how much of the pixel is text.
      const DWORD r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
      const DWORD darkest = r < g ? (r < b ? r : b) : (g < b ? g : b);
      ink += 255 - static_cast<long>(darkest);
      if (x < left) left = x;
      if (x > right) right = x;
      if (y < top) top = y;
      if (y > bottom) bottom = y;
    }
  }
  if (right < 0) {
    std::printf("none\n");
  } else {
    std::printf("%d %d %d %d %ld\n", left, top, right, bottom, ink);
  }
  SelectObject(dc, old_font);
  SelectObject(dc, old_bitmap);
  DeleteObject(font);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return 0;
}
