/*
 * Simulates a desktop for tests: monitors, top-level and child windows, pointer, capture, cursors,
 * screen reads, pixel buffers and a Win32-style clipboard, with each call logged under a system
 * call's name. Input calls (MoveTo, Press, SetCursorPos, PostNotification) push Messages onto
 * queue_; Pump delivers them to the window under the pointer or holding the capture, then repaints
 * invalid windows. SimDesktop keeps raw pointers to SimWindows (top_levels_, capture_, hover_,
 * moving_, active_), so a SimWindow's destructor must reach Forget. top_levels_ runs from front to
 * back: index 0 is hit-tested first.
 */
#include "platform/sim/sim_desktop.h"

#include <algorithm>

#include "platform/sim/sim_surface.h"

namespace platform::sim {

ColorRef SimSysColor(int index) {
  switch (index) {
    case syscolor::kActiveCaption:
      return base::Rgb(0x99, 0xB4, 0xD1);
    case syscolor::kInactiveCaption:
      return base::Rgb(0xBF, 0xCD, 0xDB);
    case syscolor::kWindowText:
      return base::Rgb(0x00, 0x00, 0x00);
    case syscolor::kCaptionText:
      return base::Rgb(0x01, 0x02, 0x03);
    case syscolor::kBtnFace:
      return base::Rgb(0xF0, 0xF0, 0xF0);
    case syscolor::kBtnShadow:
      return base::Rgb(0xA0, 0xA0, 0xA0);
    case syscolor::kInactiveCaptionText:
      return base::Rgb(0x43, 0x4E, 0x54);
    case syscolor::kBtnHighlight:
      return base::Rgb(0xFF, 0xFF, 0xFF);
    // Unknown indices 0 to 30 get a grey with the index as blue; for example, 20 gives Rgb(0x80,
    // 0x80, 20).
    default:
      // The system answers 0 for an index it does not have.
      return index >= 0 && index <= 30 ? base::Rgb(0x80, 0x80, static_cast<std::uint8_t>(index))
                                       : 0;
  }
}

// The whole-screen surface: reads compose the desktop; drawing on it is lost.
// Every read of it (a copy, a pixel) is logged as "ScreenRead".
class SimScreenSurface final : public MemorySurface {
 public:
  // fail_reads is kept by reference, so a test that flips the desktop's flag later changes what
  // the screen returns.
  SimScreenSurface(SimDesktop& desktop, const bool& fail_reads)
      : MemorySurface(0, 0, false), desktop_(desktop), fail_reads_(fail_reads) {}
  ColorRef GetPixel(Point p) const override {
    desktop_.Log("ScreenRead");
    return fail_reads_ ? base::kInvalidColor : desktop_.ScreenPixel(p);
  }
  bool BeginCopy() const override {
    desktop_.Log("ScreenRead");
    return !fail_reads_;
  }
  // Not logged: BeginCopy logs once for the whole copy. Points off every monitor copy as 0 rather
  // than kInvalidColor.
  ColorRef CopySource(Point p) const override {
    const ColorRef c = desktop_.ScreenPixel(p);
    return c == base::kInvalidColor ? 0 : c;
  }

 private:
  SimDesktop& desktop_;
  const bool& fail_reads_;
};

// ---- SimDesktop ---------------------------------------------------------------

namespace {

// Pixel buffers of the desktop count themselves while they live.
class CountedSurface final : public MemorySurface {
 public:
  // live is shared with the desktop, so the count stays valid even if a buffer outlives it.
  CountedSurface(int width, int height, std::shared_ptr<int> live)
      : MemorySurface(width, height, /*argb=*/true), live_(std::move(live)) {
    ++*live_;
  }
  ~CountedSurface() override { --*live_; }
  CountedSurface(const CountedSurface&) = delete;
  CountedSurface& operator=(const CountedSurface&) = delete;

 private:
  std::shared_ptr<int> live_;
};

int OverlapArea(const Rect& a, const Rect& b) {
  const Rect r = a.Intersect(b);
  return r.Width() * r.Height();
}

}  // namespace

// Starts with one 1280x800 monitor at 96 DPI, its work area equal to its bounds. The default
// pattern keeps the low 8 bits of x and y: (300, 10) gives Rgb(44, 10, 0x5A).
SimDesktop::SimDesktop()
    : monitors_{{{0, 0, 1280, 800}, {0, 0, 1280, 800}, 96}},
      pattern_([](Point p) {
        return base::Rgb(static_cast<std::uint8_t>(p.x), static_cast<std::uint8_t>(p.y), 0x5A);
      }),
      screen_(std::make_unique<SimScreenSurface>(*this, fail_pixel_reads_)) {
  descriptions_[5] = "Access is denied.\r\n";
  descriptions_[8] = "Not enough memory resources are available to process this command.\r\n";
  descriptions_[1418] = "Thread does not have a clipboard open.\r\n";
}

SimDesktop::~SimDesktop() = default;

void SimDesktop::Log(const char* call) {
  // With record_calls_ off, nothing is logged.
  if (record_calls_) calls_.emplace_back(call);
}

void SimDesktop::SetMonitors(std::vector<Rect> monitors) {
  monitors_.clear();
  // Each monitor gets its bounds as its work area and 96 DPI. An empty list is allowed;
  // PrimaryMonitor then returns a default MonitorInfo.
  for (const Rect& r : monitors) monitors_.push_back({r, r, 96});
}

void SimDesktop::SetMonitorDpi(std::size_t monitor, int dpi) { monitors_.at(monitor).dpi = dpi; }

void SimDesktop::SetWorkArea(std::size_t monitor, const Rect& work_area) {
  monitors_.at(monitor).work_area = work_area;
}

MonitorInfo SimDesktop::PrimaryMonitor() {
  return monitors_.empty() ? MonitorInfo{} : monitors_.front();
}

MonitorInfo SimDesktop::MonitorNearest(const Rect& r) {
  // The one it overlaps most; failing that, the one nearest its centre.
  const MonitorInfo* best = nullptr;
  long best_score = 0;
  const Point centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  for (const MonitorInfo& m : monitors_) {
    const Rect& b = m.bounds;
    // dx and dy are the distances from the centre to the nearest column and row of the monitor, 0
    // when it lies within them. For example, a centre at (1300, 400) against {0,0,1280,800} gives
    // dx = 1300 - 1279 = 21, dy = 0, score = -442.
    const long dx = std::max({b.left - centre.x, 0, centre.x - (b.right - 1)});
    const long dy = std::max({b.top - centre.y, 0, centre.y - (b.bottom - 1)});
    // Overlaps rank first (positive), then nearness (negative distances).
    const long score = OverlapArea(r, b) > 0 ? OverlapArea(r, b) : -(dx * dx + dy * dy) - 1;
    // The comparison is strict, so on a tie the earlier monitor wins. The subtracted 1 keeps a
    // zero distance below any real overlap.
    if (best == nullptr || score > best_score) {
      best = &m;
      best_score = score;
    }
  }
  return best != nullptr ? *best : MonitorInfo{};
}

void SimDesktop::FollowMonitorDpi(SimWindow& window) {
  // Only top-level windows follow a monitor; children keep their DPI.
  if (window.parent_ != nullptr || monitors_.empty()) return;
  const int dpi = MonitorNearest(window.bounds_).dpi;
  if (dpi == window.dpi_) return;
  // As the system does: the window is asked the size it wants at the new
  // DPI, then told of the change with that size at its present corner.
  Size size{window.bounds_.Width() * dpi / window.dpi_,
            window.bounds_.Height() * dpi / window.dpi_};
  window.listener_.OnDpiScaledSize(dpi, size);
  // Set before OnDpiChanged, so a SetBounds made by the listener reaches FollowMonitorDpi with an
  // equal DPI and returns at once instead of scaling again.
  window.dpi_ = dpi;
  const Rect suggested =
      Rect::FromSize(window.bounds_.left, window.bounds_.top, size.width, size.height);
  window.listener_.OnDpiChanged(dpi, suggested);
}

void SimDesktop::SendDpiChange(NativeWindow& window, int dpi, const Rect& suggested) {
  SimWindow& sim_window = Window(window);
  // Unlike FollowMonitorDpi, the listener is not asked for a size; the test supplies the suggested
  // rect.
  sim_window.dpi_ = dpi;
  sim_window.listener_.OnDpiChanged(dpi, suggested);
  Pump();
}

void SimDesktop::SetScreenPattern(std::function<ColorRef(Point)> pattern) {
  pattern_ = std::move(pattern);
}

bool SimDesktop::OnAnyMonitor(Point p) const {
  return std::any_of(monitors_.begin(), monitors_.end(),
                     [&](const MonitorInfo& m) { return m.bounds.Contains(p); });
}

Point SimDesktop::PlaceOnMonitors(Point p) const {
  if (OnAnyMonitor(p) || monitors_.empty()) return p;
  const Rect& m = monitors_.front().bounds;
  // A point off every monitor is clamped into the first one's bounds, whose right and bottom are
  // exclusive: (-5, 900) on 1280x800 gives (0, 799).
  return {std::clamp(p.x, m.left, m.right - 1), std::clamp(p.y, m.top, m.bottom - 1)};
}

SimWindow* SimDesktop::WindowAt(Point p) const {
  // Front to back: the first visible, unminimized top-level that contains p wins, then its deepest
  // visible child.
  for (SimWindow* top : top_levels_) {
    if (!top->visible_ || top->minimized_ || !top->bounds_.Contains(p)) continue;
    return top->ChildAt({p.x - top->bounds_.left, p.y - top->bounds_.top});
  }
  return nullptr;
}

ColorRef SimDesktop::ScreenPixel(Point p) const {
  if (!OnAnyMonitor(p)) return base::kInvalidColor;
  // A window's pixels come from its own buffer, in its client coordinates; elsewhere the pattern
  // shows.
  if (const SimWindow* window = WindowAt(p)) return window->ClientPixel(window->ToClient(p));
  return pattern_(p);
}

unsigned SimDesktop::HeldKeys() const {
  // held_ is indexed by the MouseButton value: 0 left, 1 right, 2 middle.
  return (held_[0] ? keys::kLeft : 0u) | (held_[1] ? keys::kRight : 0u) |
         (held_[2] ? keys::kMiddle : 0u);
}

void SimDesktop::MoveTo(Point p) {
  pointer_ = p;
  // The message carries no position; dispatch reads pointer_ at that time, so moves queued
  // together all see the latest point.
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

void SimDesktop::Pump() {
  // Bounded, so that a fault that keeps posting cannot hang a test.
  for (int round = 0; round < 10000 && !queue_.empty(); ++round) {
    // Copied before pop_front, which destroys the front element.
    const Message message = queue_.front();
    queue_.pop_front();
    switch (message.kind) {
      case Message::Kind::kMove:
        DispatchMove();
        break;
      case Message::Kind::kButton:
        DispatchButton(message.button, message.down);
        break;
      case Message::Kind::kNotify:
        message.target->listener_.OnNotification(message.code);
        break;
    }
  }
  // Painting waits until the queue is empty, so it sees the state after every message.
  PaintInvalid();
}

void SimDesktop::SetHover(SimWindow* window) {
  if (hover_ == window) return;
  SimWindow* old = hover_;
  hover_ = window;
  // Only the window left is told; the new hover window gets no separate notice.
  if (old != nullptr) old->listener_.OnMouseLeave();
}

void SimDesktop::DispatchMove() {
  // During a caption drag no mouse messages reach windows; the window follows the pointer from
  // where the drag began.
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
    shown_cursor_ = kArrow;
    return;
  }
  // A window holding the capture gets every move with no hit test, cursor change or hover change.
  if (capture_ == nullptr) {
    const int hit = target->listener_.OnHitTest(pointer_, target->DefaultHitTest(pointer_));
    if (!target->listener_.OnSetCursor(hit, target->ToClient(pointer_))) shown_cursor_ = kArrow;
    // Outside the client area there is no OnMouse and the hover is cleared.
    if (hit != hit::kClient) {
      SetHover(nullptr);
      return;
    }
    SetHover(target);
  }
  target->listener_.OnMouse(
      {MouseAction::kMove, MouseButton::kLeft, target->ToClient(pointer_), HeldKeys()});
}

void SimDesktop::DispatchButton(MouseButton button, bool down) {
  if (moving_ != nullptr) {
    // The drag swallows every button message; only the left release ends it.
    if (!down && button == MouseButton::kLeft) moving_ = nullptr;
    return;
  }
  SimWindow* target = capture_ != nullptr ? capture_ : WindowAt(pointer_);
  if (target == nullptr) return;
  if (capture_ == nullptr) {
    const int hit = target->listener_.OnHitTest(pointer_, target->DefaultHitTest(pointer_));
    if (hit != hit::kClient) {
      // A left press on a caption starts the system's move loop.
      if (down && button == MouseButton::kLeft && hit == hit::kCaption) {
        SimWindow* top = target;
        while (top->parent_ != nullptr) top = top->parent_;
        moving_ = top;
        move_anchor_ = pointer_;
        move_start_ = top->bounds_;
      }
      return;
    }
  }
  MouseAction action = down ? MouseAction::kDown : MouseAction::kUp;
  if (down) {
    // A press is a double click only when quick_press_ is set and the previous press went to the
    // same window. Every press clears the flag; releases leave it alone.
    if (quick_press_ && last_press_window_ == target) action = MouseAction::kDoubleClick;
    quick_press_ = false;
    last_press_window_ = target;
  }
  target->listener_.OnMouse({action, button, target->ToClient(pointer_), HeldKeys()});
}

void SimDesktop::PaintInvalid() {
  // Painting may invalidate again; a few rounds settle it.
  for (int round = 0; round < 8; ++round) {
    bool painted = false;
    // Indexed rather than iterated, because a listener's OnPaint may add windows and reallocate
    // the vector.
    for (std::size_t i = 0; i < top_levels_.size(); ++i) PaintTree(*top_levels_[i], painted);
    if (!painted) return;
  }
}

void SimDesktop::PaintTree(SimWindow& window, bool& painted) {
  // A hidden window's whole subtree is skipped, and invalid children stay invalid until it shows.
  if (!window.visible_) return;
  if (window.invalid_) {
    window.Paint();
    painted = true;
  }
  for (std::size_t i = 0; i < window.children_.size(); ++i)
    PaintTree(*window.children_[i], painted);
}

// Every NativeWindow this desktop hands out is a SimWindow.
SimWindow& SimDesktop::Window(NativeWindow& window) { return static_cast<SimWindow&>(window); }

void SimDesktop::TakeCaptureAway() { MoveCapture(nullptr); }

void SimDesktop::SendClose(NativeWindow& window) {
  static_cast<SimWindow&>(window).listener_.OnCloseRequest();
  Pump();
}

void SimDesktop::SendCancelMode() {
  if (capture_ != nullptr) capture_->listener_.OnCancelMode();
  Pump();
}

void SimDesktop::SetAppActive(bool active) {
  if (app_active_ == active) return;
  app_active_ = active;
  // A copy, because OnAppActivate may create, destroy or raise windows and so change top_levels_.
  for (SimWindow* top : std::vector<SimWindow*>(top_levels_)) top->listener_.OnAppActivate(active);
}

void SimDesktop::ActivateOtherProgram() {
  SimWindow* was = active_;
  // Cleared before the old window is told, so its listener already sees no active window. The
  // window is deactivated before the application.
  active_ = nullptr;
  if (was != nullptr) was->listener_.OnActivate(false);
  SetAppActive(false);
  Pump();
}

void SimDesktop::ActivateProgram() {
  SetAppActive(true);
  // The front-most visible top-level becomes active, even if minimized.
  for (SimWindow* top : top_levels_) {
    if (top->visible_) {
      active_ = top;
      top->listener_.OnActivate(true);
      break;
    }
  }
  Pump();
}

void SimDesktop::FailClipboardStep(ClipboardStep step, std::uint32_t error_code) {
  // Read by Failing: each later call of that step fails and sets last_error_ to the code.
  clipboard_faults_[step] = error_code;
}

void SimDesktop::SetErrorDescription(std::uint32_t code, std::string text) {
  descriptions_[code] = std::move(text);
}

CursorId SimDesktop::CursorMadeFrom(const CursorImage& image) const {
  for (const auto& [id, picture] : cursors_) {
    // The first cursor with an equal image; 0 when none matches.
    if (picture == image) return id;
  }
  return 0;
}

const CursorImage* SimDesktop::CursorPicture(CursorId cursor) const {
  const auto it = cursors_.find(cursor);
  return it == cursors_.end() ? nullptr : &it->second;
}

void SimDesktop::Forget(SimWindow* window) {
  std::erase(top_levels_, window);
  if (capture_ == window) capture_ = nullptr;
  if (hover_ == window) hover_ = nullptr;
  if (moving_ == window) moving_ = nullptr;
  if (active_ == window) active_ = nullptr;
  if (last_press_window_ == window) last_press_window_ = nullptr;
  // Drops notifications queued for the window so Pump never reaches its listener. Move and button
  // messages have no target and stay.
  std::erase_if(queue_, [&](const Message& m) { return m.target == window; });
}

void SimDesktop::Raise(SimWindow* window) {
  // Removed first so the window never appears twice.
  std::erase(top_levels_, window);
  // Topmost windows stay above all others.
  auto at = top_levels_.begin();
  if (!window->topmost_) {
    // A window that is not topmost goes just below the topmost ones; a topmost one goes to the
    // very front.
    at = std::find_if(top_levels_.begin(), top_levels_.end(),
                      [](const SimWindow* w) { return !w->topmost_; });
  }
  top_levels_.insert(at, window);
}

// ---- Platform -----------------------------------------------------------------

std::unique_ptr<NativeWindow> SimDesktop::CreateWindow(const WindowParams& params,
                                                       WindowListener& listener) {
  Log("CreateWindow");
  if (fail_windows_) {
    // The code whose description the constructor gives as "Not enough memory...".
    last_error_ = 8;
    return nullptr;
  }
  auto window = std::make_unique<SimWindow>(*this, params, listener);
  // Children stay out of top_levels_; they are reached through ChildAt.
  if (window->parent_ == nullptr) top_levels_.push_back(window.get());
  return window;
}

int SimDesktop::RunMessageLoop() {
  // Delivers only what is queued; it does not wait for PostQuit.
  Pump();
  return exit_code_;
}

void SimDesktop::PostQuit(int exit_code) {
  Log("PostQuitMessage");
  quit_posted_ = true;
  exit_code_ = exit_code;
}

int SimDesktop::MessageBox(NativeWindow* owner, std::string_view text, std::string_view caption,
                           unsigned flags) {
  Log("MessageBox");
  // The box records whether its owner was topmost and whether a window held the capture at the
  // moment it was shown.
  ShownBox box{owner,
               std::string(text),
               std::string(caption),
               flags,
               owner != nullptr && owner->IsTopmost(),
               capture_ != nullptr};
  boxes_.push_back(box);
  // on_box lets a test choose the answer; without it every box answers kIdOk.
  return on_box ? on_box(box) : box::kIdOk;
}

Point SimDesktop::CursorPos() {
  Log("GetCursorPos");
  // A failed read is still logged and gives the origin.
  if (fail_cursor_reads_) return {};
  return pointer_;
}

void SimDesktop::SetCursorPos(Point p) {
  Log("SetCursorPos");
  // A refused jump leaves the pointer unchanged and queues nothing.
  if (refuse_jumps_) return;
  pointer_ = PlaceOnMonitors(p);
  // Reported like a move of the mouse, routed when it is dispatched.
  queue_.push_back({Message::Kind::kMove});
}

void SimDesktop::SetCapture(NativeWindow& window) {
  Log("SetCapture");
  if (refuse_capture_) return;
  MoveCapture(static_cast<SimWindow*>(&window));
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

CursorId SimDesktop::CreateCursor(const CursorImage& image) {
  Log("CreateCursor");
  // refuse_cursors_ lets a test reject chosen images; a size of 0 or less is always refused.
  if (image.size <= 0 || (refuse_cursors_ && refuse_cursors_(image))) {
    last_error_ = 8;
    return 0;
  }
  const CursorId id = next_cursor_++;
  cursors_[id] = image;
  return id;
}

void SimDesktop::DestroyCursor(CursorId cursor) {
  Log("DestroyCursor");
  // Unknown ids, double destroys included, are counted in stray_cursor_destroys_.
  if (cursors_.erase(cursor) == 0) ++stray_cursor_destroys_;
}

void SimDesktop::ShowCursor(CursorId cursor) {
  Log("SetCursor");
  shown_cursor_ = cursor;
}

void SimDesktop::RefreshCursor() {
  Log("RefreshCursor");
  SimWindow* window = WindowAt(pointer_);
  if (window == nullptr) {
    shown_cursor_ = kArrow;
    return;
  }
  const int hit = window->listener_.OnHitTest(pointer_, window->DefaultHitTest(pointer_));
  if (!window->listener_.OnSetCursor(hit, window->ToClient(pointer_))) shown_cursor_ = kArrow;
}

Surface* SimDesktop::AcquireScreen() {
  Log("GetDC");
  if (fail_screen_) return nullptr;
  // Counted up here and down in ReleaseScreen, so a test can check that every acquire was
  // released.
  ++screen_contexts_held_;
  return screen_.get();
}

void SimDesktop::ReleaseScreen(Surface* /*screen*/) {
  Log("ReleaseDC");
  --screen_contexts_held_;
}

std::unique_ptr<Surface> SimDesktop::CreatePixelBuffer(int width, int height) {
  Log("CreatePixelBuffer");
  // A negative count never refuses; a positive one counts down. For example, 2 gives two buffers
  // and refuses the third.
  if (pixel_buffers_until_refused_ == 0) {
    last_error_ = 8;
    return nullptr;
  }
  if (pixel_buffers_until_refused_ > 0) --pixel_buffers_until_refused_;
  return std::make_unique<CountedSurface>(width, height, live_surfaces_);
}

bool SimDesktop::Failing(ClipboardStep step) {
  const auto it = clipboard_faults_.find(step);
  if (it == clipboard_faults_.end()) return false;
  last_error_ = it->second;
  return true;
}

void SimDesktop::Wait(int milliseconds) {
  Log("Sleep");
  waited_ms_ += milliseconds;
}

bool SimDesktop::OpenClipboard() {
  Log("OpenClipboard");
  if (Failing(ClipboardStep::kOpen)) return false;
  // A negative value keeps the clipboard busy for good; a positive one fails that many opens. With
  // 2, the third open succeeds. Each busy failure sets 5, described as "Access is denied.".
  if (clipboard_held_elsewhere_ != 0) {
    if (clipboard_held_elsewhere_ > 0) --clipboard_held_elsewhere_;
    last_error_ = 5;
    return false;
  }
  clipboard_open_ = true;
  return true;
}

bool SimDesktop::EmptyClipboard() {
  Log("EmptyClipboard");
  if (Failing(ClipboardStep::kEmpty)) return false;
  if (!clipboard_open_) {
    last_error_ = 1418;
    return false;
  }
  clipboard_text_.reset();
  clipboard_block_.clear();
  return true;
}

MemoryBlock SimDesktop::GlobalAlloc(unsigned flags, std::size_t bytes) {
  // One flag value is logged with the call name so tests can check the flags passed.
  Log(flags == 0x2002 ? "GlobalAlloc(0x2002)" : "GlobalAlloc");
  if (Failing(ClipboardStep::kAlloc)) return 0;
  const MemoryBlock block = next_block_++;
  // The bytes start at 0x55 rather than 0, so a block the caller never fills does not read as
  // empty text.
  blocks_[block].assign(bytes, '\x55');
  return block;
}

void* SimDesktop::GlobalLock(MemoryBlock block) {
  Log("GlobalLock");
  if (Failing(ClipboardStep::kLock)) return nullptr;
  const auto it = blocks_.find(block);
  return it == blocks_.end() ? nullptr : it->second.data();
}

void SimDesktop::GlobalUnlock(MemoryBlock /*block*/) { Log("GlobalUnlock"); }

void SimDesktop::GlobalFree(MemoryBlock block) {
  Log("GlobalFree");
  blocks_.erase(block);
}

bool SimDesktop::SetClipboardData(unsigned format, MemoryBlock block) {
  Log("SetClipboardData");
  if (Failing(ClipboardStep::kSetData)) return false;
  const auto it = blocks_.find(block);
  // Any other format is refused.
  if (!clipboard_open_ || format != 1 || it == blocks_.end()) {
    last_error_ = 1418;
    return false;
  }
  // The block leaves blocks_, so a later GlobalFree of it does nothing. The text stored is the
  // block up to its first NUL.
  clipboard_block_ = std::move(it->second);
  blocks_.erase(it);
  clipboard_text_ = std::string(clipboard_block_.data());
  return true;
}

bool SimDesktop::CloseClipboard() {
  Log("CloseClipboard");
  // Closing a clipboard that is not open fails with 1418, "Thread does not have a clipboard
  // open.".
  if (!clipboard_open_) {
    last_error_ = 1418;
    return false;
  }
  clipboard_open_ = false;
  return true;
}

std::string SimDesktop::ErrorDescription(std::uint32_t code) {
  const auto it = descriptions_.find(code);
  // An unknown code gives an empty description.
  return it == descriptions_.end() ? std::string() : it->second;
}

// ---- SimWindow ----------------------------------------------------------------

SimWindow::SimWindow(SimDesktop& desktop, const WindowParams& params, WindowListener& listener)
    : desktop_(desktop),
      listener_(listener),
      parent_(static_cast<SimWindow*>(params.parent)),
      bounds_(params.bounds),
      style_(params.style | (params.parent != nullptr ? style::kChild : 0u)),
      text_(params.text),
      application_window_(params.is_application_window),
      visible_(params.parent != nullptr && (params.style & style::kVisible) != 0),
      buffer_(
          std::make_unique<MemorySurface>(params.bounds.Width(), params.bounds.Height(), false)) {
  // A child gets kChild and is visible if kVisible is set. A top-level window always starts hidden
  // and appears through Show.
  if (parent_ != nullptr) parent_->children_.push_back(this);
  // A top-level window takes the DPI of the monitor it is made on.
  if (parent_ == nullptr) dpi_ = desktop_.MonitorNearest(bounds_).dpi;
}

SimWindow::~SimWindow() {
  // Children outlive this only as orphans: they are hidden and never put in top_levels_, so they
  // are neither hit-tested nor painted.
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  // Destroying a window destroys its children's windows; their objects may
  // live on, windowless.
  for (SimWindow* child : children_) {
    child->parent_ = nullptr;
    child->visible_ = false;
  }
  desktop_.Forget(this);
}

void SimWindow::SetBounds(const Rect& r) {
  const bool resized = r.Width() != bounds_.Width() || r.Height() != bounds_.Height();
  bounds_ = r;
  // The buffer is resized only when the size changes, but the window is always repainted.
  if (resized) static_cast<MemorySurface&>(*buffer_).Resize(r.Width(), r.Height());
  invalid_ = true;
  // May call the listener, which may call SetBounds again.
  desktop_.FollowMonitorDpi(*this);
}

Point SimWindow::ClientToScreen(Point p) const {
  const Rect r = ScreenRect();
  return {p.x + r.left, p.y + r.top};
}

Rect SimWindow::ScreenRect() const {
  if (parent_ == nullptr) return bounds_;
  // A child's bounds are in its parent's client coordinates; this climbs through each parent to
  // the screen.
  const Point origin = parent_->ClientToScreen({bounds_.left, bounds_.top});
  return Rect::FromSize(origin.x, origin.y, bounds_.Width(), bounds_.Height());
}

void SimWindow::Show(bool visible) {
  desktop_.Log(visible ? "ShowWindow" : "HideWindow");
  if (visible_ == visible) return;
  visible_ = visible;
  invalid_ = true;
  // Children and hidden windows stop here: hiding deactivates nothing.
  if (parent_ != nullptr || !visible) return;
  desktop_.Raise(this);
  // A top-level window shown is activated: the application gains the
  // foreground, then the window is told it is active.
  desktop_.SetAppActive(true);
  desktop_.active_ = this;
  listener_.OnActivate(true);
}

bool SimWindow::SetTopmost(bool topmost) {
  desktop_.Log(topmost ? "SetWindowPos(HWND_TOPMOST, 0x13)" : "SetWindowPos(HWND_NOTOPMOST, 0x13)");
  // A refusal returns false and leaves the flag and the stacking order unchanged.
  if (desktop_.refuse_topmost_) return false;
  topmost_ = topmost;
  // Re-stacked so the new flag takes effect; a child only keeps the flag.
  if (parent_ == nullptr) desktop_.Raise(this);
  return true;
}

void SimWindow::Minimize() {
  desktop_.Log("Minimize");
  minimized_ = true;
}

void SimWindow::Restore() {
  // Not logged. WindowAt skips minimized windows until this runs.
  minimized_ = false;
  invalid_ = true;
}

int SimWindow::DefaultHitTest(Point screen) {
  // The simulated windows have no frame: the whole window rect is client.
  return ScreenRect().Contains(screen) ? hit::kClient : hit::kNowhere;
}

void SimWindow::PostNotification(int code) {
  // Delivered at the next Pump, or dropped by Forget if the window is destroyed first.
  desktop_.queue_.push_back(
      {SimDesktop::Message::Kind::kNotify, MouseButton::kLeft, false, this, code});
}

void SimWindow::AddHint(const Rect& area, std::string_view text) {
  hints_.emplace_back(area, std::string(text));
}

std::string SimWindow::HintAt(Point client) const {
  for (const auto& [area, text] : hints_) {
    // The first added area containing the point wins; an empty string when none does.
    if (area.Contains(client)) return text;
  }
  return {};
}

ColorRef SimWindow::ClientPixel(Point client) const { return buffer_->GetPixel(client); }

void SimWindow::Paint() {
  // Cleared before OnPaint, so an invalidation made while painting brings another round in
  // PaintInvalid.
  invalid_ = false;
  listener_.OnPaint(*buffer_);
}

SimWindow* SimWindow::ChildAt(Point client) {
  // The last child is searched first, so a later child covers an earlier one; the search descends
  // until no visible child contains the point.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    SimWindow* child = *it;
    if (child->visible_ && child->bounds_.Contains(client)) {
      return child->ChildAt({client.x - child->bounds_.left, client.y - child->bounds_.top});
    }
  }
  return this;
}

}  // namespace platform::sim
