/*
 * Two baselines for the platform cost of a sample. FloorCapture repeats the two-read capture with
 * fixed sizes: a stretched copy from the screen into a small device bitmap, another into a 48 x 48
 * DIB, and a GetPixel at the pointer. OneReadFloor makes one copy per Run into a top-down 32-bit
 * DIB. Swatch and View then read that DIB's memory, so they report the latest Run.
 */
#include "capture_floor.h"

#include "dib.h"
#include "platform/win32/win32_handles.h"

namespace bench {

using platform::win32::SelectedObject;
using platform::win32::UniqueBitmap;
using platform::win32::UniqueMemoryDc;
using platform::win32::WindowDc;

namespace {

// The square starts 5 pixels before the pointer, so the pointer's pixel sits at index 5 of 12 on
// each axis, and at 5 x 4 = 20 in the 48-pixel view.
constexpr int kSquare = 12;
constexpr int kBefore = 5;
constexpr int kZoom = 4;
constexpr int kView = kSquare * kZoom;

// A top-down 32-bit DIB section; its pixels in `bits`.
HBITMAP CreateTopDownDib(int width, int height, void** bits) {
  const BITMAPINFO info = TopDown32(width, height);
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

struct FloorCapture::State {
  HDC zoom_dc = nullptr;
  HBITMAP zoom = nullptr;
  HGDIOBJ zoom_old = nullptr;
  HDC view_dc = nullptr;
  HBITMAP view = nullptr;
  HGDIOBJ view_old = nullptr;
  // Volatile so the GetPixel result is stored rather than dropped as unused.
  volatile COLORREF sink = 0;
};

FloorCapture::FloorCapture() : state_(new State) {
  HDC screen = GetDC(nullptr);
  state_->zoom_dc = CreateCompatibleDC(screen);
  state_->zoom = CreateCompatibleBitmap(screen, 24, 24);
  state_->zoom_old = SelectObject(state_->zoom_dc, state_->zoom);
  ReleaseDC(nullptr, screen);
  void* bits = nullptr;
  state_->view_dc = CreateCompatibleDC(nullptr);
  state_->view = CreateTopDownDib(kView, kView, &bits);
  state_->view_old = SelectObject(state_->view_dc, state_->view);
}

FloorCapture::~FloorCapture() {
  SelectObject(state_->zoom_dc, state_->zoom_old);
  DeleteObject(state_->zoom);
  DeleteDC(state_->zoom_dc);
  SelectObject(state_->view_dc, state_->view_old);
  DeleteObject(state_->view);
  DeleteDC(state_->view_dc);
  delete state_;
}

void FloorCapture::Run() {
  POINT p;
  GetCursorPos(&p);
  HDC screen = GetDC(nullptr);
  StretchBlt(state_->zoom_dc, 0, 0, 48, 48, screen, p.x - 5, p.y - 5, 24, 24, SRCCOPY);
  SetStretchBltMode(state_->view_dc, COLORONCOLOR);
  StretchBlt(state_->view_dc, 0, 0, 48, 48, state_->zoom_dc, 0, 0, 24, 24, SRCCOPY);
  state_->sink = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
}

struct OneReadFloor::State {
  Context context;
  Copy copy;
  int side;  // of the buffer: the square, or the 4x view
  UniqueMemoryDc dc{::CreateCompatibleDC(nullptr)};
  std::uint32_t* bits = nullptr;
  UniqueBitmap buffer;
  SelectedObject selection;
  WindowDc kept;

  // side is 12 for a block copy and 48 for a stretched one; the DIB is side x side.
  State(Context c, Copy k) : context(c), copy(k), side(k == Copy::kBlock ? kSquare : kView) {
    void* raw = nullptr;
    buffer.Reset(CreateTopDownDib(side, side, &raw));
    bits = static_cast<std::uint32_t*>(raw);
    selection = SelectedObject(dc.Get(), buffer.Get());
    ::SetStretchBltMode(dc.Get(), COLORONCOLOR);
    // The COLORONCOLOR mode set above makes the 4x stretch repeat pixels without blending them. A
    // kept screen context is taken only here, for the whole life of this object.
    if (context == Context::kKept) kept = WindowDc(nullptr);
  }
};

OneReadFloor::OneReadFloor(Context context, Copy copy)
    : state_(std::make_unique<State>(context, copy)) {}

OneReadFloor::~OneReadFloor() = default;

void OneReadFloor::Run() {
  POINT p;
  GetCursorPos(&p);
  WindowDc per_sample;
  if (state_->context == Context::kPerSample) per_sample = WindowDc(nullptr);
  const HDC screen = state_->context == Context::kKept ? state_->kept.Get() : per_sample.Get();
  if (state_->copy == Copy::kBlock) {
    BitBlt(state_->dc.Get(), 0, 0, kSquare, kSquare, screen, p.x - kBefore, p.y - kBefore, SRCCOPY);
  } else {
    StretchBlt(state_->dc.Get(), 0, 0, kView, kView, screen, p.x - kBefore, p.y - kBefore, kSquare,
               kSquare, SRCCOPY);
  }
}

std::uint32_t OneReadFloor::Swatch() const {
  // GdiFlush completes batched GDI calls, so the DIB memory holds the latest copy before it is
  // read.
  GdiFlush();
  // Block: bits[5 * 12 + 5] = bits[65]. Stretched: bits[20 * 48 + 20] = bits[980], the top-left of
  // the pointer's 4 x 4 block.
  const int at = state_->copy == Copy::kBlock ? kBefore : kBefore * kZoom;
  return state_->bits[at * state_->side + at] & 0xFFFFFF;
}

void OneReadFloor::View(std::uint32_t (&out)[48 * 48]) const {
  GdiFlush();
  // A block buffer is enlarged here by repeating each pixel 4 x 4: out at (47, 47) reads bits[11 *
  // 12 + 11] = bits[143]. A stretched buffer is copied one to one.
  const int scale = state_->copy == Copy::kBlock ? kZoom : 1;
  for (int v = 0; v < kView; ++v) {
    for (int u = 0; u < kView; ++u) {
      out[v * kView + u] = state_->bits[(v / scale) * state_->side + u / scale] & 0xFFFFFF;
    }
  }
}

}  // namespace bench
