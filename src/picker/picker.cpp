#include "picker/picker.h"

#include <charconv>
#include <cstdint>

#include "framework/application.h"
#include "framework/mouse.h"
#include "picker/cursors.h"

namespace tintova {

using namespace framework;

namespace {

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

void Picker::Start() {
  dragging_ = false;
  MakeScaledResources();
  screen_canvas_ = std::make_unique<Canvas>();
  readouts_.swatch->SetCursor(kPickCursor);
  readouts_.magnifier->SetCursor(kPickCursor);
  first_pick_ = true;
}

void Picker::MakeScaledResources() {
  const Scale scale = readouts_.magnifier->CurrentScale();
  geometry_ = MagnifierGeometry::At(scale);
  Screen& screen = *TheScreen();
  const int cursor_size = Screen::CursorSize(scale);
  screen.SetCursors(kPickCursor, Screen::MakeCursor(PickCursorImage(cursor_size)));
  screen.SetCursors(kDragCursor, Screen::MakeCursor(DragCursorImage(cursor_size, geometry_)));
  // Twice the square: the first stage keeps its top-left quarter.
  auto zoom = std::make_unique<Bitmap>();
  zoom->SetWidth(2 * geometry_.square);
  zoom->SetHeight(2 * geometry_.square);
  zoom_bitmap_ = std::move(zoom);
}

void Picker::Stop() {
  // Releases each object once, however often the window is closed.
  screen_canvas_.reset();
  zoom_bitmap_.reset();
}

void Picker::Rescale() {
  // Closed: nothing to make again.
  if (screen_canvas_ == nullptr) return;
  MakeScaledResources();
  if (first_pick_) {
    ShowPrompt();
  } else if (dragging_) {
    Sample(SampleKind::kWithMagnifier);
  } else {
    const ScreenBinding screen(*screen_canvas_);
    Magnify(pick_point_);
  }
}

void Picker::StartDrag(WindowedControl& window) {
  drag_origin_ = PointerPosition();
  // From the second drag on, start on the last picked point so that a pick
  // can be refined pixel by pixel; the jump is reported as a move and so
  // samples that point afresh.
  if (!first_pick_) MovePointer(pick_point_);
  first_pick_ = false;
  TheScreen()->SetCursor(kDragCursor);
  dragging_ = true;
  CaptureMouse(window);
}

void Picker::SampleDuringDrag() {
  if (dragging_) Sample(SampleKind::kWithMagnifier);
}

void Picker::EndDrag() {
  // The capture goes first, so the move that the jump reports reaches the
  // swatch and takes no sample.
  ReleaseMouse();
  MovePointer(drag_origin_);
  dragging_ = false;
  TheScreen()->SetCursor(kDefaultCursor);
}

void Picker::PickFromMagnifier() {
  // The magnifier pick shows a colour but keeps the remembered point, also
  // when the sample fails.
  struct Restore {
    base::Point& point;
    base::Point saved = point;
    ~Restore() { point = saved; }
  } restore{pick_point_};
  Sample(SampleKind::kColorOnly);
}

void Picker::Sample(SampleKind kind) {
  // A move still queued when the window closed finds nothing to draw with.
  if (screen_canvas_ == nullptr || zoom_bitmap_ == nullptr) return;
  pick_point_ = PointerPosition();
  const ScreenBinding screen(*screen_canvas_);
  if (kind == SampleKind::kWithMagnifier) Magnify(pick_point_);
  const base::ColorRef read = screen_canvas_->Pixel(pick_point_);
  readouts_.swatch->SetBackground(static_cast<Color>(read));
  // An unreadable pixel (all bits set) resolves as a system colour that the
  // system does not have: black.
  const base::ColorRef value = ResolveColor(static_cast<Color>(read));
  const auto r = static_cast<std::uint8_t>(value % 256);
  const auto g = static_cast<std::uint8_t>((value / 256) % 256);
  const auto b = static_cast<std::uint8_t>((value / 256) / 256);
  char decimal[16];
  readouts_.decimal_label->SetCaption(DecimalText(r, g, b, decimal));
  char hex[6];
  readouts_.hex_button->SetCaption(HexText(r, g, b, hex));
}

void Picker::Magnify(base::Point p) {
  // 4x in two stages, each doubling: the first copies a square of twice the
  // side from the square's corner, at twice its size, onto the zoom bitmap,
  // which keeps the top-left quarter (the square itself); the second
  // doubles the bitmap into the view's buffer.
  const base::Rect square = geometry_.Square(p);
  const int n = geometry_.square;
  const base::Rect source = base::Rect::FromSize(square.left, square.top, 2 * n, 2 * n);
  const base::Rect view{0, 0, geometry_.ViewSize(), geometry_.ViewSize()};
  zoom_bitmap_->canvas().CopyRect(view, *screen_canvas_, source);
  readouts_.magnifier->Buffer().canvas().StretchDraw(view, *zoom_bitmap_);
  readouts_.magnifier->Invalidate();
}

void Picker::ShowPrompt() {
  if (!first_pick_) return;
  PixelBuffer& buffer = readouts_.magnifier->Buffer();
  buffer.Clear(ToColor32(kButtonFace));
  buffer.font.color = kWindowText;
  const base::Point at = buffer.canvas().scale().Of(kPromptAt);
  buffer.Textout(at.x, at.y, kPrompt);
  readouts_.magnifier->Invalidate();
}

}  // namespace tintova
