// Sampling the screen: the magnifier, the swatch and the readouts, and the
// prompt the magnifier shows before the first pick.
#include <charconv>
#include <cstdint>
#include <string_view>

#include "framework/runtime.h"
#include "window/kanvas.h"

namespace Kanvas {

using namespace framework;

TPoint PickPoint;
TPoint DragOrigin;
bool FirstPick = false;
bool Dragging = false;

namespace {

// The screen's device context for the length of one capture, bound to
// ScreenCanvas; released and unbound on every path out.
class ScreenContext {
 public:
  ScreenContext(platform::Platform& os, TCanvas& canvas)
      : os_(os), canvas_(canvas), surface_(os.AcquireScreen()) {
    canvas_.Bind(surface_);
  }
  ~ScreenContext() {
    canvas_.Bind(nullptr);
    if (surface_ != nullptr) os_.ReleaseScreen(surface_);
  }
  ScreenContext(const ScreenContext&) = delete;
  ScreenContext& operator=(const ScreenContext&) = delete;

 private:
  platform::Platform& os_;
  TCanvas& canvas_;
  platform::Surface* surface_;
};

// The magnifier shows 4x: the first stage doubles the sampled square into
// ZoomBitmap (keeping its top-left quarter), the second doubles that again
// into the view's buffer.
constexpr base::Rect kZoomDest{0, 0, 48, 48};

// "R, G, B" in decimal, without leading zeros.
std::string_view DecimalText(std::uint8_t r, std::uint8_t g, std::uint8_t b, char (&out)[16]) {
  char* at = out;
  for (const std::uint8_t channel : {r, g, b}) {
    if (at != out) {
      *at++ = ',';
      *at++ = ' ';
    }
    at = std::to_chars(at, out + sizeof out, channel).ptr;
  }
  return {out, static_cast<std::size_t>(at - out)};
}

// RRGGBB: two upper-case hexadecimal digits a channel.
std::string_view HexText(std::uint8_t r, std::uint8_t g, std::uint8_t b, char (&out)[6]) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  char* at = out;
  for (const std::uint8_t channel : {r, g, b}) {
    *at++ = kDigits[channel >> 4];
    *at++ = kDigits[channel & 0xF];
  }
  return {out, sizeof out};
}

}  // namespace

void TForm1::Capture(bool NoZoom) {
  // A move still queued when the window closed finds nothing to draw with.
  if (ScreenCanvas == nullptr || ZoomBitmap == nullptr) return;
  platform::Platform& os = Os();
  PickPoint = os.CursorPos();
  const int X = PickPoint.x;
  const int Y = PickPoint.y;
  ScreenContext screen(os, *ScreenCanvas);
  if (!NoZoom) {
    const int w = ZoomBitmap->Width();
    const int h = ZoomBitmap->Height();
    const base::Rect source{X + 7 - w / 2, Y + 7 - h / 2, X + 7 + w / 2, Y + 7 + h / 2};
    ZoomBitmap->Canvas().CopyMode = SRCCOPY;
    ZoomBitmap->Canvas().CopyRect(kZoomDest, *ScreenCanvas, source);
    pb->Buffer().Canvas().StretchDraw(kZoomDest, *ZoomBitmap);
    pb->Invalidate();
  }
  const base::ColorRef C = ScreenCanvas->Pixel({X, Y});
  Panel1->SetColor(static_cast<TColor>(C));
  const base::ColorRef V = ColorToRGB(static_cast<TColor>(C));
  const auto R = static_cast<std::uint8_t>(V % 256);
  const auto G = static_cast<std::uint8_t>((V / 256) % 256);
  const auto B = static_cast<std::uint8_t>((V / 256) / 256);
  char decimal[16];
  Label1->SetCaption(DecimalText(R, G, B, decimal));
  char hex[6];
  SpeedButton1->SetCaption(HexText(R, G, B, hex));
}

void TForm1::FormShow(TObject* /*Sender*/) {
  if (!FirstPick) return;
  TBitmap32& buffer = pb->Buffer();
  buffer.Clear(Color32(clBtnFace));
  buffer.Font.Color = clWindowText;
  buffer.Textout(4, 10, kPrompt);
  pb->Invalidate();
}

}  // namespace Kanvas
