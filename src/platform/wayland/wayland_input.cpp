// The pointer: input from the seat routed to the windows, where it is,
// jumps (the program's own virtual pointer), the capture, cursors made from
// pictures, and moves of a window by its title (relative motion).
#include <linux/input-event-codes.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/wayland/wayland_backend.h"

namespace platform::wayland {
namespace {

// Two presses of a button this close in time and place make a double click,
// as on Windows by default.
constexpr std::uint32_t kDoubleClickMs = 500;
constexpr int kDoubleClickReach = 2;

std::optional<MouseButton> ButtonOf(std::uint32_t button) {
  switch (button) {
    case BTN_LEFT:
      return MouseButton::kLeft;
    case BTN_MIDDLE:
      return MouseButton::kMiddle;
    case BTN_RIGHT:
      return MouseButton::kRight;
    default:
      return std::nullopt;
  }
}

std::uint32_t NowMs() {
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

// The system arrow, drawn here: the compositor's cursor theme is not the
// program's to read. A black-edged white arrow, `scale` times 32 pixels.
CursorImage ArrowImage(int scale) {
  CursorImage image(32 * scale);
  const auto body = [](int x, int y) {
    if (x < 0 || y < 0) return false;
    if (y < 16) return x <= y * 10 / 16;
    // The stem below the head.
    return y < 21 && x >= (y - 16) / 2 + 3 && x <= (y - 16) / 2 + 5;
  };
  for (int y = 0; y < image.size; ++y) {
    for (int x = 0; x < image.size; ++x) {
      const int gx = x / scale;
      const int gy = y / scale;
      if (!body(gx, gy)) continue;
      const bool edge =
          !body(gx - 1, gy) || !body(gx + 1, gy) || !body(gx, gy - 1) || !body(gx, gy + 1);
      image.Set(x, y, edge ? CursorPixel::kBlack : CursorPixel::kWhite);
    }
  }
  return image;
}

}  // namespace

void WaylandPlatform::OnPointerEnter(std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                                     wl_fixed_t y) {
  enter_serial_ = serial;
  input_serial_ = serial;
  has_input_serial_ = true;
  pointer_over_ = Find(surface);
  if (pointer_over_ == nullptr) return;
  OnPointerMotion(x, y);
}

void WaylandPlatform::OnPointerLeave(wl_surface* surface) {
  WaylandWindow* window = Find(surface);
  if (pointer_over_ == window) pointer_over_ = nullptr;
  if (window == nullptr || !window->hovering) return;
  window->hovering = false;
  window->listener().OnMouseLeave();
}

void WaylandPlatform::OnPointerMotion(wl_fixed_t x, wl_fixed_t y) {
  WaylandWindow* window = pointer_over_;
  if (window == nullptr || title_move_.window != nullptr) return;
  const int scale = globals_.Scale();
  const Point client{static_cast<int>(std::floor(wl_fixed_to_double(x) * scale)),
                     static_cast<int>(std::floor(wl_fixed_to_double(y) * scale))};
  ReportMove(*window, window->ClientToScreen(client), false);
}

void WaylandPlatform::ReportMove(WaylandWindow& window, Point at, bool synthetic) {
  pointer_at_ = at;
  // A move from the compositor tells where the pointer is now: the one that
  // SetCapture or a jump queued tells of an earlier place.
  if (!synthetic) capture_move_.reset();
  // NOTE: the compositor reports moves to the surface under the pointer (or
  // held by a button); during a capture its owner hears them all.
  WaylandWindow& target = capture_ != nullptr ? *capture_ : window;
  const Point client = target.ToClient(at);
  const Rect bounds = target.Bounds();
  const bool inside = Rect{0, 0, bounds.Width(), bounds.Height()}.Contains(client);
  if (capture_ == nullptr && inside) {
    // As on Windows: moves over the caption are the system's, and the
    // pointer has left the client area for them.
    if (ChooseCursor(target, client) == HitArea::kCaption) {
      if (target.hovering) {
        target.hovering = false;
        target.listener().OnMouseLeave();
      }
      return;
    }
  }
  if (inside) target.hovering = true;
  MouseEvent report;
  report.action = MouseAction::kMove;
  report.client = client;
  report.left_held = left_held_;
  target.listener().OnMouse(report);
}

void WaylandPlatform::OnPointerButton(std::uint32_t serial, std::uint32_t time,
                                      std::uint32_t button, std::uint32_t state) {
  input_serial_ = serial;
  has_input_serial_ = true;
  const std::optional<MouseButton> which = ButtonOf(button);
  if (!which) return;
  const bool press = state == WL_POINTER_BUTTON_STATE_PRESSED;
  const bool left_before = left_held_;
  if (*which == MouseButton::kLeft) left_held_ = press;
  // NOTE: the release that ends a title move may come after the compositor
  // has let the pointer leave the surface (it saw the surface's old place).
  if (title_move_.window != nullptr && !press) {
    if (*which == MouseButton::kLeft) title_move_ = {};
    return;
  }
  WaylandWindow* window = capture_ != nullptr ? capture_ : pointer_over_;
  if (window == nullptr || !pointer_at_) return;
  const Point client = window->ToClient(*pointer_at_);
  MouseEvent report;
  report.button = *which;
  report.client = client;
  report.left_held = *which == MouseButton::kLeft ? press : left_before;
  if (press) {
    // Other buttons while the title moves the window go nowhere.
    if (title_move_.window != nullptr) return;
    if (*which == MouseButton::kLeft && capture_ == nullptr &&
        window->listener().OnHitTest(client) == HitArea::kCaption) {
      title_move_ = {window, window->Bounds(), *pointer_at_, 0, 0};
      return;
    }
    const Point at = *pointer_at_;
    const bool twice = last_press_.window == window && last_press_.button == button &&
                       time - last_press_.time <= kDoubleClickMs &&
                       std::abs(at.x - last_press_.at.x) <= kDoubleClickReach &&
                       std::abs(at.y - last_press_.at.y) <= kDoubleClickReach;
    report.action = twice ? MouseAction::kDoubleClick : MouseAction::kDown;
    // A third press starts a new pair.
    last_press_ = {twice ? nullptr : window, button, time, at};
  } else {
    report.action = MouseAction::kUp;
  }
  window->listener().OnMouse(report);
}

void WaylandPlatform::OnRelativeMotion(wl_fixed_t dx, wl_fixed_t dy) {
  TitleMove& move = title_move_;
  if (move.window == nullptr) return;
  // NOTE: while a button is held, compositors report surface-local motion
  // from where the surface stood at the press (sway) or where it stands now;
  // the sum of relative motion is right either way.
  const int scale = globals_.Scale();
  move.dx += wl_fixed_to_double(dx) * scale;
  move.dy += wl_fixed_to_double(dy) * scale;
  const int ox = static_cast<int>(std::lround(move.dx));
  const int oy = static_cast<int>(std::lround(move.dy));
  pointer_at_ = Point{move.press.x + ox, move.press.y + oy};
  move.window->SetBounds(move.start.Offset(ox, oy));
}

void WaylandPlatform::MovePointer(Point to) {
  zwlr_virtual_pointer_v1* pointer = globals_.virtual_pointer();
  const Rect box = globals_.LayoutBox();
  const Point at = globals_.ToLayout(to);
  if (pointer == nullptr || box.Empty()) return;
  const auto clamp = [](int v, int low, int high) { return v < low ? low : v > high ? high : v; };
  zwlr_virtual_pointer_v1_motion_absolute(
      pointer, NowMs(), static_cast<std::uint32_t>(clamp(at.x - box.left, 0, box.Width() - 1)),
      static_cast<std::uint32_t>(clamp(at.y - box.top, 0, box.Height() - 1)),
      static_cast<std::uint32_t>(box.Width()), static_cast<std::uint32_t>(box.Height()));
  zwlr_virtual_pointer_v1_frame(pointer);
  // NOTE: input of other clients may reach the compositor before this jump
  // unless it waits for it: the jump is done when this returns, as on X.
  if (!globals_.Sync()) ConnectionLost();
  pointer_at_ = to;
  if (capture_ != nullptr) capture_move_ = to;
}

void WaylandPlatform::SetCapture(NativeWindow& native) {
  auto& window = static_cast<WaylandWindow&>(native);
  WaylandWindow* const previous = std::exchange(capture_, &window);
  if (previous != nullptr && previous != &window) previous->listener().OnCaptureLost();
  // The new owner hears where the pointer is, in order with what follows.
  if (pointer_at_) capture_move_ = pointer_at_;
}

void WaylandPlatform::ReleaseCapture() {
  WaylandWindow* const previous = std::exchange(capture_, nullptr);
  capture_move_.reset();
  if (previous != nullptr) previous->listener().OnCaptureLost();
}

int WaylandPlatform::CursorSize(int dpi) {
  // The sizes Windows uses: 32 at 96 DPI, in steps of 16 as the scale grows.
  return std::max(32, dpi / 3 / 16 * 16);
}

std::unique_ptr<platform::Cursor> WaylandPlatform::CreateCursor(const CursorImage& image) {
  const int size = image.size;
  if (size <= 0 || image.pixels.size() != static_cast<std::size_t>(size) * size) {
    RecordFailure({0, "A cursor needs a picture."});
    return nullptr;
  }
  std::string why;
  ShmBuffer buffer =
      ShmBuffer::Create(globals_.shm(), size, size, size * 4, WL_SHM_FORMAT_ARGB8888, why);
  if (!buffer) {
    RecordFailure({0, why});
    return nullptr;
  }
  for (int y = 0; y < size; ++y) {
    std::uint32_t* row = buffer.Row(y);
    for (int x = 0; x < size; ++x) {
      // NOTE: no inverting pixels here; black is the nearer on the light
      // faces such pixels usually cover.
      switch (image.At(x, y)) {
        case CursorPixel::kClear:
          row[x] = 0;
          break;
        case CursorPixel::kWhite:
          row[x] = 0xFFFFFFFFu;
          break;
        case CursorPixel::kBlack:
        case CursorPixel::kInverted:
          row[x] = 0xFF000000u;
          break;
      }
    }
  }
  return std::make_unique<WaylandCursor>(*this, std::move(buffer), image.hotspot);
}

WaylandCursor& WaylandPlatform::Arrow() {
  if (!arrow_) {
    auto made = CreateCursor(ArrowImage(globals_.Scale()));
    arrow_.reset(static_cast<WaylandCursor*>(made.release()));
  }
  return *arrow_;
}

void WaylandPlatform::Forget(const WaylandCursor& cursor) {
  if (shown_cursor_ != &cursor) return;
  shown_cursor_ = nullptr;
  ApplyCursor(nullptr);
}

void WaylandPlatform::ApplyCursor(const WaylandCursor* cursor) {
  wl_pointer* pointer = globals_.pointer();
  // The compositor takes a cursor from the client whose surface the pointer is over.
  if (pointer == nullptr || pointer_over_ == nullptr) return;
  WaylandCursor& shown = cursor != nullptr ? const_cast<WaylandCursor&>(*cursor) : Arrow();
  if (!cursor_surface_) cursor_surface_.Reset(wl_compositor_create_surface(globals_.compositor()));
  const int scale = globals_.Scale();
  wl_surface_set_buffer_scale(cursor_surface_.Get(), scale);
  wl_surface_attach(cursor_surface_.Get(), shown.buffer().Get(), 0, 0);
  wl_surface_damage_buffer(cursor_surface_.Get(), 0, 0, shown.buffer().width(),
                           shown.buffer().height());
  wl_surface_commit(cursor_surface_.Get());
  wl_pointer_set_cursor(pointer, enter_serial_, cursor_surface_.Get(), shown.hotspot().x / scale,
                        shown.hotspot().y / scale);
}

void WaylandPlatform::ShowCursor(const platform::Cursor* cursor) {
  shown_cursor_ = static_cast<const WaylandCursor*>(cursor);
  ApplyCursor(shown_cursor_);
  wl_display_flush(globals_.display());
}

HitArea WaylandPlatform::ChooseCursor(WaylandWindow& window, Point client) {
  const HitArea area = window.listener().OnHitTest(client);
  if (area == HitArea::kClient) {
    // Over the client area the window shows its own shape, if it has one.
    window.hovering = true;
    if (window.listener().OnSetCursor(client)) return area;
  }
  ApplyCursor(nullptr);
  return area;
}

void WaylandPlatform::RefreshCursor() {
  if (pointer_over_ == nullptr || !pointer_at_) return;
  ChooseCursor(*pointer_over_, pointer_over_->ToClient(*pointer_at_));
}

}  // namespace platform::wayland
