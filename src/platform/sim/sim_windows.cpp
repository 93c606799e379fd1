// The simulated desktop's windows: their making and z-order, activation,
// the message queue and the paints, message boxes and the system's errors.
#include <algorithm>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_surface.h"

namespace platform::sim {

// Starts with one 1280 by 800 monitor at 96 DPI. The desktop pattern takes red and green from the
// point's x and y cast to 8 bits, so it repeats every 256 pixels.
SimDesktop::SimDesktop()
    : monitors_{{{0, 0, 1280, 800}, {0, 0, 1280, 800}, 96}}, pattern_([](Point p) {
        return base::Rgb(static_cast<std::uint8_t>(p.x), static_cast<std::uint8_t>(p.y), 0x5A);
      }) {
  // These are the descriptions for the codes the desktop itself fails with; SetErrorDescription
  // adds or replaces others.
  descriptions_[error_codes.out_of_memory] = "The simulated desktop is out of memory.";
  descriptions_[error_codes.clipboard_busy] = "Another program has the clipboard open.";
  descriptions_[error_codes.clipboard_not_open] = "The clipboard is not open.";
}

SimDesktop::~SimDesktop() = default;

void SimDesktop::Log(const char* call) {
  // Calls are recorded only while record_calls_ is set.
  if (record_calls_) calls_.emplace_back(call);
}

void SimDesktop::SetErrorDescription(std::uint32_t code, std::string text) {
  descriptions_[code] = std::move(text);
}

SystemError SimDesktop::LastError() {
  const auto it = descriptions_.find(last_error_);
  // An unknown code yields its number with an empty description.
  return {last_error_, it == descriptions_.end() ? std::string() : it->second};
}

void SimDesktop::Pump() {
  // Bounded, so that a fault that keeps posting cannot hang a test.
  for (int round = 0; round < 10000 && !queue_.empty(); ++round) {
    // The message is copied out before pop_front, because a reference to the front would dangle
    // afterwards.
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
        // target is the window that posted. Forget removes a dying window's messages from the
        // queue, so target is still alive here.
        message.target->listener_.OnNotification(message.code);
        break;
    }
  }
  // Painting waits until the queue is drained or the bound is hit, so a window invalidated by
  // several messages is painted once.
  PaintInvalid();
}

void SimDesktop::PaintInvalid() {
  // Painting may invalidate again; a few rounds settle it.
  for (int round = 0; round < 8; ++round) {
    bool painted = false;
    // Indexing instead of iterators keeps the loop valid if a paint adds a window to top_levels_.
    for (std::size_t i = 0; i < top_levels_.size(); ++i) {
      SimWindow& window = *top_levels_[i];
      if (!window.visible_ || !window.invalid_) continue;
      window.Paint();
      painted = true;
    }
    // A round that paints nothing ends the loop; after eight rounds some windows may still be
    // invalid.
    if (!painted) return;
  }
}

SimWindow* SimDesktop::WindowAt(Point p) const {
  // top_levels_ is ordered front first, as Raise keeps it, so the first window containing p is the
  // frontmost one there.
  for (SimWindow* window : top_levels_) {
    if (window->visible_ && !window->minimized_ && window->bounds_.Contains(p)) return window;
  }
  return nullptr;
}

// Every NativeWindow this desktop creates is a SimWindow; the cast does not check.
SimWindow& SimDesktop::Window(NativeWindow& window) { return static_cast<SimWindow&>(window); }

void SimDesktop::SendDpiChange(NativeWindow& window, int dpi, const Rect& suggested) {
  SimWindow& sim_window = Window(window);
  // The DPI is stored before the listener is told, so the window already reports the new value
  // while the listener handles the change.
  sim_window.dpi_ = dpi;
  sim_window.listener_.OnDpiChanged(dpi, suggested);
  Pump();
}

void SimDesktop::SendClose(NativeWindow& window) {
  Window(window).listener_.OnCloseRequest();
  Pump();
}

void SimDesktop::SetAppActive(bool active) {
  // Setting the same state again notifies nobody.
  if (app_active_ == active) return;
  app_active_ = active;
  // The loop runs over a copy, so a listener that creates or destroys windows does not disturb it.
  for (SimWindow* window : std::vector<SimWindow*>(top_levels_)) {
    window->listener_.OnAppActivate(active);
  }
}

void SimDesktop::ActivateOtherProgram() {
  // active_ is cleared before the listener runs, so the window is already inactive when it hears
  // OnActivate(false). The application loses the foreground only after that.
  SimWindow* was = active_;
  active_ = nullptr;
  if (was != nullptr) was->listener_.OnActivate(false);
  SetAppActive(false);
  Pump();
}

void SimDesktop::ActivateProgram() {
  SetAppActive(true);
  // This activates the frontmost visible window, if there is one; minimized_ is not checked.
  for (SimWindow* window : top_levels_) {
    if (window->visible_) {
      active_ = window;
      window->listener_.OnActivate(true);
      break;
    }
  }
  Pump();
}

void SimDesktop::Forget(SimWindow* window) {
  // Every reference the desktop holds to the window is dropped, including its queued messages, so
  // nothing later reaches a destroyed window or its listener.
  std::erase(top_levels_, window);
  if (capture_ == window) capture_ = nullptr;
  if (hover_ == window) hover_ = nullptr;
  if (moving_ == window) moving_ = nullptr;
  if (active_ == window) active_ = nullptr;
  if (last_press_window_ == window) last_press_window_ = nullptr;
  std::erase_if(queue_, [&](const Message& m) { return m.target == window; });
}

void SimDesktop::Raise(SimWindow* window) {
  // The window is removed first so that raising it again does not duplicate its entry.
  std::erase(top_levels_, window);
  // Topmost windows stay above all others.
  auto at = top_levels_.begin();
  if (!window->topmost_) {
    // A normal window goes in front of the first non-topmost one, just below every topmost window.
    // Raising N2 in [T1, N1, N2] gives [T1, N2, N1].
    at = std::find_if(top_levels_.begin(), top_levels_.end(),
                      [](const SimWindow* w) { return !w->topmost_; });
  }
  top_levels_.insert(at, window);
}

std::unique_ptr<NativeWindow> SimDesktop::CreateWindow(const WindowParams& params,
                                                       WindowListener& listener) {
  Log("CreateWindow");
  // With the fault set, out_of_memory is passed to Fail and no window is made.
  if (faults.refuse_windows) {
    Fail(error_codes.out_of_memory);
    return nullptr;
  }
  auto window = std::make_unique<SimWindow>(*this, params, listener);
  // A new window sits at the back until Show raises it.
  top_levels_.push_back(window.get());
  return window;
}

int SimDesktop::RunMessageLoop() {
  // This delivers what is queued and paints once, then returns the code from the last PostQuit.
  Pump();
  return exit_code_;
}

void SimDesktop::PostQuit(int exit_code) {
  Log("PostQuitMessage");
  quit_posted_ = true;
  exit_code_ = exit_code;
}

void SimDesktop::ShowMessageBox(NativeWindow* owner, std::string_view text,
                                std::string_view caption, BoxIcon icon) {
  Log("MessageBox");
  // The box records whether its owner was topmost and whether a capture was held when it was
  // shown. on_box, when set, sees each box as it is added.
  const ShownBox box{owner,
                     std::string(text),
                     std::string(caption),
                     icon,
                     owner != nullptr && owner->IsTopmost(),
                     capture_ != nullptr};
  boxes_.push_back(box);
  if (on_box) on_box(box);
}

// ---- SimWindow ----------------------------------------------------------------

SimWindow::SimWindow(SimDesktop& desktop, const WindowParams& params, WindowListener& listener)
    : desktop_(desktop),
      listener_(listener),
      bounds_(params.bounds),
      title_(params.title),
      borderless_(params.borderless),
      // A window takes the DPI of the monitor it is made on.
      dpi_(desktop.MonitorNearest(params.bounds).dpi),
      buffer_(
          std::make_unique<MemorySurface>(params.bounds.Width(), params.bounds.Height(), false)) {}

// The window unhooks itself from the desktop, so the desktop must outlive every window.
SimWindow::~SimWindow() { desktop_.Forget(this); }

void SimWindow::SetBounds(const Rect& r) {
  // The buffer is resized, and so cleared, only when the size changes. A pure move keeps the
  // pixels but still marks the window invalid.
  const bool resized = r.Width() != bounds_.Width() || r.Height() != bounds_.Height();
  bounds_ = r;
  if (resized) static_cast<MemorySurface&>(*buffer_).Resize(r.Width(), r.Height());
  invalid_ = true;
  desktop_.FollowMonitorDpi(*this);
}

void SimWindow::Show(bool visible) {
  desktop_.Log(visible ? "ShowWindow" : "HideWindow");
  // The call is logged even when visibility does not change.
  if (visible_ == visible) return;
  visible_ = visible;
  invalid_ = true;
  // Hiding only marks the window invalid; active_ is left as it was.
  if (!visible) return;
  desktop_.Raise(this);
  // A window shown is activated: the application gains the foreground, then
  // the window is told it is active.
  desktop_.SetAppActive(true);
  desktop_.active_ = this;
  listener_.OnActivate(true);
}

bool SimWindow::SetTopmost(bool topmost) {
  desktop_.Log(topmost ? "SetTopmost(true)" : "SetTopmost(false)");
  if (desktop_.faults.refuse_topmost) return false;
  topmost_ = topmost;
  desktop_.Raise(this);
  return true;
}

void SimWindow::Minimize() {
  desktop_.Log("Minimize");
  // Minimising neither hides nor deactivates the window; WindowAt skips minimised windows.
  minimized_ = true;
}

void SimWindow::Restore() {
  minimized_ = false;
  // A restored window is repainted on the next PaintInvalid.
  invalid_ = true;
}

void SimWindow::PostNotification(int code) {
  // The notification waits for the next Pump. Pump reads the button fields only for kButton
  // messages.
  desktop_.queue_.push_back(
      {SimDesktop::Message::Kind::kNotify, MouseButton::kLeft, false, this, code});
}

void SimWindow::AddHint(const Rect& area, std::string_view text) {
  hints_.emplace_back(area, std::string(text));
}

std::string SimWindow::HintAt(Point client) const {
  // The first hint added that contains the point wins; when none does, the result is an empty
  // string.
  for (const auto& [area, text] : hints_) {
    if (area.Contains(client)) return text;
  }
  return {};
}

ColorRef SimWindow::ClientPixel(Point client) const { return buffer_->GetPixel(client); }

void SimWindow::Paint() {
  // The flag is cleared before OnPaint, so a paint that invalidates again is caught by
  // PaintInvalid's next round.
  invalid_ = false;
  listener_.OnPaint(*buffer_);
}

}  // namespace platform::sim
