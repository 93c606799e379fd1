// The Win32 platform's monitors, their scale, and cursors made from pictures.
#include <vector>

#include "platform/win32/win32_backend.h"
// After the backend's <windows.h> and its clean-up of the macros that would
// rename the seam's methods.
#include <shellscalingapi.h>

namespace platform::win32 {
namespace {

MonitorInfo InfoOf(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  MonitorInfo result;
  if (monitor == nullptr || !::GetMonitorInfoA(monitor, &info)) return result;
  result.bounds = FromSystem(info.rcMonitor);
  result.work_area = FromSystem(info.rcWork);
  UINT dpi_x = 0;
  UINT dpi_y = 0;
  if (::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y) == S_OK && dpi_y > 0) {
    result.dpi = static_cast<int>(dpi_y);
  }
  return result;
}

}  // namespace

MonitorInfo Win32Platform::PrimaryMonitor() {
  return InfoOf(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

MonitorInfo Win32Platform::MonitorNearest(const Rect& r) {
  const RECT rc = ToSystem(r);
  return InfoOf(::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST));
}

int Win32Platform::CursorSize(int dpi) {
  return ::GetSystemMetricsForDpi(SM_CXCURSOR, static_cast<UINT>(dpi));
}

std::unique_ptr<Cursor> Win32Platform::CreateCursor(const CursorImage& image) {
  const int size = image.size;
  if (size <= 0) return nullptr;
  // A monochrome cursor: one 1-bit bitmap twice as high, the AND mask above
  // the XOR mask, rows padded to 16 bits, the leftmost pixel in the top bit.
  // Clear is AND 1 XOR 0, black AND 0 XOR 0, white AND 0 XOR 1, inverted
  // AND 1 XOR 1.
  const int stride = (size + 15) / 16 * 2;
  std::vector<BYTE> bits(static_cast<std::size_t>(stride) * size * 2, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const CursorPixel p = image.At(x, y);
      const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
      if (p == CursorPixel::kClear || p == CursorPixel::kInverted) {
        bits[static_cast<std::size_t>(y * stride + x / 8)] |= bit;
      }
      if (p == CursorPixel::kWhite || p == CursorPixel::kInverted) {
        bits[static_cast<std::size_t>((size + y) * stride + x / 8)] |= bit;
      }
    }
  }
  const UniqueBitmap masks(::CreateBitmap(size, 2 * size, 1, 1, bits.data()));
  if (!masks) return nullptr;
  ICONINFO info{FALSE, static_cast<DWORD>(image.hotspot.x), static_cast<DWORD>(image.hotspot.y),
                masks.Get(), nullptr};
  // The cursor keeps copies of the masks.
  const HCURSOR cursor = ::CreateIconIndirect(&info);
  if (cursor == nullptr) return nullptr;
  return std::make_unique<Win32Cursor>(cursor);
}

}  // namespace platform::win32
