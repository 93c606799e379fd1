// Surfaces of the Win32 backend: drawing on a device context with GDI.
#include <algorithm>
#include <cstdint>

#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_faces.h"

namespace platform::win32 {
namespace {

DWORD CharsetOf(FaceCharset charset) {
  switch (charset) {
    case FaceCharset::kAnsi:
      return ANSI_CHARSET;
    case FaceCharset::kSymbol:
      return SYMBOL_CHARSET;
    case FaceCharset::kDefault:
      break;
  }
  return DEFAULT_CHARSET;
}

UINT AlignmentFlags(HAlign h, VAlign v) {
  UINT flags = v == VAlign::kCenter ? DT_VCENTER : DT_TOP;
  switch (h) {
    case HAlign::kLeft:
      return flags | DT_LEFT;
    case HAlign::kCenter:
      return flags | DT_CENTER;
    case HAlign::kRight:
      return flags | DT_RIGHT;
  }
  return flags;
}

// An 8x8 pattern brush of single pixels: `a` where x + y is even. The
// brush's origin is the surface's origin, so the parity is the surface's.
UniqueBrush MakeCheckerBrush(ColorRef a, ColorRef b) {
  struct PackedDib {
    BITMAPINFOHEADER header;
    DWORD pixels[8 * 8];  // 0x00RRGGBB, bottom row first
  } dib{};
  dib.header.biSize = sizeof(BITMAPINFOHEADER);
  dib.header.biWidth = 8;
  dib.header.biHeight = 8;
  dib.header.biPlanes = 1;
  dib.header.biBitCount = 32;
  dib.header.biCompression = BI_RGB;
  const DWORD even = base::ToArgb(a, 0);
  const DWORD odd = base::ToArgb(b, 0);
  for (int row = 0; row < 8; ++row) {
    const int y = 7 - row;
    for (int x = 0; x < 8; ++x) dib.pixels[row * 8 + x] = (x + y) % 2 == 0 ? even : odd;
  }
  return UniqueBrush(::CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS));
}

}  // namespace

HFONT FontCache::Get(const FontDescription& description) {
  for (const auto& [known, font] : fonts_) {
    if (known == description) return font.Get();
  }
  const WindowsFace face = FaceFor(description);
  UniqueFont font(::CreateFontA(
      description.height, 0, 0, 0, face.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
      CharsetOf(face.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
      face.fixed_pitch ? FIXED_PITCH | FF_MODERN : DEFAULT_PITCH, face.name));
  if (!font) return nullptr;
  fonts_.emplace_back(description, std::move(font));
  return fonts_.back().second.Get();
}

void DcSurface::FillRect(const Rect& r, ColorRef color) {
  const RECT rc = ToSystem(r);
  // The stock DC brush takes the context's brush colour: nothing to create.
  ::SetDCBrushColor(dc_, color);
  ::FillRect(dc_, &rc, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
}

void DcSurface::FillChecker(const Rect& r, ColorRef a, ColorRef b) {
  const UniqueBrush brush = MakeCheckerBrush(a, b);
  if (!brush) return;
  const RECT rc = ToSystem(r);
  ::FillRect(dc_, &rc, brush.Get());
}

void DcSurface::DrawText(const Rect& box, std::string_view text, const FontDescription& font,
                         ColorRef color, HAlign h, VAlign v) {
  const SelectedObject selected(dc_, fonts_->Get(font));
  ::SetTextColor(dc_, color);
  ::SetBkMode(dc_, TRANSPARENT);
  RECT rc = ToSystem(box);
  ::DrawTextA(dc_, text.data(), static_cast<int>(text.size()), &rc,
              DT_SINGLELINE | DT_NOPREFIX | AlignmentFlags(h, v));
}

void DcSurface::DrawSymbol(const Rect& box, TitleSymbol symbol, const FontDescription& font,
                           ColorRef color) {
  const char letter = SymbolLetter(symbol);
  DrawText(box, {&letter, 1}, font, color, HAlign::kCenter, VAlign::kCenter);
}

void DcSurface::TextOut(Point at, std::string_view text, const FontDescription& font,
                        ColorRef color) {
  const SelectedObject selected(dc_, fonts_->Get(font));
  ::SetTextColor(dc_, color);
  ::SetBkMode(dc_, TRANSPARENT);
  ::ExtTextOutA(dc_, at.x, at.y, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
}

void DcSurface::StretchCopy(const Rect& dst_rect, const Surface& src, const Rect& src_rect) {
  ::SetStretchBltMode(dc_, COLORONCOLOR);
  // Every surface of this backend is a DcSurface.
  static_cast<const DcSurface&>(src).CopyTo(dc_, dst_rect, src_rect);
}

void DcSurface::CopyTo(HDC target, const Rect& dst_rect, const Rect& src_rect) const {
  ::StretchBlt(target, dst_rect.left, dst_rect.top, dst_rect.Width(), dst_rect.Height(), dc_,
               src_rect.left, src_rect.top, src_rect.Width(), src_rect.Height(), SRCCOPY);
}

ColorRef DcSurface::GetPixel(Point p) const {
  // CLR_INVALID is base::kInvalidColor.
  return ::GetPixel(dc_, p.x, p.y);
}

MemorySurface::MemorySurface(FontCache& fonts, UniqueMemoryDc dc, UniqueBitmap bitmap,
                             std::uint32_t* bits) noexcept
    : DcSurface(fonts, dc.Get()),
      memory_dc_(std::move(dc)),
      bitmap_(std::move(bitmap)),
      selection_(memory_dc_.Get(), bitmap_.Get()),
      bits_(bits) {}

std::uint32_t* MemorySurface::Pixels() {
  // NOTE: GDI may batch drawing into a DIB section; GdiFlush makes the
  // bits current before the caller reads or writes them.
  if (bits_) ::GdiFlush();
  return bits_;
}

ScreenContextSurface::ScreenContextSurface(FontCache& fonts, MonitorLayout& monitors) noexcept
    : DcSurface(fonts, nullptr), screen_dc_(nullptr), monitors_(monitors) {
  Bind(screen_dc_.Get());
}

// NOTE: the screen context reads what lies under the parts of the virtual
// screen that no monitor shows (under Wine, the X root there; Windows makes
// no promise either), and GetPixel there gives a colour. The seam promises
// black and the invalid colour off every monitor. Reading the monitors' parts
// alone also spares Wine's read past the X screen's edge, which loses the
// windows on the screen and gives the bare root.
ColorRef ScreenContextSurface::GetPixel(Point p) const {
  monitors_.Refresh(dc());
  if (monitors_.Known() && !monitors_.OnAnyMonitor(ToSystem(p))) return CLR_INVALID;
  return DcSurface::GetPixel(p);
}

void ScreenContextSurface::CopyTo(HDC target, const Rect& dst_rect, const Rect& src_rect) const {
  monitors_.Refresh(dc());
  CopyFromScreen(target, ToSystem(dst_rect), dc(), ToSystem(src_rect), monitors_);
}

}  // namespace platform::win32
