#include "picker/picker.h"

#include <charconv>
#include <cstdint>

#include "base/restore.h"
#include "framework/application.h"
#include "framework/mouse.h"
#include "picker/cursors.h"

namespace tintova {

using namespace framework;

namespace {

constexpr base::Argb kOpaqueBlack = 0xFF000000u;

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

// The column just right of the rightmost pixel of `buffer` that is not
// `background`; 0 when there is none.
int InkEnd(const PixelBuffer& buffer, base::Argb background) {
  const base::Argb* pixels = buffer.Bits();
  const int width = buffer.Width();
  for (int x = width - 1; x >= 0; --x) {
    for (int y = 0; y < buffer.Height(); ++y) {
      if (pixels[y * width + x] != background) return x + 1;
    }
  }
  return 0;
}

}  // namespace

void Picker::Start() {
  dragging_ = false;
  screen_canvas_ = std::make_unique<Canvas>();
  MakeScaledResources();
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
  square_ = std::make_unique<PixelBuffer>(geometry_.square, geometry_.square);
}

void Picker::Stop() {
  // Releases each object once, however often the window is closed.
  drag_screen_.reset();
  screen_canvas_.reset();
  square_.reset();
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

bool Picker::ScreenReadableOrSaid() {
  if (ScreenCanBeRead()) return true;
  // The press took the mouse for its control; a press that picks nothing
  // lets it go before the box, so that its release does nothing either.
  ReleaseMouse();
  Application& application = *TheApplication();
  application.ShowMessageBox(kScreenUnreadable, application.Title(), platform::BoxIcon::kError);
  return false;
}

void Picker::StartDrag(Form& window, base::Point pressed_at) {
  // The press message's own point, not the pointer's: input that came fast
  // after the press may have moved the pointer on before this handler runs.
  drag_origin_ = pressed_at;
  if (!ScreenReadableOrSaid()) return;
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
  ReleaseScreen();
  // The capture goes first, so the move that the jump reports reaches the
  // swatch and takes no sample.
  ReleaseMouse();
  MovePointer(drag_origin_);
  dragging_ = false;
  TheScreen()->SetCursor(kDefaultCursor);
}

void Picker::PickFromMagnifier() {
  if (!ScreenReadableOrSaid()) return;
  // The magnifier pick shows a colour but keeps the remembered point, also
  // when the sample fails.
  const base::RestoreOnExit keep_pick(pick_point_);
  Sample(SampleKind::kColorOnly);
}

void Picker::Sample(SampleKind kind) {
  // A move still queued when the window closed finds nothing to draw with.
  if (screen_canvas_ == nullptr || square_ == nullptr) return;
  // A read of the pointer that fails keeps the last known place, the pick's.
  if (const std::optional<base::Point> at = PointerPosition()) pick_point_ = *at;
  // A drag keeps the screen from its first sample on; anything else takes
  // it for this sample alone.
  std::optional<ScreenBinding> this_sample;
  if (dragging_ && kind == SampleKind::kWithMagnifier) {
    if (!drag_screen_) drag_screen_.emplace(*screen_canvas_);
    // Without a screen the read below raises; the next sample tries anew.
    if (!drag_screen_->Bound()) drag_screen_.reset();
  } else {
    this_sample.emplace(*screen_canvas_);
  }
  base::ColorRef read;
  if (kind == SampleKind::kWithMagnifier) {
    Magnify(pick_point_);
    read = base::FromArgb(square_->Pixel(geometry_.pointer, geometry_.pointer));
  } else {
    read = screen_canvas_->Pixel(pick_point_);
  }
  readouts_.swatch->SetBackground(static_cast<Color>(read));
  // An unreadable pixel (all bits set) resolves as a system colour that the
  // system does not have: black.
  const base::ColorRef value = ResolveColor(static_cast<Color>(read));
  const std::uint8_t r = base::RedOf(value);
  const std::uint8_t g = base::GreenOf(value);
  const std::uint8_t b = base::BlueOf(value);
  char decimal[16];
  readouts_.decimal_label->SetCaption(DecimalText(r, g, b, decimal));
  char hex[6];
  readouts_.hex_button->SetCaption(HexText(r, g, b, hex));
}

void Picker::Magnify(base::Point p) {
  // One read of the square; parts off every monitor, and a read that fails,
  // leave black.
  const int n = geometry_.square;
  square_->Clear(kOpaqueBlack);
  square_->canvas().CopyRect({0, 0, n, n}, *screen_canvas_, geometry_.Square(p));
  readouts_.magnifier->Buffer().DrawEnlarged(*square_, MagnifierGeometry::kZoom);
  readouts_.magnifier->Invalidate();
}

void Picker::ShowPrompt() {
  if (!first_pick_) return;
  PixelBuffer& buffer = readouts_.magnifier->Buffer();
  const Scale& scale = buffer.canvas().scale();
  const base::Argb face = ArgbOf(kButtonFace);
  const base::Point at = scale.Of(kPromptAt);
  buffer.font.color = kWindowText;
  // Above 100 % the font is a scalable face, wider than the bitmap face of
  // the layout: where the whole text would come closer to the right edge
  // than the layout lets it, it is drawn a pixel smaller, then again, down
  // to three quarters of its size. The surfaces measure no text; the ink in
  // the buffer tells what has to fit.
  platform::FontDescription font = buffer.font.Description(scale);
  const int room = buffer.Width() - scale.Of(kPromptRightMargin);
  const int smallest = font.height * 3 / 4;  // the layout's heights are negative
  for (;;) {
    buffer.Clear(face);
    buffer.Surface().TextOut(at, kPrompt, font, ResolveColor(buffer.font.color));
    if (InkEnd(buffer, face) <= room || font.height >= smallest) break;
    ++font.height;
  }
  readouts_.magnifier->Invalidate();
}

}  // namespace tintova
