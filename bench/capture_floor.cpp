/*
 * Times only the platform work of one capture. The constructor makes two memory contexts with
 * their bitmaps once: a 24 x 24 screen-compatible one and a 48 x 48 32-bit section. Each Run reads
 * the pointer, copies the screen around it into the small bitmap, stretches that into the section
 * and reads one screen pixel. The destructor puts each context's first bitmap back before
 * deleting.
 */
#include "capture_floor.h"

#include <windows.h>

namespace bench {

struct FloorCapture::State {
  HDC zoom_dc = nullptr;
  HBITMAP zoom = nullptr;
  HGDIOBJ zoom_old = nullptr;
  HDC view_dc = nullptr;
  HBITMAP view = nullptr;
  HGDIOBJ view_old = nullptr;
  // Volatile, so every Run stores the read pixel and the GetPixel call is not dropped as unused.
  volatile COLORREF sink = 0;
};

FloorCapture::FloorCapture() : state_(new State) {
  HDC screen = GetDC(nullptr);
  state_->zoom_dc = CreateCompatibleDC(screen);
  state_->zoom = CreateCompatibleBitmap(screen, 24, 24);
  state_->zoom_old = SelectObject(state_->zoom_dc, state_->zoom);
  ReleaseDC(nullptr, screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 48;
  // A negative height makes the section top-down: row 0 is its top row.
  info.bmiHeader.biHeight = -48;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  state_->view_dc = CreateCompatibleDC(nullptr);
  state_->view = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  state_->view_old = SelectObject(state_->view_dc, state_->view);
}

FloorCapture::~FloorCapture() {
  // Each bitmap is selected out first, since GDI does not delete a bitmap still selected into a
  // context.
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
  // The source square starts 5 pixels left of and above the pointer, so the pointer's pixel is at
  // (5, 5) of it.
  StretchBlt(state_->zoom_dc, 0, 0, 48, 48, screen, p.x - 5, p.y - 5, 24, 24, SRCCOPY);
  SetStretchBltMode(state_->view_dc, COLORONCOLOR);
  StretchBlt(state_->view_dc, 0, 0, 48, 48, state_->zoom_dc, 0, 0, 24, 24, SRCCOPY);
  state_->sink = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
}

void PlacePointer(int x, int y) { SetCursorPos(x, y); }

void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace bench
