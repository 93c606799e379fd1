// The simulated desktop's input: the pointer and its jumps, the buttons,
// routing by capture and hit test, the caption's move loop, double clicks,
// hover, and the cursors.
#include <algorithm>

#include "platform/sim/sim_desktop.h"

namespace platform::sim {

// A cursor of the simulated desktop; it leaves the desktop's table when it
// ends, and notes whether the pointer still showed it then.
class SimCursor final : public Cursor {
 public:
  SimCursor(std::shared_ptr<SimDesktop::CursorTable> table, CursorId id)
      : table_(std::move(table)), id_(id) {}
  ~SimCursor() override {
    if (table_->shown == id_) ++table_->destroyed_while_shown;
    table_->pictures.erase(id_);
  }
  SimCursor(const SimCursor&) = delete;
  SimCursor& operator=(const SimCursor&) = delete;
  CursorId Id() const { return id_; }

 private:
  std::shared_ptr<SimDesktop::CursorTable> table_;
  CursorId id_;
};

void SimDesktop::MoveTo(Point p) {
  pointer_ = p;
  queue_.push_back({Message::Kind::kMove});
  Pump();
}

void SimDesktop::Press(MouseButton button) {
  held_[static_cast<int>(button)] = true;
  queue_.push_back({Message::Kind::kButton, button, true});
  Pump();
}

void SimDesktop::Release(MouseButton button) {
  held_[static_cast<int>(button)] = false;
  queue_.push_back({Message::Kind::kButton, button, false});
  Pump();
}

void SimDesktop::SetHover(SimWindow* window) {
  if (hover_ == window) return;
  SimWindow* old = hover_;
  hover_ = window;
  if (old != nullptr) old->listener_.OnMouseLeave();
}

HitArea SimDesktop::HitAndShape(SimWindow& window) {
  const Point client = window.ToClient(pointer_);
  const HitArea area = window.listener_.OnHitTest(client);
  // Over a caption the system's arrow shows; over the client area the
  // window may choose.
  if (area != HitArea::kClient || !window.listener_.OnSetCursor(client)) cursors_->shown = kArrow;
  return area;
}

void SimDesktop::DispatchMove() {
  if (moving_ != nullptr) {
    // The window keeps its size, which a change of scale on the way may change.
    const Point d{pointer_.x - move_anchor_.x, pointer_.y - move_anchor_.y};
    moving_->SetBounds(Rect::FromSize(move_start_.left + d.x, move_start_.top + d.y,
                                      moving_->bounds_.Width(), moving_->bounds_.Height()));
    return;
  }
  SimWindow* target = capture_ != nullptr ? capture_ : WindowAt(pointer_);
  if (target == nullptr) {
    SetHover(nullptr);
    cursors_->shown = kArrow;
    return;
  }
  if (capture_ == nullptr) {
    if (HitAndShape(*target) != HitArea::kClient) {
      SetHover(nullptr);
      return;
    }
    SetHover(target);
  }
  target->listener_.OnMouse(
      {MouseAction::kMove, MouseButton::kLeft, target->ToClient(pointer_), held_[0]});
}

void SimDesktop::DispatchButton(MouseButton button, bool down) {
  if (moving_ != nullptr) {
    if (!down && button == MouseButton::kLeft) moving_ = nullptr;
    return;
  }
  SimWindow* target = capture_ != nullptr ? capture_ : WindowAt(pointer_);
  if (target == nullptr) return;
  if (capture_ == nullptr &&
      target->listener_.OnHitTest(target->ToClient(pointer_)) == HitArea::kCaption) {
    // A left press on a caption starts the system's move loop.
    if (down && button == MouseButton::kLeft) {
      moving_ = target;
      move_anchor_ = pointer_;
      move_start_ = target->bounds_;
    }
    return;
  }
  MouseAction action = down ? MouseAction::kDown : MouseAction::kUp;
  if (down) {
    if (quick_press_ && last_press_window_ == target) action = MouseAction::kDoubleClick;
    quick_press_ = false;
    last_press_window_ = target;
  }
  target->listener_.OnMouse({action, button, target->ToClient(pointer_), held_[0]});
}

void SimDesktop::TakeCaptureAway() { MoveCapture(nullptr); }

void SimDesktop::SendCancelMode() {
  if (capture_ != nullptr) capture_->listener_.OnCancelMode();
  Pump();
}

std::optional<Point> SimDesktop::PointerPosition() {
  Log("GetCursorPos");
  if (faults.fail_pointer_reads) return std::nullopt;
  return pointer_;
}

void SimDesktop::MovePointer(Point to) {
  Log("SetCursorPos");
  if (faults.refuse_jumps) return;
  pointer_ = PlaceOnMonitors(to);
  // Reported like a move of the mouse, routed when it is dispatched.
  queue_.push_back({Message::Kind::kMove});
}

void SimDesktop::SetCapture(NativeWindow& window) {
  Log("SetCapture");
  if (faults.refuse_capture) return;
  MoveCapture(&Window(window));
}

void SimDesktop::MoveCapture(SimWindow* to) {
  SimWindow* from = capture_;
  capture_ = to;
  // As the system does, the window that loses the capture is told so.
  if (from != nullptr && from != to) from->listener_.OnCaptureLost();
}

void SimDesktop::ReleaseCapture() {
  Log("ReleaseCapture");
  MoveCapture(nullptr);
}

NativeWindow* SimDesktop::CaptureOwner() const { return capture_; }

int SimDesktop::CursorSize(int dpi) {
  // As Wine answers: 32 at 96 DPI, in steps of 16 as the scale grows.
  return std::max(32, dpi / 3 / 16 * 16);
}

std::unique_ptr<Cursor> SimDesktop::CreateCursor(const CursorImage& image) {
  Log("CreateCursor");
  if (image.size <= 0 || (faults.refuse_cursors && faults.refuse_cursors(image))) {
    Fail(error_codes.out_of_memory);
    return nullptr;
  }
  const CursorId id = next_cursor_++;
  cursors_->pictures[id] = image;
  return std::make_unique<SimCursor>(cursors_, id);
}

CursorId SimDesktop::IdOf(const Cursor* cursor) {
  return cursor != nullptr ? static_cast<const SimCursor*>(cursor)->Id() : kArrow;
}

void SimDesktop::ShowCursor(const Cursor* cursor) {
  Log("SetCursor");
  cursors_->shown = IdOf(cursor);
}

void SimDesktop::RefreshCursor() {
  Log("RefreshCursor");
  if (SimWindow* window = WindowAt(pointer_)) {
    HitAndShape(*window);
  } else {
    cursors_->shown = kArrow;
  }
}

CursorId SimDesktop::CursorMadeFrom(const CursorImage& image) const {
  for (const auto& [id, picture] : cursors_->pictures) {
    if (picture == image) return id;
  }
  return 0;
}

const CursorImage* SimDesktop::CursorPicture(CursorId cursor) const {
  const auto it = cursors_->pictures.find(cursor);
  return it == cursors_->pictures.end() ? nullptr : &it->second;
}

}  // namespace platform::sim
